// Copy and move of the current file or of the tagged files.
#pragma once

// The C (copy 1) and M (copy 0) commands. Returns 0 when the operation
// ran, 1 when it was refused or cancelled. Called by the main loop.
int copymove(int copy);

// Copies the entry at index (full source path) to dest, a full path or
// pattern; dest (160 bytes) gets the destination name that was built.
// Returns 0 when copied, not needed (the same file) or declined; 1 on an
// error, after its message.
int copyone(int index, const char *source, char *dest);

// Moves the entry at index to dest (as copyone). Returns 0 when moved (the
// entry is gone from the list), 1 when not.
int moveone(int index, const char *source, char *dest);

// The full path of a name (with a drive letter, from the root; the name's
// letters as given, so that an exact host name reaches its own file) into
// out (160 bytes).
void fullpath(const char *name, char *out);

// Runs the destination input on the open input area; the tree cursor keys
// put the path under the tree cursor into it, F3 the recall text. Returns
// 0 with text (its letters as typed, also kept in recall), or 1 when
// cancelled.
int choosedest(char *text, char *recall);

// The destination of one source name for a destination text, into out
// (160 bytes): 0 a directory or pattern, 1 a single file name, 2 the
// volume label.
int destfor(const char *name, const char *dest, char *out);

// True when both paths have the same directory part.
int samedir(const char *a, const char *b);

// Forgets the recall texts of copy and move; used before test scenarios.
void copymovereset();
