// Drives, current directories, and DOS paths to host paths.
#include "dospath.h"

#include "doserror.h"
#include "dosnames.h"
#include "pc/machine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

dosdrive dosdrives[DOSDRIVES];  // A: to Z:
int doscurdrive;                // current drive, 0 = A
bool dosshowdotfiles;           // host dot-files appear as hidden entries

static unsigned long turn = 1;       // the program's current turn
static unsigned long turninput = 0;  // the machine's input count when it began

unsigned long dosturn() {
  if (pcinputgen != turninput) {
    turninput = pcinputgen;
    turn++;
  }
  return turn;
}

void dosnewturn() { turn++; }

// The canonical form of a host directory, or "" when it is none.
static std::string canonicaldir(const std::string &dir) {
  char buf[PATH_MAX];
  struct stat st;
  if (!realpath(dir.c_str(), buf) || stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return buf;
}

static bool mapdrive(int letter, const std::string &dir, const std::string &label) {
  std::string root = canonicaldir(dir);
  if (root.empty()) return false;
  dosdrive &d = dosdrives[letter];
  d.mapped = true;
  d.root = root;
  d.label = label.substr(0, 11);
  d.cwd = "\\";
  return true;
}

bool dosdrivesetup(const char *description, const std::string &startdir) {
  for (dosdrive &d : dosdrives) d = dosdrive{};
  bool ok = true;
  std::string all = description ? description : "";
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    int letter = toupper((unsigned char)item[0]) - 'A';
    if (item.size() < 3 || item[1] != '=' || letter < 0 || letter >= DOSDRIVES) {
      ok = false;
      continue;
    }
    std::string dir = item.substr(2), label;
    size_t colon = dir.rfind(':');
    if (colon != std::string::npos) {
      label = dir.substr(colon + 1);
      dir = dir.substr(0, colon);
    }
    if (!mapdrive(letter, dir, label)) ok = false;
  }
  if (!dosdrives[2].mapped && !mapdrive(2, startdir, "")) ok = false;
  doscurdrive = 2;
  return ok;
}

int doslogicaldrives() {
  int count = 0;
  for (int i = 0; i < DOSDRIVES; i++)
    if (dosdrives[i].mapped) count = i + 1;
  return count;
}

static std::string joinhost(const std::string &dir, const std::string &name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool doswithinroot(const std::string &root, const std::string &path) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return false;
  size_t n = root.size();
  return root == "/" || (strncmp(buf, root.c_str(), n) == 0 && (buf[n] == 0 || buf[n] == '/'));
}

// Splits the path part of a DOS path into its components, starting from
// the drive's current directory when the path is relative. ".." never
// climbs above the root.
static std::vector<std::string> components(const dosdrive &d, const char *path) {
  std::vector<std::string> parts;
  std::string rest = path;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) rest = d.cwd + "\\" + rest;
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find_first_of("\\/", at);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// A name cut to 8.3 as DOS cuts what it is given: the base to 8 and the
// extension to 3 characters ("LONGFILENAME.TEXT" is LONGFILE.TEX). A name
// with a second dot is no DOS name and stays as it is (no lookup matches
// it and nothing is made under it).
static std::string dostruncate(const std::string &name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name.substr(0, 8);
  if (name.find('.', dot + 1) != std::string::npos) return name;
  return name.substr(0, std::min<size_t>(dot, 8)) + "." + name.substr(dot + 1, 3);
}

// One component found: its host path, DOS name, whether it is a
// directory, and its stat when the host was asked for it on the way.
struct dosstep {
  std::string hostpath, dosbase;
  bool isdir = false, statknown = false;
  bool regular = false;  // a regular file by the name table
  bool link = false;     // the entry is a symbolic link (within the drive)
  struct stat st;
};

// Whether a host entry exists: 1 yes (st filled), 0 no, -1 the host
// cannot tell.
static int hostentry(const std::string &path, struct stat *st) {
  if (lstat(path.c_str(), st) == 0) return 1;
  return errno == ENOENT ? 0 : -1;
}

// Looks up a plain name in upper or lower case without reading the
// directory. An all-upper-case host name keeps its name as the DOS name,
// else an all-lower-case one does; and a name as given always means the
// host entry of exactly that name. Returns 0 with the entry, or
// DOSENOFILE when the directory has to be read to know (a link, a name in
// mixed case, a lower-case host name whose DOS name is an alias, no such
// entry).
static int stepplain(const std::string &hostdir, const std::string &part, dosstep *step) {
  if (!dosplainname(part.c_str())) return DOSENOFILE;
  std::string lower = part, upper = part;
  for (char &c : lower) c = (char)tolower((unsigned char)c);
  for (char &c : upper) c = (char)toupper((unsigned char)c);
  if (part != upper && part != lower) return DOSENOFILE;
  std::string upperpath = joinhost(hostdir, upper), lowerpath = joinhost(hostdir, lower);
  struct stat st;
  int hasupper = upper == lower ? 0 : hostentry(upperpath, &st);
  int haslower = hostentry(lowerpath, &step->st);
  if (hasupper < 0 || haslower < 0) return DOSENOFILE;
  if (part == lower && haslower && hasupper) return DOSENOFILE;  // lower's DOS name is an alias
  if (hasupper && (part == upper || !haslower)) {
    step->st = st;
    step->hostpath = upperpath;
  } else if (haslower) {
    step->hostpath = lowerpath;
  } else {
    return DOSENOFILE;
  }
  if (S_ISLNK(step->st.st_mode)) return DOSENOFILE;
  step->dosbase = upper;
  step->isdir = S_ISDIR(step->st.st_mode);
  step->statknown = true;
  return 0;
}

// The directory looked into by name probes last, and in which turn: the
// second look in one turn reads its table instead, which then answers
// every further name there without asking the host.
static std::string probeddir;
static unsigned long probedturn;

// The name table to look a component up in: one kept and still fresh, one
// for a directory looked into before in this turn, or one a name the
// probes cannot find needs. Null when probing the host by name is better
// (no fresh table and a plain name: a large directory changed by someone
// else is not read again to find one name).
static const dosdirtable *steptable(const std::string &hostdir, bool plain, int *err) {
  if (const dosdirtable *table = dosnametablefresh(hostdir)) return table;
  bool again = probedturn == dosturn() && probeddir == hostdir;
  if (plain && !again) {
    probeddir = hostdir;
    probedturn = dosturn();
    return nullptr;
  }
  return dosnametable(hostdir, err);
}

// Looks up one component in a host directory. Returns 0 with what was
// found, DOSENOFILE when it is missing, or another error. *table: the
// table that told, or null when the host was asked by name.
static int stepinto(const dosdrive &d, const std::string &hostdir, const std::string &part,
                    dosstep *step, const dosdirtable **table) {
  std::string cut = dostruncate(part);
  int err = 0;
  *table = steptable(hostdir, dosplainname(cut.c_str()), &err);
  if (!*table && err) return err;
  if (!*table && stepplain(hostdir, cut, step) == 0) return 0;
  if (!*table) *table = dosnametable(hostdir, &err);
  if (!*table) return err;
  const dosentry *e = doslookup(*table, part.c_str());
  if (!e) e = doslookup(*table, cut.c_str());
  if (!e) return DOSENOFILE;
  step->hostpath = joinhost(hostdir, e->host);
  step->dosbase = e->dos;
  step->isdir = e->isdir;
  step->regular = e->regular;
  step->statknown = false;
  if (!e->link) return 0;
  step->link = true;
  // A link checked when the table was read may have been replaced since.
  step->statknown = stat(step->hostpath.c_str(), &step->st) == 0;
  step->isdir = step->statknown && S_ISDIR(step->st.st_mode);
  return doswithinroot(d.root, step->hostpath) ? 0 : DOSEACCESS;
}

// The last component when it does not exist: a valid DOS name, or one of
// an alias's form, becomes a lower-case host name, unless something the
// listing hides stands there (asked of the host unless the table that told
// knows it).
static int newentry(const std::string &hostdir, const std::string &given, const dosdirtable *table,
                    dosname *out) {
  std::string part = dostruncate(given);
  out->aliasform = dosaliasform(part.c_str());
  if (!out->aliasform && !dosvalidname(part.c_str())) return DOSENOPATH;
  std::string host = part;
  for (char &c : host) c = (char)tolower((unsigned char)c);
  out->hostpath = joinhost(hostdir, host);
  out->dosbase = part;
  for (char &c : out->dosbase) c = (char)toupper((unsigned char)c);
  struct stat st;
  if (table ? dosnameshidden(table, host) : lstat(out->hostpath.c_str(), &st) == 0)
    return DOSEACCESS;
  out->exists = false;
  out->isdir = false;
  out->statknown = false;
  return 0;
}

// Directories resolved before, by drive and the components as given (upper
// case): their host path and DOS names. An entry holds while the host path
// still is the same directory: one stat tells, once a turn; a directory
// renamed or removed through DOS forgets them all.
namespace {
struct resolveddir {
  std::string hostpath, dospath, dosbase;
  bool linked, islink;
  dev_t dev;
  ino_t ino;
  unsigned long turn;  // the turn it was last found to hold in
};
std::unordered_map<std::string, resolveddir> resolved;
constexpr size_t RESOLVEDMAX = 4096;  // entries kept; beyond, the table starts afresh
}  // namespace

// The key of the first count components of parts on drive.
static std::string resolvekey(int drive, const std::vector<std::string> &parts, size_t count) {
  std::string key(1, (char)('A' + drive));
  for (size_t i = 0; i < count; i++) {
    key += '\\';
    for (char c : parts[i]) key += (char)toupper((unsigned char)c);
  }
  return key;
}

// Starts out from the longest run of leading components resolved before
// that still names the same directory. Returns how many components it covers.
static size_t resolvefromcache(int drive, const std::vector<std::string> &parts, dosname *out) {
  for (size_t k = parts.size(); k > 0; k--) {
    auto it = resolved.find(resolvekey(drive, parts, k));
    if (it == resolved.end()) continue;
    resolveddir &r = it->second;
    out->statknown = r.turn != dosturn();
    if (out->statknown) {
      struct stat &st = out->st;
      if (stat(r.hostpath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != r.dev ||
          st.st_ino != r.ino)
        return 0;
      r.turn = dosturn();
    }
    out->hostpath = r.hostpath;
    out->dospath = r.dospath;
    out->dosbase = r.dosbase;
    out->linked = r.linked;
    out->islink = r.islink && k == parts.size();
    return k;
  }
  out->statknown = false;
  return 0;
}

static void resolveremember(int drive, const std::vector<std::string> &parts, dosname *n) {
  if (parts.empty()) return;
  if (!n->statknown) n->statknown = stat(n->hostpath.c_str(), &n->st) == 0;
  if (!n->statknown) return;
  if (resolved.size() >= RESOLVEDMAX) resolved.clear();
  resolved[resolvekey(drive, parts, parts.size())] = {n->hostpath,  n->dospath, n->dosbase,
                                                      n->linked,    n->islink,  n->st.st_dev,
                                                      n->st.st_ino, dosturn()};
}

int dosresolve(const char *path, dosname *out) {
  int drive = doscurdrive;
  if (path[0] && path[1] == ':') {
    drive = toupper((unsigned char)path[0]) - 'A';
    path += 2;
  }
  if (drive < 0 || drive >= DOSDRIVES || !dosdrives[drive].mapped) return DOSEDRIVE;
  const dosdrive &d = dosdrives[drive];
  std::vector<std::string> parts = components(d, path);
  out->drive = drive;
  out->dospath = "";
  out->hostpath = d.root;
  out->dosbase = "";
  out->exists = true;
  out->isdir = true;
  out->statknown = false;
  out->linked = false;
  out->islink = false;
  out->aliasform = false;
  out->regular = false;
  size_t i = resolvefromcache(drive, parts, out);
  bool walked = i < parts.size();
  for (; i < parts.size(); i++) {
    dosstep step;
    const dosdirtable *table;
    int err = stepinto(d, out->hostpath, parts[i], &step, &table);
    bool last = i + 1 == parts.size();
    if (err == DOSENOFILE && last) {
      err = newentry(out->hostpath, parts[i], table, out);
      if (err == 0) out->dospath += "\\" + out->dosbase;
      return err;
    }
    if (err != 0) return err == DOSENOFILE ? DOSENOPATH : err;
    out->isdir = step.isdir;
    if (!last && !out->isdir) return DOSENOPATH;
    out->hostpath = step.hostpath;
    out->dosbase = step.dosbase;
    out->dospath += "\\" + step.dosbase;
    out->statknown = step.statknown;
    out->linked |= step.link;
    out->islink = step.link;
    out->regular = step.regular;
    if (step.statknown) out->st = step.st;
  }
  if (walked && out->isdir) resolveremember(drive, parts, out);
  if (out->dospath.empty()) out->dospath = "\\";
  return 0;
}

bool doshostpath(const std::string &hostpath, std::string *dospath) {
  std::string path = canonicaldir(hostpath);
  if (path.empty()) path = hostpath;
  int best = -1;
  for (int i = 0; i < DOSDRIVES; i++) {
    const std::string &root = dosdrives[i].root;
    if (!dosdrives[i].mapped || path.compare(0, root.size(), root) != 0) continue;
    if (path.size() > root.size() && path[root.size()] != '/' && root != "/") continue;
    if (best < 0 || root.size() > dosdrives[best].root.size()) best = i;
  }
  if (best < 0) return false;
  std::string dir = dosdrives[best].root, result = std::string(1, 'A' + best) + ":";
  size_t at = dir == "/" ? 1 : dir.size() + 1;
  while (at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(at, end - at);
    at = end + 1;
    int err = 0;
    const dosdirtable *table = dosnametable(dir, &err);
    const dosentry *e = table ? doslookuphost(table, part) : nullptr;
    if (!e) return false;
    result += "\\" + std::string(e->dos);
    dir = joinhost(dir, part);
  }
  if (result.size() == 2) result += "\\";
  *dospath = result;
  return true;
}

void dosdirchanged(const std::string &hostdir) {
  dosnamesstale(hostdir);
  resolved.clear();
}

void dosdirgone(const std::string &hostdir) {
  dosdirchanged(hostdir);
  dosnewturn();
}

void dospathreset() {
  for (dosdrive &d : dosdrives) d = dosdrive{};
  doscurdrive = 2;
  dosshowdotfiles = false;
  dosnamesreset();
  resolved.clear();
  turn++;
}
