// Tagging entries of the file list, and the indicators around the panes:
// the tagged-files summary, "TAG ACTIVE", "[NUM]" and "[SCROLL]".
#pragma once

// Tags the entry at index; on "<current>" every entry, on "<parent>"
// nothing. Called by +, the mouse and toggletag.
void tagfile(int index);

// Untags the entry at index (on "<current>" every entry); ends tag mode
// when the last tag goes. Called by -, the mouse and toggletag.
void untagfile(int index);

// Untags a tagged entry, tags an untagged one. Called by Space.
void toggletag(int index);

// Tags (flag 1) or untags (0) every entry but "<current>" and "<parent>",
// and repaints the pane when the count changed. Called by F5, F6, + and -
// on the tree line of the listed directory, and the mouse.
void tagall(int flag);

// Asks for a wildcard pattern and tags every entry that matches; primed 1
// starts the input with "*". Called by * and W.
void wildtag(int primed);

// Draws "[SCROLL]" and "[NUM]" on the bottom frame line from the BIOS
// shift state, or the frame where a lock is off. Called by the main loop
// when the shift state changed and by the refresh.
void showlocks();

// Draws the tagged count and bytes at row 2, column 27, or blanks when
// nothing is tagged. Called by the main loop when the count changed.
void showtagged();

// Adds 1 to tagmode and shows "TAG ACTIVE" when it has become 1; a second
// T turns tag mode off again. Called by T and F2.
void showtagmode();

// Ends tag mode and erases "TAG ACTIVE". Called by the main loop after the
// command that used it, and when the last tag goes.
void hidetagmode();

// Forgets the wildcard tag's recall buffer; used before test scenarios.
void tagreset();
