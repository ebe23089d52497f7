// Ending the file manager.
#pragma once

// Restores the console and ends the program with exit code 0: back in the
// drive and directory of the start when tostart is 1, else where it is now.
// Called by the main loop (X, Esc, Q) and by fatal errors of the tree scan.
[[noreturn]] void leave(int tostart);
