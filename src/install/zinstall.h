// The configuration program: its entry, the main menu and the closing
// question. It reads "zolt.cnf" of the current directory, asks one screen
// at a time and writes the file again, keeping the previous one as
// "zolt.old".
#pragma once

extern int oldfile;  // 1: "zolt.cnf" could be opened at start-up (even empty)

// The program: returns the exit code (0 done, 1 DOS before 2.0); Ctrl-C at
// a key question ends it with 5, a file that cannot be written with 6.
int zinstallmain();
