// Changing drive, directory and file mask from one typed entry, and
// creating a subdirectory.
#pragma once

// Moves to the drive, directory and/or mask named by entry (asked for when
// entry is null). forced non-zero makes an entry with a drive letter reload
// that drive even when it is current. Returns 0 after a change, 1 when the
// question was cancelled or the drive could not be selected. With entry
// given and forced 0 (start-up) it returns once curpath is set, leaving the
// file list and the tree to the caller. Called by key N, the path header,
// start-up and refreshtree.
int newpath(const char *entry, int forced);

// Asks for a name and creates that subdirectory of the current directory
// (file pane active) or of the directory under the tree cursor, adding it
// to the tree and, in the current directory, to the file list. Called on
// key Ins.
void makedir();

// Forgets the recalled path/mask entry; used before test scenarios.
void newpathreset();
