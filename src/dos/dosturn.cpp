// The records of host directories and how long what they hold is
// trusted: the turn, descriptors opened beneath a drive's root (the least
// used closed beyond a budget), name tables read and kept, resolved paths.
#include "dosturn.h"

#include "dosahead.h"
#include "doserror.h"
#include "dospath.h"
#include "pc/machine.h"
#include "hostpath.h"

#include <cerrno>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

namespace {

unsigned long turn = 1;       // the program's current turn
unsigned long turninput = 0;  // the machine's input count when it began
unsigned long uses = 0;       // records asked for so far

// Host path → its record. Ordered, so that the directories below one
// are a range; records stay put (others point at them) until a reset.
std::map<std::string, dosdirrec> dirs;

// Records with an open descriptor, the most recently used first. Beyond
// DIRFDSMAX the least used are closed, but never one asked for within the
// last DIRFDKEEP uses (a service may hold it meanwhile).
std::list<dosdirrec *> openrecs;
std::unordered_map<const dosdirrec *, std::list<dosdirrec *>::iterator> openat;
constexpr size_t DIRFDSMAX = 256;
constexpr unsigned long DIRFDKEEP = 64;

// A directory whose host size is at least BIGDIRSIZE gets room for its
// table at once, for at most BIGDIRGUESS entries.
constexpr uint64_t BIGDIRSIZE = 65536;
constexpr size_t BIGDIRGUESS = 1 << 20;

std::unordered_map<std::string, dosresolveddir> resolved;
constexpr size_t RESOLVEDMAX = 4096;  // entries kept; beyond, the table starts afresh

int doserr(int e) {
  switch (e) {
  case ENOENT:
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP:
  case EXDEV: return DOSENOPATH;
  case EMFILE:
  case ENFILE: return DOSENOHANDLES;
  default: return DOSEACCESS;
  }
}

void closefd(dosdirrec *d) {
  if (d->ref.fd < 0) return;
  hostclose(d->ref.fd);
  d->ref.fd = -1;
  auto it = openat.find(d);
  if (it != openat.end()) {
    openrecs.erase(it->second);
    openat.erase(it);
  }
}

// Marks d used now, its descriptor the most recently used.
void touch(dosdirrec *d) {
  d->used = ++uses;
  if (d->ref.fd < 0) return;
  auto it = openat.find(d);
  if (it == openat.end()) {
    openrecs.push_front(d);
    openat[d] = openrecs.begin();
  } else if (it->second != openrecs.begin()) {
    openrecs.splice(openrecs.begin(), openrecs, it->second);  // the same node, moved
  }
}

// Closes the least used descriptors beyond the budget.
void trim() {
  while (openrecs.size() > DIRFDSMAX) {
    dosdirrec *last = openrecs.back();
    if (last->used + DIRFDKEEP > uses) return;
    closefd(last);
    last->checked = 0;  // opened and compared again when next asked for
  }
}

// Takes a freshly opened descriptor of the directory d's path leads to,
// and its stat: its identity and modification time; another directory than
// before makes the table stale.
int adopt(dosdirrec *d, int fd, const hostinfo &st) {
  if (st.type != HOSTDIR) {
    hostclose(fd);
    return ENOTDIR;
  }
  if (d->table && (st.dev != d->dev || st.ino != d->ino)) d->stale = true;
  closefd(d);
  d->ref.fd = fd;
  d->dev = st.dev;
  d->ino = st.ino;
  d->mtime = st.mtime;
  d->mtimens = st.mtimens;
  d->nlink = st.nlink;
  d->size = st.size;
  d->checked = dosturn();
  touch(d);
  trim();
  return 0;
}

// The drive a host path lies on: the longest mapped root that holds it.
int driveof(const std::string &hostpath) {
  int best = -1;
  for (int i = 0; i < DOSDRIVES; i++) {
    const dosdrive &d = dosdrives[i];
    if (!d.mapped || d.rootfd < 0 || hostpath.compare(0, d.root.size(), d.root) != 0) continue;
    if (hostpath.size() > d.root.size() && hostpath[d.root.size()] != '/' && d.root != "/")
      continue;
    if (best < 0 || d.root.size() > dosdrives[best].root.size()) best = i;
  }
  return best;
}

// Reads a directory's listing into a new table: names and kinds from the
// listing alone, a link asked where it leads (one that leads out of the
// drive or nowhere is listed as the link itself), an entry of unknown kind
// asked what it is.
int readtable(dosdirrec *d, dosdirtable *t) {
  uint64_t size = d->size;  // as found when the record was checked in this turn
  hostinfo st;
  if (d->checked != dosturn() && hoststat(d->ref, "", false, &st) == 0) size = st.size;
  // A big directory's size tells about how many entries it has (some 24
  // bytes each on ext4 and xfs, 20 on tmpfs, twice the name on btrfs): room
  // for them at once spares copying the table while it grows, and memory
  // never written costs the host nothing. A guess far too big is given
  // back below.
  if (size >= BIGDIRSIZE) {
    size_t guess = std::min((size_t)size / 16, BIGDIRGUESS);
    t->entries.reserve(guess);
    t->arena.reserve(guess * 16);
  }
  int e = hostlist(d->ref, [&](const hostlistentry &l) {
    if (l.name[0] == '.' && !dosshowdotfiles) return;
    dosentry entry{};
    entry.slot = (uint32_t)t->entries.size();
    entry.dotfile = l.name[0] == '.';
    entry.inotag = dosinotag(l.ino);
    int type = l.type;
    hostinfo info;
    if (type == HOSTUNKNOWN)
      type = hoststat(d->ref, l.name, false, &info) == 0 ? info.type : HOSTOTHER;
    entry.link = type == HOSTLINK;
    entry.isdir = type == HOSTDIR;
    entry.regular = type == HOSTFILE;
    if (entry.link) {
      entry.outside = hoststat(d->ref, l.name, true, &info) != 0;
      entry.isdir = !entry.outside && info.type == HOSTDIR;
    }
    t->arena.insert(t->arena.end(), l.name, l.name + strlen(l.name) + 1);
    t->entries.push_back(entry);
  });
  if (e) return e;
  if (t->entries.capacity() > 2 * t->entries.size() + 4096) {
    t->entries.shrink_to_fit();
    t->arena.shrink_to_fit();
  }
  const char *host = t->arena.data();  // the names lie in the arena in the entries' order
  for (dosentry &en : t->entries) {
    en.host = host;
    host += strlen(host) + 1;
  }
  return 0;
}

// Whether a record's table is fresh: known to be in this turn, else by the
// directory's modification time as the record's check in this turn found
// it. One changed in place in an earlier turn is not.
bool tablefresh(dosdirrec *d) {
  if (!d->table || d->stale) return false;
  if (d->tableturn == dosturn()) return true;
  if (d->changed || d->checked != dosturn()) return false;
  if (d->mtime != d->tablemtime || d->mtimens != d->tablemtimens) return false;
  d->tableturn = dosturn();
  return true;
}

}  // namespace

unsigned long dosturn() {
  if (pcinputgen != turninput) {
    turninput = pcinputgen;
    turn++;
  }
  return turn;
}

void dosnewturn() { turn++; }

dosdirrec *dosdirat(const std::string &hostpath, int *err) {
  auto it = dirs.find(hostpath);
  dosdirrec *d;
  if (it == dirs.end()) {
    int drive = driveof(hostpath);
    if (drive < 0) {
      *err = DOSENOPATH;
      return nullptr;
    }
    d = &dirs[hostpath];
    d->hostpath = hostpath;
    d->ref.root = dosdrives[drive].rootfd;
    d->ref.path = hostpath;
    const std::string &root = dosdrives[drive].root;
    d->ref.rel =
        hostpath.size() > root.size() ? hostpath.substr(root == "/" ? 1 : root.size() + 1) : "";
  } else {
    d = &it->second;
  }
  if (d->checked == dosturn() && d->ref.fd >= 0) {
    touch(d);
    return d;
  }
  int fd;
  hostinfo st;
  int e = hostreopen(d->ref, false, &fd);
  if (!e) {
    hostdirref probe = d->ref;
    probe.fd = fd;
    e = hoststat(probe, "", false, &st);
    if (e) hostclose(fd);
  }
  if (!e) e = adopt(d, fd, st);
  if (e) {
    closefd(d);
    d->checked = 0;
    *err = doserr(e);
    return nullptr;
  }
  return d;
}

dosdirrec *dosdirbelow(dosdirrec *parent, const std::string &host, int *err) {
  std::string path = hostjoin(parent->hostpath, host);
  auto it = dirs.find(path);
  if (it != dirs.end() && it->second.checked == dosturn() && it->second.ref.fd >= 0) {
    touch(&it->second);
    return &it->second;
  }
  if (parent->ref.fd < 0 && !dosdirat(parent->hostpath, err)) return nullptr;
  dosdirrec *d = &dirs[path];
  if (d->hostpath.empty()) {
    d->hostpath = path;
    d->ref.root = parent->ref.root;
    d->ref.path = path;
    d->ref.rel = parent->ref.rel.empty() ? host : parent->ref.rel + "/" + host;
  }
  int fd;
  bool linked = false;
  hostinfo st;
  int e = hostsubdir(parent->ref, host.c_str(), &fd, &linked, &st);
  if (!e) e = adopt(d, fd, st);
  if (e) {
    closefd(d);
    d->checked = 0;
    *err = doserr(e);
    return nullptr;
  }
  d->linked = linked;
  return d;
}

dosdirtable *dosdirnames(dosdirrec *d, int *err, bool ahead) {
  if (tablefresh(d)) {
    if (ahead) dosaheadstart(d->table.get(), d->ref);
    return d->table.get();
  }
  if (d->checked != dosturn() && !dosdirat(d->hostpath, err)) return nullptr;
  auto fresh = std::make_unique<dosdirtable>();
  if (int e = readtable(d, fresh.get())) {
    *err = doserr(e);
    return nullptr;
  }
  if (ahead) dosaheadstart(fresh.get(), d->ref);  // while the names are made
  dosnamesbuild(fresh.get(), d->table.get());
  d->table = std::move(fresh);
  d->tablemtime = d->mtime;
  d->tablemtimens = d->mtimens;
  d->tableturn = dosturn();
  d->stale = d->changed = false;
  return d->table.get();
}

dosdirtable *dosdirnamesfresh(dosdirrec *d) { return tablefresh(d) ? d->table.get() : nullptr; }

const dosdirtable *dosnametable(const std::string &hostpath, int *err) {
  dosdirrec *d = dosdirat(hostpath, err);
  return d ? dosdirnames(d, err) : nullptr;
}

void dosforget(const std::string &hostpath, bool below) {
  for (const std::string &p : {hostparent(hostpath), hostpath}) {
    auto it = dirs.find(p);
    if (it != dirs.end()) {
      it->second.stale = true;
      it->second.checked = 0;
    }
  }
  resolved.clear();
  if (!below) return;
  auto it = dirs.find(hostpath);
  if (it == dirs.end()) it = dirs.lower_bound(hostpath + "/");
  for (; it != dirs.end(); ++it) {
    const std::string &p = it->first;
    if (p != hostpath && p.compare(0, hostpath.size() + 1, hostpath + "/") != 0) break;
    it->second.stale = true;
    it->second.checked = 0;
    closefd(&it->second);
  }
  dosnewturn();
}

void dosforgetall() {
  for (auto &[path, d] : dirs) {
    d.stale = true;
    d.checked = 0;
  }
  resolved.clear();
  dosnewturn();
}

// A table known fresh in this turn changes in place, without asking the
// host; the host's word on the directory is then unknown, so it is read
// again in a later turn. Any other table is read again when next asked
// for, and the change still goes into it, so that the new table keeps the
// DOS name an entry was made under.
void dosnoteentry(dosdirrec *d, const std::string &host, bool added, bool isdir,
                  const std::string &dos) {
  if (!d || !d->table) return;
  if (d->tableturn != dosturn()) d->stale = true;
  d->changed = true;
  dosnamesupdate(d->table.get(), host, added, isdir, dos);
}

void dosnoteunchanged(dosdirrec *d) {
  if (!d || !d->table) return;
  if (d->tableturn != dosturn()) d->stale = true;
  d->changed = true;
}

const dosresolveddir *dosrecall(const std::string &key) {
  auto it = resolved.find(key);
  if (it == resolved.end()) return nullptr;
  int err = 0;
  dosdirrec *d = it->second.dir;
  if (d->checked == dosturn() && d->ref.fd >= 0) {
    touch(d);
    return &it->second;
  }
  uint64_t dev = d->dev, ino = d->ino;
  if (!dosdirat(d->hostpath, &err) || d->dev != dev || d->ino != ino) {
    resolved.erase(it);
    return nullptr;
  }
  return &it->second;
}

void dosremember(const std::string &key, const dosresolveddir &r) {
  if (resolved.size() >= RESOLVEDMAX) resolved.clear();
  resolved[key] = r;
}

void dosturnreset() {
  for (auto &[path, d] : dirs) closefd(&d);
  dirs.clear();
  openrecs.clear();
  openat.clear();
  resolved.clear();
  turn++;
}
