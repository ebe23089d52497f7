// Running child programs: handing the screen to a child and taking it
// back, the command interpreter, the DOS command (>) and the DOS shell (J).
#pragma once

// Saves the whole screen and hands it to a child: cleared, the cursor at
// the top left in its start-up shape, the lock keys as they were at
// start-up. Returns 1 when the screen was saved, 0 when it could not be
// (backtoscreen then repaints it).
int leavescreen();

// Runs a command line through the command interpreter (COMSPEC with "/c",
// else COMMAND.COM) and waits for it. Returns the child's exit code, or -1
// when nothing could be started.
int runcommand(const char *cmdline);

// "*** Hit any key to return to ZOLT ***" after the child's output, and
// waits for a key, which is dropped.
void hitanykey();

// Blanks the file pane in the saved screen, for callers that load the
// file list again: it does not come back stale.
void blanksavedfiles();

// Takes the screen back after a child: the saved rows, or the whole main
// screen drawn anew when it could not be saved; the lock modes again.
void backtoscreen();

// Re-initialises the mouse driver after a child, the pointer where it was
// last seen. Called only while the mouse is in use.
void mousereinit();

// The > command: one command line, then a key. Returns 1 when the prompt
// was cancelled, else 0.
int doscommand();

// The J command: the user's shell until it exits.
void dosshell();

// Forgets the DOS command's recall text; used before test scenarios.
void shellreset();
