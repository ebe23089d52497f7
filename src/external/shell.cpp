// Running child programs: the screen handed over and taken back, the
// command interpreter, the DOS command and the DOS shell.
#include "shell.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/dos.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "tree/enterdir.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/doserror.h"
#include "dos/dosenv.h"
#include "dos/dosexec.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/filepane.h"

#include <cstdio>
#include <string>

static char commandrecall[INBOXMAX + 1];  // the last DOS command, offered by F3 and Up
static int screensaved;                   // leavescreen could save the screen

int leavescreen() {
  screensaved = saverows(0, 25) == 0;
  clearscreen();
  setcursor(0, 0, 0);
  setcursorshape(0, startcursorstart, startcursorend);
  setlocks(startshift);
  return screensaved;
}

int runcommand(const char *cmdline) {
  std::string tail = std::string("/c ") + cmdline;
  int code = -1;
  const char *comspec = dosgetenv("COMSPEC");
  if (comspec && *comspec) {
    int err = dosexec(comspec, tail.c_str(), &code);
    if (err == 0) return code;
    if (err != DOSENOFILE) return -1;
  }
  return dosexec("COMMAND.COM", tail.c_str(), &code) == 0 ? code : -1;
}

void hitanykey() {
  flushkeys();
  setcursorshape(0x20, startcursorstart, startcursorend);
  conputs("\n*** Hit any key to return to ZOLT ***");
  while (!keywaiting()) {
  }
  flushkeys();
}

void blanksavedfiles() {
  if (screensaved && savedrows) blankfilearea(savedrows, settings.normal);
}

void backtoscreen() {
  setcursorshape(0x20, startcursorstart, startcursorend);
  if (screensaved)
    restorerows(0, 25);
  else
    refreshscreen();  // nothing to put back: the main screen drawn anew
  applylocks();
}

void mousereinit() {
  if (mousereset() == 0) return;
  mousepresent = 1;
  settings.mouseuse = 1;
  mousesetpointer(0, 0xFFFF, 0x7700);
  mousesetpos(mousecol, mouserow);
}

int doscommand() {
  char command[INBOXMAX + 1] = "";
  if (inbox("Enter your DOS command below", command, 80, commandrecall)) return 1;
  leavescreen();
  runcommand(command);
  hitanykey();
  blanksavedfiles();
  backtoscreen();
  if (!reenterdir()) {  // whatever the command did to the drive and directory
    showdisk(1);
    loadfiles();
  }
  if (mousepresent) mousereinit();
  return 0;
}

// The shell: COMSPEC started directly, or the command interpreter without
// a command, which is the user's own shell ($SHELL) here.
void dosshell() {
  leavescreen();
  conputs("ZOLT version 1.1, a file and directory manager\n");
  conputs("<<< To return to ZOLT, type 'exit' >>>\n");
  int code;
  const char *comspec = dosgetenv("COMSPEC");
  if (!comspec || !*comspec || dosexec(comspec, "", &code) == DOSENOFILE)
    dosexec("COMMAND.COM", "", &code);
  blanksavedfiles();
  backtoscreen();
  if (mousepresent) mousereinit();
  if (!reenterdir()) {
    loadfiles();
    showdisk(1);
  }
}

void shellreset() { commandrecall[0] = 0; }
