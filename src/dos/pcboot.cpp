// Powering on the virtual PC and starting DOS: the drives, the current
// directory the program starts in, the environment, the idle hook.
#include "pcboot.h"

#include "dosahead.h"
#include "dosattr.h"
#include "dosxattr.h"
#include "dosenv.h"
#include "dosexec.h"
#include "dosfile.h"
#include "dosfind.h"
#include "dospath.h"
#include "dosprinter.h"
#include "hostfs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

pcconfig pccfg;  // configuration of the running machine

// A start directory below a drive's root becomes that drive's current
// directory, and the drive the current one, as DOS would have it; one
// whose DOS path is too long to be current leaves the root current.
static void startincurrentdir(const std::string &start) {
  std::string dos;
  if (!doshostpath(start, &dos) || dos.size() < 3 || dos.size() - 2 > DOSDIRMAX) return;
  doscurdrive = dos[0] - 'A';
  dosdrives[doscurdrive].cwd = dos.substr(2);
}

// The idle interrupt: the program waits for input. Its turn ends (what the
// DOS world knows of the host is asked again), and a printer job ends.
static void dosidle() {
  dosnewturn();
  dosprinterflush();
}

void pcreset(const pcconfig &cfg) {
  pccfg = cfg;
  machinereset(cfg);
  pcidlehook = dosidle;
  pcfatalhook = dosfilefatal;  // hidden files still being made go when a signal ends us
  dosfilereset();
  dosattrreset();
  dosfindreset();
  dosaheadreset();
  dosexecreset();
  dospathreset();
  dosshowdotfiles = cfg.showdotfiles;
  std::string start = cfg.startdir;
  if (start.empty()) start = hostcwd();
  dosdrivesetup(cfg.drives.c_str(), start);
  startincurrentdir(start);
  dosenvinit(cfg.hostenv ? cfg.hostenv : environ);
}

static bool envflag(const char *name, bool dflt) {
  const char *v = getenv(name);
  if (!v || !*v) return dflt;
  return strcmp(v, "0") != 0 && strcasecmp(v, "no") != 0 && strcasecmp(v, "off") != 0;
}

// "<prefix>/share/zolt" of the running executable "<prefix>/bin/zolt",
// when it holds the shipped zolt.cnf; "" otherwise (a build tree).
static std::string installedsharedir() {
  std::string path;
  if (hostpathreal("/proc/self/exe", &path) != 0) return "";
  size_t bin = path.rfind('/');
  if (bin == std::string::npos) return "";
  size_t prefix = path.rfind('/', bin == 0 ? 0 : bin - 1);
  if (prefix == std::string::npos || path.compare(prefix, bin - prefix, "/bin") != 0) return "";
  std::string share = path.substr(0, prefix) + "/share/zolt";
  hostinfo st;
  return hostpathstat(share + "/zolt.cnf", &st) == 0 && st.type == HOSTFILE ? share : "";
}

pcconfig pcconfigfromenv() {
  pcconfig cfg;
  cfg.sharedir = installedsharedir();
  cfg.mouse = envflag("ZOLT_MOUSE", true);
  cfg.mono = envflag("ZOLT_MONO", false);
  cfg.showdotfiles = envflag("ZOLT_SHOWDOT", false);
  if (const char *v = getenv("ZOLT_DRIVES")) cfg.drives = v;
  if (const char *v = getenv("ZOLT_DOSVER")) {
    char *end;
    long major = strtol(v, &end, 10), minor = *end == '.' ? strtol(end + 1, &end, 10) : 0;
    if (end != v && *end == 0 && major >= 1 && major < 100 && minor >= 0 && minor < 100) {
      cfg.dosmajor = (int)major;
      cfg.dosminor = (int)minor;
    }
  }
  return cfg;
}

static bool hostisdirectory(const std::string &path) {
  hostinfo st;
  return !path.empty() && hostpathstat(path, &st) == 0 && st.type == HOSTDIR;
}

std::string pcstartarg(const char *arg, pcconfig *cfg) {
  std::string given = arg;
  size_t slash = given.rfind('/');
  if (slash == std::string::npos) return given;
  if (hostisdirectory(given)) {
    cfg->startdir = given;
    return "";
  }
  std::string dir = slash == 0 ? "/" : given.substr(0, slash);
  if (!hostisdirectory(dir)) return given;
  cfg->startdir = dir;
  return given.substr(slash + 1);
}
