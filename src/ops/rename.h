// The rename command and the tree's part in a rename.
#pragma once

// The R command: renames the current file, the directory under the tree
// cursor, or in tag mode every tagged file through a pattern. A new name
// with a drive or directory part is refused: R renames in place (M moves).
// Called by the main loop (R, Alt-R).
void renamecmd();

// Renames old (a name in the current directory, or a tree node's path for
// a rename from the tree pane) through pattern; index is the entry's in
// the file list (-1: none). Returns 0 when renamed, 1 when not.
int renameone(const char *old, const char *pattern, int index);

// Brings the tree in step after a directory was renamed from oldname to
// newname (last components): its node and its subtree's paths, curpath,
// the cache file and the tree pane.
void treerename(const char *oldname, const char *newname);
