// Powering on the virtual PC and starting DOS: the drives, the current
// directory the program starts in, the environment, the idle hook.
#include "pcboot.h"

#include "dosenv.h"
#include "dosexec.h"
#include "dosfile.h"
#include "dosfind.h"
#include "dospath.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

pcconfig pccfg;  // configuration of the running machine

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
  machinereset(cfg);
  pcidlehook = dosprinterflush;  // a printer job ends when the program waits for input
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
