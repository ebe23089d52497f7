// The file manager's entry and start-up.
#include "zolt.h"

#include "config/config.h"
#include "config/defaults.h"
#include "config/settings.h"
#include "console/dos.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "console/window.h"
#include "core/frame.h"
#include "files/filelist.h"
#include "mainloop.h"
#include "reset.h"
#include "core/pane.h"
#include "dos/dosenv.h"
#include "dos/dosfile.h"
#include "pc/screen.h"
#include "core/state.h"
#include "tree/dirtree.h"
#include "tree/newpath.h"
#include "files/filepane.h"

#include <cstdio>
#include <cstring>

// Refuses to start inside a shell of a running instance, or on DOS before 2.0.
static void startchecks() {
  const char *marker = dosgetenv("{ZOLT}");
  if (marker && marker[0] == '1') {
    conputs("\nZOLT is already running.  If you are currently at the\n");
    conputs("DOS prompt type 'exit' to return to the actual program.\n\n");
    dosexit(1);
  }
  dossetenv("{ZOLT}", "1");
  if ((dosversion() & 0xFF) < 2) {
    conputs("\nSorry, ZOLT requires DOS version 2.0 or higher.\n\n");
    dosexit(1);
  }
}

static void detectmouse() {
  if (mousereset() == 0) return;
  mousepresent = 1;
  pointerhidden = 1;
  settings.mouseuse = 1;
  mousesetspeed(8, 16);
  mousesetpointer(0, 0xFFFF, 0x7700);
  mousesetpos(34, 24);
}

static void takezoltdir() {
  const char *dir = dosgetenv("ZOLTDIR");
  if (!dir) return;
  snprintf(zoltdirprefix, sizeof zoltdirprefix, "%s", dir);
  size_t n = strlen(zoltdirprefix);
  if ((n == 0 || zoltdirprefix[n - 1] != '\\') && n + 1 < sizeof zoltdirprefix) {
    zoltdirprefix[n] = '\\';
    zoltdirprefix[n + 1] = 0;
  }
}

// The classic capacities (500 files, 150 directories) apply when the
// environment's ZOLTCLASSIC is set to anything; otherwise memory is the bound.
static void takecapacities() {
  const char *set = dosgetenv("ZOLTCLASSIC");
  classic = set && *set;
}

// Reads the configuration file; without one, or from an empty one, the
// command records are this host's defaults (its editor, viewer, zip).
static void loadconfig() {
  settings.mouseuse = (uint8_t)mousepresent;  // the mouse fields count when a mouse is there
  int handle = findconfig(zoltdirprefix);
  if (handle < 0) {
    configdefaults();
    return;
  }
  if (!readconfig(handle, 0)) {
    configdefaults();
    flushkeys();
    conputs("Configuration file empty!\n");
    conputs("<< press any key to continue >>\n");
    getkey();
    flushkeys();
  }
  dosclose(handle);
  if (mousepresent && !settings.mouseuse) mousepresent = 0;
}

// The current directory of the current drive, upper case, with its backslash.
static void readcurpath() {
  char dir[PATHMAX];
  dosgetcwd(0, dir);
  snprintf(curpath, sizeof curpath, "\\%.79s", dir);
  for (char *p = curpath; *p; p++)
    if (*p >= 'a' && *p <= 'z') *p -= 'a' - 'A';
  snprintf(startpath, sizeof startpath, "%s", curpath);
  snprintf(curmask, sizeof curmask, "*.*");
}

static void drawtitle() {
  int bright = settings.normal | 0x08;
  winputs(mainwindow, 9, 53, "Z O L T", bright);
  winputs(mainwindow, 11, 51, "version 1.1", bright);
  winputs(mainwindow, 18, 48, " Hit 'H' for help ", settings.reverse);
  const char *origin[] = {"A file and directory manager", "in the manner of the DOS years"};
  for (int i = 0; i < 2; i++)
    winputs(mainwindow, 21 + i, 57 - (int)strlen(origin[i]) / 2, origin[i], bright);
}

int zoltmain(int argc, char **argv) {
  programreset();
  curdrive = startdrive = getdrive();
  startcursorstart = peekb(SEGBIOS, BDACURSORSTART);
  startcursorend = peekb(SEGBIOS, BDACURSOREND);
  startvideomode = getvideomode();
  startchecks();
  settingsdefaults();
  zoltdirprefix[0] = 0;
  startshift = shiftstate();
  detectmouse();
  takezoltdir();
  takecapacities();
  loadconfig();
  mainwindow = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, settings.normal, settings.normal);
  wn_color(mainwindow, settings.normal, settings.normal);
  readcurpath();
  setcursorshape(0x20, startcursorstart, startcursorend);
  drawframe();
  drawtitle();
  if (argc > 1) newpath(argv[1], 0);
  showdisk(1);
  pointerhidden = 1;
  loadtreelater();
  loadfiles();
  mainloop();
}
