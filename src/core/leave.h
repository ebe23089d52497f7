// Ending the file manager.
#pragma once

// Restores the console and ends the program with the exit code (0 after a
// normal end, 1 after a fatal error): back in the drive and directory of
// the start when tostart is 1, else where it is now. Called by the main
// loop (X, Esc, Q) and by fatal errors of the tree scan.
[[noreturn]] void leave(int tostart, int code = 0);
