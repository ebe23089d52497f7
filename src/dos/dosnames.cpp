// 8.3 names of host directory entries. A table is built from readdir
// alone (names and entry types, no stat): the names go into one arena,
// the entries point into it, and the table is kept while the directory's
// modification time stays the same.
#include "dosnames.h"

#include "doserror.h"
#include "dospath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace {

struct cachedtable {
  dosdirtable table;
  struct timespec mtime;  // the directory's modification time when read
  ino_t ino;
  dev_t dev;
  bool stale;
  unsigned long turn;  // the turn it was last known fresh in
  bool changed;        // changed in place since the directory's stat was taken
};

// Host directory → its table. A directory's table is also the memory of
// the aliases shown from it: a rebuild keeps each alias of a name that is
// still there.
std::unordered_map<std::string, cachedtable> tables;

const char *const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3",
                               "COM4", "COM5", "COM6", "COM7", "COM8",   "COM9", "LPT1", "LPT2",
                               "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8", "LPT9"};

bool safechar(unsigned char c) { return (isalnum(c) && c < 0x80) || c == '_' || c == '-'; }

bool isdevice(const char *base, size_t len) {
  for (const char *d : devices)
    if (strlen(d) == len && strncasecmp(base, d, len) == 0) return true;
  return false;
}

std::string upper(std::string s) {
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// Replaces each character outside the safe set by '_' (a UTF-8 sequence
// counts as one character) and drops dots and spaces when asked.
std::string safetext(const std::string &s, bool dropdots) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = s[i];
    if (dropdots && (c == '.' || c == ' ')) continue;
    if (c >= 0xC0) {
      while (i + 1 < s.size() && ((unsigned char)s[i + 1] & 0xC0) == 0x80) i++;
    }
    out += safechar(c) ? (char)toupper(c) : '_';
  }
  return out;
}

// The case form of a name: 0 all lower case, 1 all upper case, 2 mixed.
int caseform(const char *s) {
  bool lower = false, upperc = false;
  for (; *s; s++) {
    lower |= islower((unsigned char)*s) != 0;
    upperc |= isupper((unsigned char)*s) != 0;
  }
  return !upperc ? 0 : !lower ? 1 : 2;
}

// Which of the plain names that differ only in case keeps the plain name:
// the all-upper-case one, which is the DOS name itself (so that the DOS
// name and the exact host name never mean two files), else the
// all-lower-case one, else the byte-wise smallest.
bool beatscase(const char *a, const char *b) {
  static const int rank[3] = {1, 0, 2};  // by caseform: upper, lower, mixed
  int fa = rank[caseform(a)], fb = rank[caseform(b)];
  if (fa != fb) return fa < fb;
  return strcmp(a, b) < 0;
}

std::string formalias(const std::string &base, const std::string &ext, int n) {
  std::string tail = "~" + std::to_string(n);
  std::string name = base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
  return ext.empty() ? name : name + "." + ext;
}

// Stores a DOS name (at most 12 characters) in an entry.
void setdos(dosentry *e, const std::string &dos) {
  size_t n = std::min(dos.size(), sizeof e->dos - 1);
  memcpy(e->dos, dos.data(), n);
  e->dos[n] = 0;
}

// The root of the drive a host directory lies on: the longest mapped root
// that holds it, or "" when none does.
std::string driverootof(const std::string &hostdir) {
  const std::string *best = nullptr;
  for (const dosdrive &d : dosdrives) {
    if (!d.mapped || hostdir.compare(0, d.root.size(), d.root) != 0) continue;
    if (hostdir.size() > d.root.size() && hostdir[d.root.size()] != '/' && d.root != "/") continue;
    if (!best || d.root.size() > best->size()) best = &d.root;
  }
  return best ? *best : "";
}

std::string joinpath(const std::string &dir, const char *name) {
  return dir == "/" ? "/" + std::string(name) : dir + "/" + name;
}

// Reads a directory into the table's arena and entries, unsorted and
// without DOS names. Symbolic links that lead out of the drive (or
// nowhere) are left out: for the program they do not exist. The type of
// an entry comes from readdir; only links and entries of unknown type are
// asked more.
bool readnames(const std::string &hostdir, dosdirtable *table, int *err) {
  DIR *d = opendir(hostdir.c_str());
  if (!d) {
    *err = errno == ENOENT || errno == ENOTDIR ? DOSENOPATH : DOSEACCESS;
    return false;
  }
  std::string root = driverootof(hostdir);
  std::vector<size_t> offsets;
  std::vector<dosentry> &entries = table->entries;
  while (struct dirent *e = readdir(d)) {
    const char *name = e->d_name;
    if (name[0] == '.' && (!dosshowdotfiles || !strcmp(name, ".") || !strcmp(name, ".."))) continue;
    dosentry entry{};
    entry.dotfile = name[0] == '.';
    entry.link = e->d_type == DT_LNK;
    entry.isdir = e->d_type == DT_DIR;
    struct stat st;
    if (e->d_type == DT_UNKNOWN && fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.link = S_ISLNK(st.st_mode);
      entry.isdir = S_ISDIR(st.st_mode);
    }
    if (entry.link) {
      if (root.empty() || !doswithinroot(root, joinpath(hostdir, name))) {
        table->outside.push_back(name);
        continue;
      }
      entry.isdir = fstatat(dirfd(d), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    offsets.push_back(table->arena.size());
    table->arena.insert(table->arena.end(), name, name + strlen(name) + 1);
    entries.push_back(entry);
  }
  closedir(d);
  for (size_t i = 0; i < entries.size(); i++) entries[i].host = table->arena.data() + offsets[i];
  return true;
}

// Gives each entry whose host name is plain its upper-cased name, the
// winner of each case group keeping it. Returns the entries that need an
// alias.
std::vector<dosentry *> plainnames(dosdirtable *table) {
  std::vector<dosentry *> plain, needy;
  for (dosentry &e : table->entries) {
    if (dosplainname(e.host)) {
      setdos(&e, upper(e.host));
      plain.push_back(&e);
    } else {
      needy.push_back(&e);
    }
  }
  std::sort(plain.begin(), plain.end(), [](const dosentry *a, const dosentry *b) {
    int c = strcmp(a->dos, b->dos);
    return c != 0 ? c < 0 : beatscase(a->host, b->host);
  });
  for (size_t i = 1; i < plain.size(); i++)
    if (!strcmp(plain[i]->dos, plain[i - 1]->dos)) needy.push_back(plain[i]);
  return needy;
}

// The host names of a table that look like aliases (they hold '~'), in
// upper case: an alias never equals one of them but its own entry's, so
// that a name typed as the host has it never reaches another file.
std::unordered_set<std::string> hostnamesupper(const dosdirtable *table) {
  std::unordered_set<std::string> names;
  for (const dosentry &e : table->entries)
    if (strchr(e.host, '~')) names.insert(upper(e.host));
  return names;
}

// Gives aliases to the names that need them, in host byte order, keeping
// those the previous table of the directory gave while no host name has
// come to equal them.
void assignaliases(const dosdirtable *table, const dosdirtable *previous,
                   std::vector<dosentry *> &needy) {
  auto byhost = [](const dosentry *a, const dosentry *b) { return strcmp(a->host, b->host) < 0; };
  std::sort(needy.begin(), needy.end(), byhost);
  std::unordered_set<std::string> hosts = hostnamesupper(table);
  // True when alias would equal the host name of another entry than e.
  auto clashes = [&](const dosentry *e, const std::string &alias) {
    return !hosts.empty() && hosts.count(alias) && alias != upper(e->host);
  };
  std::vector<const dosentry *> known;  // the previous table's aliases, by host name
  if (previous)
    for (const dosentry &e : previous->entries)
      if (strchr(e.dos, '~')) known.push_back(&e);
  std::sort(known.begin(), known.end(), byhost);
  // Aliases kept from the previous table. A fresh alias cannot equal another
  // fresh one (the prefix before the last '~' and the number tell them
  // apart), only a kept one.
  std::unordered_set<std::string_view> taken;
  std::vector<dosentry *> fresh;
  auto k = known.begin();
  for (dosentry *e : needy) {
    while (k != known.end() && strcmp((*k)->host, e->host) < 0) ++k;
    if (k != known.end() && !strcmp((*k)->host, e->host) && !taken.count((*k)->dos) &&
        !clashes(e, (*k)->dos)) {
      setdos(e, (*k)->dos);
      taken.insert(e->dos);
    } else {
      fresh.push_back(e);
    }
  }
  // An alias is a prefix of the stem, "~N" and the extension; the prefix
  // is shorter the more digits N has. Per prefix and extension the next
  // number to give is kept, so each alias is found in a step or two.
  std::unordered_map<std::string, int> nextnumber;
  for (dosentry *e : fresh) {
    std::string base, ext, alias;
    dosaliasstem(e->host, &base, &ext);
    for (int n = 1;;) {
      std::string tail = "~" + std::to_string(n);
      int &next = nextnumber[base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + "." + ext];
      if (n < next) {
        n = next;  // its width may differ: the prefix is taken again
        if (std::to_string(n).size() + 1 != tail.size()) continue;
      }
      alias = formalias(base, ext, n);
      next = n + 1;
      if ((taken.empty() || !taken.count(alias)) && !clashes(e, alias)) break;
      n++;
    }
    setdos(e, alias);
  }
}

// Builds the table of a directory; the previous one, if any, keeps its aliases.
bool buildtable(const std::string &hostdir, const dosdirtable *previous, dosdirtable *table,
                int *err) {
  if (!readnames(hostdir, table, err)) return false;
  std::vector<dosentry *> needy = plainnames(table);
  assignaliases(table, previous, needy);
  std::sort(table->entries.begin(), table->entries.end(),
            [](const dosentry &a, const dosentry &b) { return strcmp(a.dos, b.dos) < 0; });
  return true;
}

bool samedir(const cachedtable &c, const struct stat &st) {
  return c.ino == st.st_ino && c.dev == st.st_dev && c.mtime.tv_sec == st.st_mtim.tv_sec &&
         c.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// Whether a kept table is fresh: known to be in this turn, else by the
// directory's stat (known, or asked of the host), which makes it so for
// the rest of the turn. One changed in place in an earlier turn is not.
bool tablefresh(cachedtable &c, const std::string &hostdir, const struct stat *known) {
  if (c.stale) return false;
  if (c.turn == dosturn()) return true;
  if (c.changed) return false;  // what else the host did meanwhile is unknown
  struct stat st;
  if (!known && stat(hostdir.c_str(), &st) != 0) return false;
  if (!samedir(c, known ? *known : st)) return false;
  c.turn = dosturn();
  return true;
}

}  // namespace

bool dosplainname(const char *host) {
  const char *dot = strchr(host, '.');
  size_t len = strlen(host), base = dot ? (size_t)(dot - host) : len;
  size_t ext = dot ? len - base - 1 : 0;
  if (base == 0 || base > 8 || ext > 3 || host[0] == '-') return false;
  if (dot && (ext == 0 || strchr(dot + 1, '.'))) return false;  // "NAME." and two dots
  for (const char *p = host; *p; p++)
    if (p != dot && !safechar((unsigned char)*p)) return false;
  return !isdevice(host, base);
}

bool dosvalidname(const char *name) { return dosplainname(name); }

bool dosaliasform(const char *name) {
  if (!strchr(name, '~')) return false;
  std::string plain = name;
  std::replace(plain.begin(), plain.end(), '~', '_');
  return dosplainname(plain.c_str());
}

void dosaliasstem(const std::string &host, std::string *base, std::string *ext) {
  std::string name = host.substr(std::min(host.find_first_not_of('.'), host.size()));
  size_t dot = name.rfind('.');
  *ext = dot == std::string::npos ? "" : safetext(name.substr(dot + 1), true).substr(0, 3);
  *base = safetext(dot == std::string::npos ? name : name.substr(0, dot), true);
  if (base->empty()) *base = "_";
  if ((*base)[0] == '-') (*base)[0] = '_';
}

const dosdirtable *dosnametable(const std::string &hostdir, int *err, const struct stat *known) {
  auto it = tables.find(hostdir);
  if (it != tables.end() && tablefresh(it->second, hostdir, known)) return &it->second.table;
  struct stat st;
  if (known)
    st = *known;
  else if (stat(hostdir.c_str(), &st) != 0)
    st.st_mode = 0;
  if (!S_ISDIR(st.st_mode)) {
    *err = DOSENOPATH;
    return nullptr;
  }
  cachedtable fresh{};
  if (!buildtable(hostdir, it != tables.end() ? &it->second.table : nullptr, &fresh.table, err))
    return nullptr;
  fresh.mtime = st.st_mtim;
  fresh.ino = st.st_ino;
  fresh.dev = st.st_dev;
  fresh.table.dev = st.st_dev;
  fresh.turn = dosturn();
  cachedtable &c = tables[hostdir];
  c = std::move(fresh);
  return &c.table;
}

const dosdirtable *dosnametablefresh(const std::string &hostdir) {
  auto it = tables.find(hostdir);
  return it != tables.end() && tablefresh(it->second, hostdir, nullptr) ? &it->second.table
                                                                        : nullptr;
}

const dosdirtable *dosnametablekept(const std::string &hostdir) {
  auto it = tables.find(hostdir);
  if (it != tables.end() && !it->second.stale) return &it->second.table;
  int err = 0;
  return dosnametable(hostdir, &err);
}

bool dosnameshidden(const dosdirtable *table, const std::string &host) {
  return std::find(table->outside.begin(), table->outside.end(), host) != table->outside.end();
}

// An exact host name always means its entry. A name that is exactly some
// entry's DOS name is that entry: another entry whose host name it is
// would have it as its DOS name (an all-upper-case plain host name keeps
// its DOS name, and no alias equals another entry's host name). Then a
// host name as given, then the DOS name and the host name without regard
// to case.
const dosentry *doslookup(const dosdirtable *table, const char *name) {
  std::string want = upper(name);
  auto it = std::lower_bound(
      table->entries.begin(), table->entries.end(), want,
      [](const dosentry &e, const std::string &w) { return strcmp(e.dos, w.c_str()) < 0; });
  bool dosmatch = it != table->entries.end() && want == it->dos;
  if (dosmatch && (!strcmp(name, it->dos) || !strcmp(name, it->host))) return &*it;
  if (const dosentry *e = doslookuphost(table, name)) return e;
  if (dosmatch) return &*it;
  for (const dosentry &e : table->entries)
    if (strcasecmp(e.host, name) == 0) return &e;
  return nullptr;
}

// A host name's entry is found by its DOS name when it keeps its own name
// upper-cased (most do), else by going through them all.
const dosentry *doslookuphost(const dosdirtable *table, const std::string &host) {
  std::string dos = upper(host);
  auto it = std::lower_bound(
      table->entries.begin(), table->entries.end(), dos,
      [](const dosentry &e, const std::string &w) { return strcmp(e.dos, w.c_str()) < 0; });
  if (it != table->entries.end() && dos == it->dos && host == it->host) return &*it;
  for (const dosentry &e : table->entries)
    if (host == e.host) return &e;
  return nullptr;
}

// The table of a directory the DOS world changes, or null when none is
// kept. One not known fresh in this turn is read again when next asked
// for; the change still goes into it, so that the new table keeps the
// DOS name an entry was made under.
static cachedtable *changing(const std::string &hostdir) {
  auto it = tables.find(hostdir);
  if (it == tables.end()) return nullptr;
  cachedtable &c = it->second;
  if (c.turn != dosturn()) c.stale = true;
  c.changed = true;
  return &c;
}

void dosnamesupdate(const std::string &hostdir, const std::string &host, bool added, bool isdir,
                    const std::string &dos) {
  cachedtable *c = changing(hostdir);
  if (!c) return;
  std::vector<dosentry> &entries = c->table.entries;
  if (added && doslookuphost(&c->table, host)) {
    // already there: the table was read while the entry was being made
  } else if (added) {
    dosentry e{};
    c->table.added.push_back(host);
    e.host = c->table.added.back().c_str();
    setdos(&e, dos.empty() ? upper(host) : dos);
    e.isdir = isdir;
    auto at = std::lower_bound(
        entries.begin(), entries.end(), e,
        [](const dosentry &a, const dosentry &b) { return strcmp(a.dos, b.dos) < 0; });
    entries.insert(at, e);
  } else if (const dosentry *e = doslookuphost(&c->table, host)) {
    entries.erase(entries.begin() + (e - entries.data()));
  }
}

void dosnamesunchanged(const std::string &hostdir) { changing(hostdir); }

void dosnamesstale(const std::string &hostdir) {
  auto it = tables.find(hostdir);
  if (it != tables.end()) it->second.stale = true;
}

void dosnamesreset() { tables.clear(); }
