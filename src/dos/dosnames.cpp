// 8.3 names of host directory entries. A table is built from readdir
// alone (names and entry types, no stat): the names go into one arena,
// the entries point into it, and the table is kept while the directory's
// modification time stays the same.
#include "dosnames.h"

#include "doserror.h"
#include "dospath.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// A directory whose host size is at least BIGDIRSIZE gets room for its
// table at once, for at most BIGDIRGUESS entries.
constexpr off_t BIGDIRSIZE = 65536;
constexpr size_t BIGDIRGUESS = 1 << 20;

// Host directory → its table. A directory's table is also the memory of
// the aliases shown from it: a rebuild keeps each alias of a name that is
// still there.
std::unordered_map<std::string, cachedtable> tables;

const char *const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3",
                               "COM4", "COM5", "COM6", "COM7", "COM8",   "COM9", "LPT1", "LPT2",
                               "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8", "LPT9"};

// The safe set and its upper case, by ASCII alone (whatever the locale).
bool safechar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

char safeupper(unsigned char c) { return (char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

bool isdevice(const char *base, size_t len) {
  for (const char *d : devices)
    if (strlen(d) == len && strncasecmp(base, d, len) == 0) return true;
  return false;
}

std::string upper(std::string s) {
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// Writes the characters of s[0..len) as an alias has them to out, at
// most max of them: dots and spaces dropped, each character outside the
// safe set '_' (a UTF-8 sequence counts as one character), the rest upper
// case. Returns how many it wrote.
size_t safetext(const char *s, size_t len, char *out, size_t max) {
  size_t n = 0;
  for (size_t i = 0; i < len && n < max; i++) {
    unsigned char c = s[i];
    if (c == '.' || c == ' ') continue;
    if (c >= 0xC0) {
      while (i + 1 < len && ((unsigned char)s[i + 1] & 0xC0) == 0x80) i++;
    }
    out[n++] = safechar(c) ? safeupper(c) : '_';
  }
  return n;
}

// The stem of a host name as an alias uses it: the first six characters
// of the base (the "~N" takes at least two of the eight) and the extension,
// "_" for an empty base and no '-' first.
struct aliasstem {
  char base[6];
  size_t baselen;
  char ext[3];
  size_t extlen;
};

// The stem of host, keeping at most basemax characters of the base in base.
size_t stemof(const char *host, char *base, size_t basemax, char ext[3], size_t *extlen) {
  const char *name = host + strspn(host, ".");  // leading dots stripped
  const char *dot = strrchr(name, '.');
  size_t namelen = strlen(name);
  *extlen = dot ? safetext(dot + 1, namelen - (size_t)(dot + 1 - name), ext, 3) : 0;
  size_t n = safetext(name, dot ? (size_t)(dot - name) : namelen, base, basemax);
  if (n == 0) base[n++] = '_';
  if (base[0] == '-') base[0] = '_';
  return n;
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

// The decimal digits of a positive number.
int digitsof(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) d++;
  return d;
}

// The characters of the stem's base an alias with number n keeps: eight
// less "~N", no more than six.
size_t aliasprefix(const aliasstem &s, int n) {
  return std::min(s.baselen, (size_t)(8 - std::min(digitsof(n) + 1, 7)));
}

// Writes the alias PREFIX~N.EXT of a stem into out (room for 24) and
// returns its length.
size_t formalias(const aliasstem &s, int n, char *out) {
  size_t len = aliasprefix(s, n);
  memcpy(out, s.base, len);
  out[len++] = '~';
  int d = digitsof(n);
  for (int i = d - 1, v = n; i >= 0; i--, v /= 10) out[len + (size_t)i] = (char)('0' + v % 10);
  len += (size_t)d;
  if (s.extlen) {
    out[len++] = '.';
    memcpy(out + len, s.ext, s.extlen);
    len += s.extlen;
  }
  out[len] = 0;
  return len;
}

// The key under which the numbers given to a prefix and extension are
// counted: their characters (7-bit ASCII: the safe set and '_') seven
// bits each at fixed places, the prefix's six first.
uint64_t aliaskey(const aliasstem &s, size_t prefixlen) {
  uint64_t key = 0;
  for (size_t i = 0; i < prefixlen; i++) key |= (uint64_t)(unsigned char)s.base[i] << (7 * i);
  for (size_t i = 0; i < s.extlen; i++) key |= (uint64_t)(unsigned char)s.ext[i] << (7 * (6 + i));
  return key;
}

// Stores a DOS name (at most 12 characters) in an entry, the rest of the
// field zero, so that two names compare by their whole fields.
void setdos(dosentry *e, const char *dos, size_t len) {
  size_t n = std::min(len, sizeof e->dos - 1);
  memset(e->dos, 0, sizeof e->dos);
  memcpy(e->dos, dos, n);
}

// The first eight bytes of a field as one number that orders as strcmp
// orders them.
uint64_t wordof(const char *field) {
  uint64_t w;
  memcpy(&w, field, sizeof w);
  return __builtin_bswap64(w);
}

// The order of two DOS names (strcmp's) in fields setdos filled: 0 equal.
int doscmp(const dosentry &a, const dosentry &b) {
  uint64_t wa = wordof(a.dos), wb = wordof(b.dos);
  if (wa != wb) return wa < wb ? -1 : 1;
  return memcmp(a.dos + 8, b.dos + 8, sizeof a.dos - 8);
}

bool dosless(const dosentry &a, const dosentry &b) { return doscmp(a, b) < 0; }

// The first eight bytes of a host name, zeros after its end, as one number
// that orders as strcmp orders names.
uint64_t hostword(const char *host) {
  uint64_t w = 0;
  for (int i = 0; i < 8 && host[i]; i++) w |= (uint64_t)(unsigned char)host[i] << (56 - 8 * i);
  return w;
}

// Sorts entries by host name. Each is sorted beside its name's first
// bytes, so most comparisons never reach the names themselves.
void sortbyhost(std::vector<dosentry *> &entries) {
  std::vector<std::pair<uint64_t, dosentry *>> keyed;
  keyed.reserve(entries.size());
  for (dosentry *e : entries) keyed.emplace_back(hostword(e->host), e);
  std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
    return a.first != b.first ? a.first < b.first : strcmp(a.second->host, b.second->host) < 0;
  });
  for (size_t i = 0; i < keyed.size(); i++) entries[i] = keyed[i].second;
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
// asked more. dirsize is the directory's size on the host.
bool readnames(const std::string &hostdir, off_t dirsize, dosdirtable *table, int *err) {
  DIR *d = opendir(hostdir.c_str());
  if (!d) {
    *err = errno == ENOENT || errno == ENOTDIR ? DOSENOPATH : DOSEACCESS;
    return false;
  }
  std::string root = driverootof(hostdir);
  std::vector<dosentry> &entries = table->entries;
  // A big directory's size tells about how many entries it has (some 24
  // bytes each on ext4 and xfs, 20 on tmpfs, twice the name on btrfs): room
  // for them at once spares copying the table while it grows, and memory
  // never written costs the host nothing. A guess far too big (a directory
  // that once held many more) is given back below.
  if (dirsize >= BIGDIRSIZE) {
    size_t guess = std::min((size_t)dirsize / 16, BIGDIRGUESS);
    entries.reserve(guess);
    table->arena.reserve(guess * 16);
  }
  while (struct dirent *e = readdir(d)) {
    const char *name = e->d_name;
    if (name[0] == '.' && (!dosshowdotfiles || !strcmp(name, ".") || !strcmp(name, ".."))) continue;
    dosentry entry{};
    entry.dotfile = name[0] == '.';
    entry.link = e->d_type == DT_LNK;
    entry.isdir = e->d_type == DT_DIR;
    entry.regular = e->d_type == DT_REG;
    struct stat st;
    if (e->d_type == DT_UNKNOWN && fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.link = S_ISLNK(st.st_mode);
      entry.isdir = S_ISDIR(st.st_mode);
      entry.regular = S_ISREG(st.st_mode);
    }
    if (entry.link) {
      if (root.empty() || !doswithinroot(root, joinpath(hostdir, name))) {
        table->outside.push_back(name);
        continue;
      }
      entry.isdir = fstatat(dirfd(d), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    table->arena.insert(table->arena.end(), name, name + strlen(name) + 1);
    entries.push_back(entry);
  }
  closedir(d);
  if (entries.capacity() > 2 * entries.size() + 4096) {
    entries.shrink_to_fit();
    table->arena.shrink_to_fit();
  }
  const char *host = table->arena.data();  // the names lie in the arena in the entries' order
  for (dosentry &e : entries) {
    e.host = host;
    host += strlen(host) + 1;
  }
  return true;
}

// Gives each entry whose host name is plain its upper-cased name, the
// winner of each case group keeping it, and orders the table: the entries
// without a plain name first (*firstplain is the first of the rest), the
// rest sorted by DOS name. Returns the entries that need an alias: those
// first ones, then the losers of the case groups (*grouped is their count).
std::vector<dosentry *> plainnames(dosdirtable *table, size_t *firstplain, size_t *grouped) {
  std::vector<dosentry> &all = table->entries;
  for (dosentry &e : all) {
    if (!dosplainname(e.host)) continue;
    char dos[13];
    size_t n = strlen(e.host);  // a plain name has at most 12 characters
    for (size_t i = 0; i < n; i++) dos[i] = safeupper((unsigned char)e.host[i]);
    setdos(&e, dos, n);
  }
  auto first = std::partition(all.begin(), all.end(), [](const dosentry &e) { return !e.dos[0]; });
  std::sort(first, all.end(), [](const dosentry &a, const dosentry &b) {
    int c = doscmp(a, b);
    return c != 0 ? c < 0 : beatscase(a.host, b.host);
  });
  std::vector<dosentry *> needy;
  needy.reserve((size_t)(first - all.begin()));
  for (auto e = all.begin(); e != first; ++e) needy.push_back(&*e);
  for (auto e = first; e != all.end() && e + 1 != all.end(); ++e)
    if (doscmp(*e, *(e + 1)) == 0) needy.push_back(&*(e + 1));
  *firstplain = (size_t)(first - all.begin());
  *grouped = needy.size() - *firstplain;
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
  sortbyhost(needy);
  std::unordered_set<std::string> hosts = hostnamesupper(table);
  // True when alias would equal the host name of another entry than e.
  auto clashes = [&](const dosentry *e, std::string_view alias) {
    return !hosts.empty() && hosts.count(std::string(alias)) && alias != upper(e->host);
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
  size_t fresh = 0;  // the entries left without an alias move to the front of needy
  auto k = known.begin();
  for (size_t i = 0; i < needy.size(); i++) {
    dosentry *e = needy[i];
    while (k != known.end() && strcmp((*k)->host, e->host) < 0) ++k;
    if (k != known.end() && !strcmp((*k)->host, e->host) && !taken.count((*k)->dos) &&
        !clashes(e, (*k)->dos)) {
      setdos(e, (*k)->dos, strlen((*k)->dos));
      taken.insert(e->dos);
    } else {
      needy[fresh++] = e;
    }
  }
  needy.resize(fresh);
  // An alias is a prefix of the stem, "~N" and the extension; the prefix
  // is shorter the more digits N has. Per prefix and extension the next
  // number to give is kept, so each alias is found in a step or two.
  std::unordered_map<uint64_t, int> nextnumber;
  for (dosentry *e : needy) {
    aliasstem stem;
    stem.baselen = stemof(e->host, stem.base, sizeof stem.base, stem.ext, &stem.extlen);
    char alias[24];
    size_t len = 0;
    for (int n = 1;;) {
      int width = digitsof(n);
      int &next = nextnumber[aliaskey(stem, aliasprefix(stem, n))];
      if (n < next) {
        n = next;  // its width may differ: the prefix is taken again
        if (digitsof(n) != width) continue;
      }
      len = formalias(stem, n, alias);
      next = n + 1;
      std::string_view name(alias, len);
      if ((taken.empty() || !taken.count(name)) && !clashes(e, name)) break;
      n++;
    }
    setdos(e, alias, len);
  }
}

// Builds the table of a directory; the previous one, if any, keeps its aliases.
bool buildtable(const std::string &hostdir, off_t dirsize, const dosdirtable *previous,
                dosdirtable *table, int *err) {
  if (!readnames(hostdir, dirsize, table, err)) return false;
  size_t firstplain, grouped;
  std::vector<dosentry *> needy = plainnames(table, &firstplain, &grouped);
  assignaliases(table, previous, needy);
  std::vector<dosentry> &all = table->entries;
  auto plain = all.begin() + (long)firstplain;
  if (grouped > 0) {  // aliases among the sorted plain names: rare
    std::sort(all.begin(), all.end(), dosless);
  } else if (plain != all.begin()) {  // the aliases sorted, then merged with the plain names
    std::sort(all.begin(), plain, dosless);
    std::inplace_merge(all.begin(), plain, all.end(), dosless);
  }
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
  std::string b(host.size() + 1, 0);
  char e[3];
  size_t extlen;
  b.resize(stemof(host.c_str(), b.data(), b.size(), e, &extlen));
  *base = std::move(b);
  ext->assign(e, extlen);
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
  if (!buildtable(hostdir, st.st_size, it != tables.end() ? &it->second.table : nullptr,
                  &fresh.table, err))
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
  // A plain name's host names in any case form one case group, which holds
  // the DOS name: none is here.
  if (dosplainname(name)) return nullptr;
  for (const dosentry &e : table->entries)
    if (strcasecmp(e.host, name) == 0) return &e;
  return nullptr;
}

// A host name's entry is found by its DOS name when it keeps its own name
// upper-cased (most do), else by going through them all. A plain host name
// without an entry of its upper-cased DOS name is in no case group: none
// is here.
const dosentry *doslookuphost(const dosdirtable *table, const std::string &host) {
  std::string dos = upper(host);
  auto it = std::lower_bound(
      table->entries.begin(), table->entries.end(), dos,
      [](const dosentry &e, const std::string &w) { return strcmp(e.dos, w.c_str()) < 0; });
  bool dosmatch = it != table->entries.end() && dos == it->dos;
  if (dosmatch && host == it->host) return &*it;
  if (!dosmatch && dosplainname(host.c_str())) return nullptr;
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
    std::string name = dos.empty() ? upper(host) : dos;
    setdos(&e, name.data(), name.size());
    e.isdir = isdir;
    e.regular = !isdir;  // the DOS world makes files and directories only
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
