// Ending the file manager.
#include "leave.h"

#include "console/dos.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "dos/dosenv.h"
#include "dos/dosexec.h"
#include "dos/dosfile.h"
#include "dos/doshost.h"
#include "state.h"

#include <cstdio>
#include <cstring>

constexpr int HOSTPATHMAX = 1024;  // room for a host path on the console

// Writes "<prefix>C:\\DIR (host path)<suffix>": where the user is, as DOS
// and as the host names it.
static void saywhere(const char *prefix, int drive, const char *path, const char *suffix) {
  char dos[PATHMAX + 3], host[HOSTPATHMAX], text[HOSTPATHMAX + PATHMAX + 80];
  snprintf(dos, sizeof dos, "%c:%s", 'A' + drive, path);
  if (doshostdir(dos, host, sizeof host) == 0)
    snprintf(text, sizeof text, "%s%s (%s)%s", prefix, dos, host, suffix);
  else
    snprintf(text, sizeof text, "%s%s%s", prefix, dos, suffix);
  conputs(text);
}

// Goes back to the drive and directory of the start, saying where the
// user is when that fails.
static void returntostart() {
  char text[2 * PATHMAX + 80];
  if (!selectdrive(startdrive)) {
    snprintf(text, sizeof text, "\aOops! - unable to return to drive %c\n", 'A' + startdrive);
    conputs(text);
    saywhere("You are currently in ", curdrive, curpath, "");
    return;
  }
  if (strcmp(curpath, startpath) != 0 && doschdir(startpath) != 0) {
    snprintf(text, sizeof text, "\aOops! - unable to return to %s (did you perhaps delete it?)\n",
             startpath);
    conputs(text);
    saywhere("<<< You are currently in ", startdrive, curpath, " >>>");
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
    saywhere("<<< You are currently in ", curdrive, curpath, " >>>");
    dosleavehere();
  }
  dosexit(code);
}
