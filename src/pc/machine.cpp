// The virtual PC as a whole: configuration, reset, and the polling rule.
#include "machine.h"

#include "dosfile.h"
#include "dosfind.h"
#include "dospath.h"
#include "dosexec.h"
#include "frontend.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <strings.h>
#include <unistd.h>

pcconfig pccfg;            // configuration of the running machine
unsigned long pcinputgen;  // input events delivered so far

// A start directory below a drive's root becomes that drive's current
// directory, and the drive the current one, as DOS would have it.
static void startincurrentdir(const std::string &start) {
  std::string dos;
  if (!doshostpath(start, &dos) || dos.size() < 3) return;
  doscurdrive = dos[0] - 'A';
  dosdrives[doscurdrive].cwd = dos.substr(2);
}

void pcreset(const pcconfig &cfg) {
  pccfg = cfg;
  pcinputgen = 0;
  screenreset(cfg.mono);
  kbdreset();
  msdpoweron(cfg.mouse);
  dosfilereset();
  dosfindreset();
  dosexecreset();
  dospathreset();
  dosshowdotfiles = cfg.showdotfiles;
  std::string start = cfg.startdir;
  if (start.empty()) {
    char cwd[PATH_MAX];
    start = getcwd(cwd, sizeof cwd) ? cwd : "/";
  }
  dosdrivesetup(cfg.drives.c_str(), start);
  startincurrentdir(start);
  dosenvinit(cfg.hostenv ? cfg.hostenv : environ);
}

static bool envflag(const char *name, bool dflt) {
  const char *v = getenv(name);
  if (!v || !*v) return dflt;
  return strcmp(v, "0") != 0 && strcasecmp(v, "no") != 0 && strcasecmp(v, "off") != 0;
}

pcconfig pcconfigfromenv() {
  pcconfig cfg;
  cfg.mouse = envflag("ZOLT_MOUSE", true);
  cfg.mono = envflag("ZOLT_MONO", false);
  cfg.showdotfiles = envflag("ZOLT_SHOWDOT", false);
  if (const char *v = getenv("ZOLT_DRIVES")) cfg.drives = v;
  if (const char *v = getenv("ZOLT_DOSVER")) {
    int major = 0, minor = 0;
    if (sscanf(v, "%d.%d", &major, &minor) >= 1 && major >= 1 && major < 100) {
      cfg.dosmajor = major;
      cfg.dosminor = minor;
    }
  }
  return cfg;
}

void pcidle(unsigned long *lastasked) {
  bool again = pcinputgen == *lastasked;  // nothing arrived since the same question found nothing
  *lastasked = pcinputgen;
  if (again) {
    dosprinterflush();  // a printer job ends when the program waits for input
    fewait();
  }
}
