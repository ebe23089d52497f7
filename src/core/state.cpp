// Program-wide state of the file manager.
#include "state.h"

#include "console/inbox.h"
#include "console/msgbox.h"
#include "frame.h"

int curdrive;                 // current drive, 0 = A
int startdrive;               // drive current at start-up
char curpath[PATHMAX];        // current directory without drive, upper case ("\\", "\\DIR4")
char startpath[PATHMAX];      // directory current on startdrive at start-up
char curmask[PATHMAX];        // file mask of the file list ("*.*")
char zoltdirprefix[PATHMAX];  // ZOLTDIR with a trailing backslash, or empty
WindowHandle mainwindow;      // the full-screen window every direct write goes to
int mousepresent;             // 1: a mouse is in use
int pointerhidden;            // 1 while the mouse pointer is hidden
int filepaneactive;           // 1 while the file pane is the active pane
int treepaneactive;           // 1 while the tree pane is the active pane
int tagmode;                  // 0 off; non-zero: the next command works on tagged files
int startvideomode;           // video mode at start-up
int startcursorstart;         // cursor scan lines at start-up
int startcursorend;
int startshift;           // BIOS shift state at start-up
int mainidle;             // 1 while the main loop waits for input, no command under way
int classic;              // 1: the classic capacities (500 files, 150 directories), ZOLTCLASSIC
int curnode = NOCURNODE;  // index of the current directory's node in the tree, or NOCURNODE
int treeheld;             // 1: the user has the tree pane's cursor: a scan leaves it and the window

// The program's answers to the console's boxes, which know no panes.
static int statemouse() { return mousepresent; }
static int statego() { return tagmode != 0; }
static void stateredrawtop() {  // the path header and the divider row under the input area
  showpath(0, 79);
  drawdivider();
}

void statereset() {
  inboxredraw = stateredrawtop;
  msgboxmouse = statemouse;
  msgboxgo = statego;
  curdrive = startdrive = 0;
  curpath[0] = startpath[0] = zoltdirprefix[0] = 0;
  curmask[0] = 0;
  mainwindow = nullptr;
  mousepresent = 0;
  pointerhidden = 1;
  filepaneactive = 1;
  treepaneactive = 0;
  tagmode = 0;
  startvideomode = 3;
  startcursorstart = 6;
  startcursorend = 7;
  startshift = 0;
  classic = 0;
  mainidle = 0;
}
