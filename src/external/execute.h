// Executing files through user-defined actions and preferred utilities.
#pragma once

#include <string>
#include <vector>

#include "files/filelist.h"

// Enter on a file-list entry: a directory is entered; a file runs the
// first user action whose extension (and directory, when it names one)
// fits, with its macros expanded. Returns 0 when something ran or the
// directory was entered, 1 when nothing fits. Called by the main loop and
// the mouse.
int execentry(int index);

// The command of user action record for the entry into out (100 bytes):
// the codes in the first pair of braces replaced ({D} drive, {P} path with
// its backslash, {F} name.ext, {N} name, {E} extension). Returns 0, or 1
// when the result would be longer than 99 characters (it is then refused,
// never cut into another command).
int expandcmd(const fileinfo *f, int record, char *out);

// Runs preferred utility record (3 editor, 4 viewer, 6 print utility) on
// the current file or on the tagged files. Called by E, L, V, their Alt
// forms and the print menu.
void runutility(int record);

// Starts words[0] directly (no command interpreter; the PATH searched) with
// the other words as its arguments, and waits for it. A word that names a
// DOS entry reaches it as that entry's host name or path.
void startdirect(const std::vector<std::string> &words);

// The external file finder (record 5) with the name the user asked for,
// started directly like the other utilities, so that a pattern reaches it
// as typed; then a key.
void runfinder(const char *name);
