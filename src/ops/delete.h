// Deleting files of the file list.
#pragma once

// Deletes the entry at index from the disk and the list: never a directory
// or the volume label; a read-only file only after askreadonly. Returns 0
// when it was deleted, 1 when it was kept. Called by the delete command and
// by a move to another drive.
int deletefile(int index);

// The delete command for the file pane and the tagged files (D, Del,
// Alt-D): after one question, the current file or every tagged one; a
// directory under the cursor goes to deletedir. Called by the main loop.
void deletefiles();

// Deletes the directory named by the file entry under the cursor or by the
// tree node under the tree cursor, with everything below it, after one
// question (empty) or two (not empty). Returns 1 when it is gone. Called
// by deletefiles and the main loop (D, Del in the tree pane).
int deletedir();

// Removes the directory target (a tree node's path) and everything below
// it, deepest first: files (attributes cleared first), then each directory.
// Returns 0, or 1 when something could not be removed (what was removed
// stays removed). Never follows a symbolic link; a directory that is no
// tree node (another file system mounted there, one made meanwhile) stops
// it.
int zapdir(const char *target);
