// The host directory and host name on the bottom frame line.
#include "hostline.h"

#include "config/settings.h"
#include "console/video.h"
#include "dos/doshost.h"
#include "files/filelist.h"
#include "core/pane.h"
#include "core/state.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

constexpr int HOSTTEXT = 256;                // room for a host name as DOS gives it
constexpr int HOSTPATH = 4096;               // room for a host path
constexpr int DIRCOL = 1, DIRWIDTH = 33;     // columns under the tree pane
constexpr int NAMECOL = 35, NAMEWIDTH = 30;  // columns under the file pane, before [NUM]
constexpr char FRAMEFILL = (char)0xCD;       // the frame's double line

static char dirkey[PATHMAX + 2];    // drive letter and curpath hostdir is for; "" none
static char hostdir[HOSTPATH];      // host path of that directory, as the host has it
static char namekey[PATHMAX + 16];  // drive, curpath and DOS name hostname is for
static char hostname[HOSTTEXT];     // its host name; "" when it needs no showing

// Paints width columns of row 24 from col: the double line with " text "
// on it one column in, text (UTF-8 as the host has it) cut to fit (cut:
// at the front or in the middle) with a marker where it was cut.
static void hostfield(int col, int width, const char *text, int cut, int attr) {
  char fill[SCREENCOLS + 1];
  memset(fill, FRAMEFILL, (size_t)width);
  fill[width] = 0;
  winputs(mainwindow, 24, col, fill, settings.normal);
  if (!*text) return;
  winputs(mainwindow, 24, col + 1, " ", attr);
  int n = winputhost(mainwindow, 24, col + 2, width - 4, text, attr, cut);
  winputs(mainwindow, 24, col + 2 + n, " ", attr);
}

void showhostdir() {
  char key[sizeof dirkey];
  snprintf(key, sizeof key, "%c%s", 'A' + curdrive, curpath);
  if (strcmp(key, dirkey) != 0) {
    memcpy(dirkey, key, sizeof key);
    if (doshostdirtext(curpath, hostdir, sizeof hostdir) != 0) hostdir[0] = 0;
  }
  hostfield(DIRCOL, DIRWIDTH, hostdir, HOSTCUTFRONT, settings.normal);
}

// True when a host name is the DOS name in some letter case.
static bool samebutcase(const char *host, const char *dos) {
  for (; *host && *dos; host++, dos++)
    if (toupper((unsigned char)*host) != toupper((unsigned char)*dos)) return false;
  return *host == *dos;
}

void showhostname(int fresh) {
  const char *name = filelist.count > 0 ? filelist.entry[filepane.top + filepane.cursor]->name : "";
  char key[sizeof namekey];
  snprintf(key, sizeof key, "%c%s\\%s", 'A' + curdrive, curpath, name);
  if (fresh || strcmp(key, namekey) != 0) {
    memcpy(namekey, key, sizeof key);
    hostname[0] = 0;
    // Only an alias carries the marker '~'; any other name is its host name.
    if (strchr(name, '~') &&
        (hostnameof(name, hostname, sizeof hostname) != 0 || samebutcase(hostname, name)))
      hostname[0] = 0;
    // A link out of the drive shows where it leads.
    char target[HOSTTEXT];
    bool todir;
    if (name[0] && doslinkout(name, target, sizeof target, &todir) == 0) {
      std::string shown = hostname[0] ? std::string(hostname) + " -> " : "-> ";
      snprintf(hostname, sizeof hostname, "%s", (shown + target).c_str());
    }
  }
  hostfield(NAMECOL, NAMEWIDTH, hostname, HOSTCUTMIDDLE, settings.normal | 0x08);
}

void hostlinereset() {
  dirkey[0] = namekey[0] = 0;
  hostdir[0] = hostname[0] = 0;
}
