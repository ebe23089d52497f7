// Changing the current directory: the one way every change of directory
// goes, entering a directory from the file pane, coming back to the
// manager's directory after something outside it ran.
#pragma once

// Changes the DOS current directory to path (without drive) and shows it:
// the tree marks it, the file list is loaded. Returns 0, or 1 when DOS
// refuses (nothing else changes then). Called by the tree and file
// commands that enter a directory.
int changedir(const char *path);

// The parent of a path: cut before its last backslash, keeping the
// backslash when it is the only one ("\\A\\B" → "\\A", "\\A" → "\\",
// "C:\\A" → "C:\\"). Returns a static buffer the next call overwrites.
const char *parentpath(const char *path);

// Enter on a directory entry of the file list: "." re-enters the current
// directory, ".." its parent, any other directory the one below. Returns 0
// when the directory was entered, 1 when the entry is no directory or DOS
// refused the change.
int enterentry(int index);

// Back in the manager's drive and directory after something outside the
// manager (a child program, a deletion that stopped part-way) may have
// changed or removed them. When the directory is gone, its nearest
// ancestor that exists becomes current and the tree is scanned again, with
// the file list and the disk figures; returns 1 then, 0 when the directory
// was still there.
int reenterdir();
