// The mouse in the main screen: the handler the main loop calls whenever
// no key is waiting.
#pragma once

// Shows the pointer when it is hidden, hides it when shown, and flips the
// pointer-hidden flag.
void mousetoggle();

// Reacts to a change of the pointer's cell or buttons, one change a call
// (the main loop calls it whenever no key is waiting): entering a pane
// activates it; rows 4 and 24 move and
// page; left and right tag and untag file names (dragging repeats on each
// cell), change dates, times and attributes on their columns; both buttons
// (or the middle one) enter a directory or execute a file; the path header
// asks for a new path; on the current directory's tree line left and right
// tag and untag all. Never takes part in tag mode.
void mousepoll();

// Forgets the previous state; used before test scenarios.
void mousepollreset();
