// The terminal front end of the virtual PC: the host entry of both
// programs starts it before the program runs.
#pragma once

// Puts the terminal into raw mode and prepares the display. altscreen: the
// full-screen display uses the terminal's alternate screen, so that the
// shell's screen comes back at the end (the file manager); otherwise the
// display takes over the visible screen and stays there (the
// question-and-answer configuration program). Returns false when standard
// input or output is not a terminal.
bool termstart(bool altscreen);
