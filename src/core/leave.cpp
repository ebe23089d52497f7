// Ending the file manager.
#include "leave.h"

#include "console/dos.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "dos/dosenv.h"
#include "dos/dosexec.h"
#include "dos/dosfile.h"
#include "state.h"

#include <cstdio>
#include <cstring>

// Goes back to the drive and directory of the start, saying where the
// user is when that fails.
static void returntostart() {
  char text[2 * PATHMAX + 80];
  if (!selectdrive(startdrive)) {
    snprintf(text, sizeof text, "\aOops! - unable to return to drive %c\n", 'A' + startdrive);
    conputs(text);
    snprintf(text, sizeof text, "You are currently in %c:%s", 'A' + curdrive, curpath);
    conputs(text);
    return;
  }
  if (strcmp(curpath, startpath) != 0 && doschdir(startpath) != 0) {
    snprintf(text, sizeof text, "\aOops! - unable to return to %s (did you perhaps delete it?)\n",
             startpath);
    conputs(text);
    snprintf(text, sizeof text, "<<< You are currently in %c:%s >>>", 'A' + startdrive, curpath);
    conputs(text);
  }
}

void leave(int tostart, int code) {
  flushkeys();
  if (mousepresent) mousehide();
  setvideomode(startvideomode);
  setcursorshape(0, startcursorstart, startcursorend);
  setlocks(startshift);
  if (tostart && mainwindow->currow > 0)
    mainwindow->currow--;  // the next prompt comes on the starting line
  wn_close(mainwindow);
  mainwindow = nullptr;
  // Ctrl-C and Ctrl-Break never had another meaning here, so nothing is restored for them.
  dossetenv("{ZOLT}", "0");
  if (tostart) {
    returntostart();
  } else {
    char text[PATHMAX + 40];
    snprintf(text, sizeof text, "<<< You are currently in %c:%s >>>", 'A' + curdrive, curpath);
    conputs(text);
    dosleavehere();
  }
  dosexit(code);
}
