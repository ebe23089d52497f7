// Drives, current directories, and DOS paths to host entries: each
// component looked up in its directory's name table (or, where no fresh
// table is kept, probed by its plain name), each directory on the way
// opened on the descriptor of the one before.
#include "dospath.h"

#include "doserror.h"
#include "dosnames.h"
#include "hostpath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

dosdrive dosdrives[DOSDRIVES];  // A: to Z:
int doscurdrive;                // current drive, 0 = A
bool dosshowdotfiles;           // host dot-files appear as hidden entries

int doshosterror(int hosterr, int missing) {
  switch (hosterr) {
  case ENOENT: return missing;
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP: return DOSENOPATH;
  case EMFILE:
  case ENFILE: return DOSENOHANDLES;
  case EXDEV: return DOSENOTSAME;
  default: return DOSEACCESS;  // EACCES, EPERM, EROFS, ENOTEMPTY, EEXIST, EBUSY, ...
  }
}

static void unmapdrive(dosdrive &d) {
  hostclose(d.rootfd);
  d = dosdrive{};
}

bool dosmapdrive(int letter, const std::string &dir, const std::string &label) {
  std::string root;
  hostinfo st;
  if (hostpathreal(dir, &root) != 0 || hostpathstat(root, &st) != 0 || st.type != HOSTDIR)
    return false;
  int fd;
  if (hostopenroot(root, &fd) != 0) return false;
  dosdrive &d = dosdrives[letter];
  unmapdrive(d);
  d.mapped = true;
  d.root = root;
  d.rootfd = fd;
  d.label = label.substr(0, 11);
  d.cwd = "\\";
  return true;
}

bool dosdrivesetup(const char *description, const std::string &startdir) {
  for (dosdrive &d : dosdrives) unmapdrive(d);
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
    if (!dosmapdrive(letter, dir, label)) ok = false;
  }
  if (!dosdrives[2].mapped && !dosmapdrive(2, startdir, "")) ok = false;
  doscurdrive = 2;
  return ok;
}

int doslogicaldrives() {
  int count = 0;
  for (int i = 0; i < DOSDRIVES; i++)
    if (dosdrives[i].mapped) count = i + 1;
  return count;
}

static std::string upperof(std::string s) {
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

static std::string lowerof(std::string s) {
  for (char &c : s) c = (char)tolower((unsigned char)c);
  return s;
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

// One component found: its host name, DOS name, kind, and its stat when
// the host was asked for it on the way.
struct dosstep {
  std::string host, dosbase;
  bool isdir = false, statknown = false;
  bool regular = false;  // a regular file by the name table
  bool link = false;     // the entry is a symbolic link
  bool outside = false;  // ... that leads out of the drive or nowhere
  bool pending = false;  // no entry: a name kept for a file about to be made
  hostinfo st;
};

// Whether dir's entry name exists: 1 yes (st filled), 0 no, -1 the host
// cannot tell.
static int hostentry(dosdirrec *dir, const std::string &name, hostinfo *st) {
  int e = hoststat(dir->ref, name.c_str(), false, st);
  if (e == 0) return 1;
  return e == ENOENT ? 0 : -1;
}

// Looks up a plain name in upper or lower case without reading the
// directory, where one host name alone answers to it. Returns 0 with the
// entry, or DOSENOFILE when the directory has to be read to know (a link,
// a name in mixed case, both cases there: which of a case group keeps the
// plain name is the table's to say, the one shown under it first; no
// such entry).
static int stepplain(dosdirrec *dir, const std::string &part, dosstep *step) {
  if (!dosplainname(part.c_str())) return DOSENOFILE;
  std::string lower = lowerof(part), upper = upperof(part);
  if (part != upper && part != lower) return DOSENOFILE;
  hostinfo st;
  int hasupper = upper == lower ? 0 : hostentry(dir, upper, &st);
  int haslower = hostentry(dir, lower, &step->st);
  if (hasupper < 0 || haslower < 0 || (haslower && hasupper)) return DOSENOFILE;
  if (hasupper) {
    step->st = st;
    step->host = upper;
  } else if (haslower) {
    step->host = lower;
  } else {
    return DOSENOFILE;
  }
  if (step->st.type == HOSTLINK) return DOSENOFILE;
  step->dosbase = upper;
  step->isdir = step->st.type == HOSTDIR;
  step->statknown = true;
  return 0;
}

// The directory looked into by name probes last, and in which turn: the
// second look in one turn reads its table instead, which then answers
// every further name there without asking the host.
static dosdirrec *probeddir;
static unsigned long probedturn;

// The name table to look a component up in: one kept and still fresh, one
// for a directory looked into before in this turn, or one a name the
// probes cannot find needs. Null when probing the host by name is better
// (no fresh table and a plain name: a large directory changed by someone
// else is not read again to find one name).
static dosdirtable *steptable(dosdirrec *dir, bool plain, int *err) {
  if (dosdirtable *table = dosdirnamesfresh(dir)) return table;
  bool again = probedturn == dosturn() && probeddir == dir;
  if (plain && !again) {
    probeddir = dir;
    probedturn = dosturn();
    return nullptr;
  }
  return dosdirnames(dir, err);
}

// Looks up one component in a directory. Returns 0 with what was found,
// DOSENOFILE when it is missing, or another error. *table: the table that
// told, or null when the host was asked by name.
static int stepinto(dosdirrec *dir, const std::string &part, dosstep *step,
                    const dosdirtable **table) {
  std::string cut = dostruncate(part);
  int err = 0;
  dosdirtable *t = steptable(dir, dosplainname(cut.c_str()), &err);
  *table = t;
  if (!t && err) return err;
  if (!t && stepplain(dir, cut, step) == 0) return 0;
  if (!t) *table = t = dosdirnames(dir, &err);
  if (!t) return err;
  const dosentry *e = doslookup(t, part.c_str());
  if (!e) e = doslookup(t, cut.c_str());
  if (!e) return DOSENOFILE;
  step->host = e->host;
  step->dosbase = e->dos;
  step->isdir = e->isdir;
  step->regular = e->regular;
  step->pending = e->pending;
  step->statknown = false;
  if (e->pending) return DOSENOFILE;
  if (!e->link) return 0;
  step->link = true;
  step->outside = e->outside;
  if (e->outside) return 0;  // the link itself, never followed
  // A link checked when the table was read may have been replaced since:
  // where it leads now, and only beneath the root.
  hostinfo st;
  int he = hoststat(dir->ref, e->host, true, &st);
  if (he == EXDEV || he == ELOOP) return DOSEACCESS;
  step->isdir = he == 0 && st.type == HOSTDIR;
  return 0;
}

// The last component when it does not exist: a name kept for a file about
// to be made there (pending: its host name), or a valid DOS name, or one of
// an alias's form, which becomes a lower-case host name, unless something
// the listing hides stands there (asked of the host unless the table that
// told knows it).
static int newentry(dosdirrec *dir, const std::string &given, const dosdirtable *table,
                    const dosstep &step, dosname *out) {
  std::string part = dostruncate(given);
  out->aliasform = dosaliasform(part.c_str());
  if (step.pending) {
    out->host = step.host;
    out->dosbase = step.dosbase;
  } else {
    if (!out->aliasform && !dosvalidname(part.c_str())) return DOSENOPATH;
    out->host = lowerof(part);
    out->dosbase = upperof(part);
  }
  out->hostpath = hostjoin(dir->hostpath, out->host);
  out->dir = dir;
  hostinfo st;
  if (!table && hostentry(dir, out->host, &st) == 1) return DOSEACCESS;
  out->exists = false;
  out->isdir = false;
  out->statknown = false;
  return 0;
}

// The key of the first count components of parts on drive.
static std::string resolvekey(int drive, const std::vector<std::string> &parts, size_t count) {
  std::string key(1, (char)('A' + drive));
  for (size_t i = 0; i < count; i++) {
    key += '\\';
    key += upperof(parts[i]);
  }
  return key;
}

// Starts out from the longest run of leading components resolved before
// that still names the same directory. Returns how many components it
// covers; out holds that directory.
static size_t resolvefromcache(int drive, const std::vector<std::string> &parts, dosname *out) {
  for (size_t k = parts.size(); k > 0; k--) {
    const dosresolveddir *r = dosrecall(resolvekey(drive, parts, k));
    if (!r) continue;
    out->self = r->dir;
    out->hostpath = r->dir->hostpath;
    out->dospath = r->dospath;
    out->dosbase = r->dosbase;
    out->linked = r->linked;
    out->islink = r->islink && k == parts.size();
    return k;
  }
  return 0;
}

// The parent record and host name of the directory a cached resolution
// ended on: the record of its host path's parent.
static int splitself(dosname *out) {
  const std::string &p = out->self->hostpath;
  int err = 0;
  out->dir = dosdirat(hostparent(p), &err);
  out->host = hostbase(p);
  return out->dir ? 0 : err;
}

// Remembers the directory of the first count components, which the walk
// opened on its way (a last one only named is not opened for this).
static void resolveremember(int drive, const std::vector<std::string> &parts, size_t count,
                            const dosname *n) {
  dosremember(resolvekey(drive, parts, count),
              {n->self, n->dospath, n->dosbase, n->linked, n->islink});
}

// Sets out to the root of drive.
static int resolveroot(int drive, dosname *out) {
  int err = 0;
  dosdirrec *root = dosdirat(dosdrives[drive].root, &err);
  if (!root) return DOSENOPATH;
  out->drive = drive;
  out->dospath = "";
  out->hostpath = dosdrives[drive].root;
  out->dosbase = "";
  out->dir = out->self = root;
  out->host.clear();
  out->exists = out->isdir = true;
  out->statknown = out->linked = out->islink = out->outside = out->aliasform = out->regular = false;
  return 0;
}

int dosresolve(const char *path, dosname *out) {
  int drive = doscurdrive;
  if (path[0] && path[1] == ':') {
    drive = toupper((unsigned char)path[0]) - 'A';
    path += 2;
  }
  if (drive < 0 || drive >= DOSDRIVES || !dosdrives[drive].mapped) return DOSEDRIVE;
  std::vector<std::string> parts = components(dosdrives[drive], path);
  if (int err = resolveroot(drive, out)) return err;
  size_t i = resolvefromcache(drive, parts, out);
  if (i == parts.size() && i > 0) return splitself(out);
  dosdirrec *cur = out->self;
  for (; i < parts.size(); i++) {
    dosstep step;
    const dosdirtable *table;
    int err = stepinto(cur, parts[i], &step, &table);
    bool last = i + 1 == parts.size();
    if (err == DOSENOFILE && last) {
      err = newentry(cur, parts[i], table, step, out);
      if (err == 0) out->dospath += "\\" + out->dosbase;
      out->self = nullptr;
      return err;
    }
    if (err != 0) return err == DOSENOFILE ? DOSENOPATH : err;
    if (!last && !step.isdir) return DOSENOPATH;
    out->dir = cur;
    out->host = step.host;
    out->hostpath = hostjoin(cur->hostpath, step.host);
    out->dosbase = step.dosbase;
    out->dospath += "\\" + step.dosbase;
    out->isdir = step.isdir;
    out->statknown = step.statknown;
    out->linked |= step.link && !step.outside;
    out->islink = step.link;
    out->outside = step.outside;
    out->regular = step.regular;
    out->self = nullptr;
    if (step.statknown) out->st = step.st;
    if (last) break;
    int derr = 0;
    cur = dosdirbelow(cur, step.host, &derr);
    if (!cur) return DOSENOPATH;
    out->self = cur;
    resolveremember(drive, parts, i + 1, out);
  }
  if (out->dospath.empty()) out->dospath = "\\";
  return 0;
}

dosdirrec *dosdirof(dosname *n, int *err) {
  if (n->self) return n->self;
  if (!n->exists || !n->isdir) {
    *err = DOSENOPATH;
    return nullptr;
  }
  n->self = dosdirbelow(n->dir, n->host, err);
  return n->self;
}

bool doshostpath(const std::string &hostpath, std::string *dospath, unsigned drives) {
  std::string path;
  if (hostpathreal(hostpath, &path) != 0) path = hostpath;
  int best = -1;
  for (int i = 0; i < DOSDRIVES; i++) {
    const std::string &root = dosdrives[i].root;
    if (!dosdrives[i].mapped || !(drives >> i & 1) || path.compare(0, root.size(), root) != 0)
      continue;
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
    if (!e || e->pending) return false;
    result += "\\" + std::string(e->dos);
    dir = hostjoin(dir, part);
  }
  if (result.size() == 2) result += "\\";
  *dospath = result;
  return true;
}

void dospathreset() {
  for (dosdrive &d : dosdrives) unmapdrive(d);
  doscurdrive = 2;
  dosshowdotfiles = false;
  probeddir = nullptr;
  dosturnreset();
}
