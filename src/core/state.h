// Program-wide state of the file manager.
#pragma once

#include "console/window.h"

constexpr int PATHMAX = 81;  // a path without drive: at most 80 characters and the NUL

extern int curdrive;                 // current drive, 0 = A
extern int startdrive;               // drive current at start-up
extern char curpath[PATHMAX];        // current directory without drive, upper case ("\\", "\\DIR4")
extern char startpath[PATHMAX];      // directory current on startdrive at start-up
extern char curmask[PATHMAX];        // file mask of the file list ("*.*")
extern char zoltdirprefix[PATHMAX];  // ZOLTDIR with a trailing backslash, or empty
extern WindowHandle mainwindow;      // the full-screen window every direct write goes to
extern int mousepresent;             // 1: a mouse is in use
extern int pointerhidden;            // 1 while the mouse pointer is hidden
extern int filepaneactive;           // 1 while the file pane is the active pane
extern int treepaneactive;           // 1 while the tree pane is the active pane
extern int tagmode;                  // 0 off; non-zero: the next command works on tagged files
extern int startvideomode;           // video mode at start-up
extern int startcursorstart;         // cursor scan lines at start-up
extern int startcursorend;
extern int startshift;  // BIOS shift state at start-up
extern int mainidle;    // 1 while the main loop waits for input, no command under way
extern int classic;     // 1: the classic capacities (500 files, 150 directories), ZOLTCLASSIC

constexpr int NOCURNODE = -1;  // curnode when the current directory is not in the tree
extern int curnode;            // index of the current directory's node in the tree, or NOCURNODE
// 1 once the user has had the tree pane (it was active when the tree
// began loading, or has been activated since): a scan under way then
// marks the current directory when it reaches it but leaves the pane's
// cursor and window where the user put them. 0 while a load may still
// place the cursor on the current directory, as a finished load shows it.
extern int treeheld;

// Puts every item back to its value before start-up, and gives the
// console's boxes the program's answers (inboxredraw, msgboxmouse,
// msgboxgo). Called first at start-up.
void statereset();
