// 8.3 names of host directory entries: the names of a listing (in one
// arena, the entries pointing into it) get their DOS names and are sorted
// by them. A rebuild keeps the names the previous table gave its files.
#include "dosnames.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

static_assert(sizeof(dosentry) == 32);  // a table may hold millions

namespace {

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
  if (len < 3 || len > 6 || !strchr("ACLNPacnlp", base[0])) return false;  // most names, at once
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

// The previous table's entries, by host name, for a rebuild: what each
// file was called before.
struct previousnames {
  std::vector<const dosentry *> byhost;

  explicit previousnames(const dosdirtable *previous) {
    if (!previous) return;
    byhost.reserve(previous->entries.size());
    for (const dosentry &e : previous->entries) byhost.push_back(&e);
    std::sort(byhost.begin(), byhost.end(),
              [](const dosentry *a, const dosentry *b) { return strcmp(a->host, b->host) < 0; });
  }

  // The previous entry of the same file as e: the same host name and, where
  // both listings told it, the same inode. A newcomer under an old name is
  // another file and inherits nothing.
  const dosentry *of(const dosentry &e) const {
    if (byhost.empty()) return nullptr;
    auto it =
        std::lower_bound(byhost.begin(), byhost.end(), e.host,
                         [](const dosentry *p, const char *h) { return strcmp(p->host, h) < 0; });
    if (it == byhost.end() || strcmp((*it)->host, e.host) != 0) return nullptr;
    if ((*it)->inotag && e.inotag && (*it)->inotag != e.inotag) return nullptr;
    return *it;
  }
};

// Gives each entry whose host name is plain its upper-cased name, the
// winner of each case group keeping it (the one shown under it before,
// else by beatscase), and orders the table: the entries without a plain
// name first (*firstplain is the first of the rest), the rest sorted by
// DOS name. A plain name shown under an alias before keeps its alias: it
// counts as needing one. Returns the entries that need an alias: those
// first ones, then the losers of the case groups (*grouped is their
// count).
std::vector<dosentry *> plainnames(dosdirtable *table, const previousnames &before,
                                   size_t *firstplain, size_t *grouped) {
  std::vector<dosentry> &all = table->entries;
  for (dosentry &e : all) {
    if (!dosplainname(e.host)) continue;
    char dos[13];
    size_t n = strlen(e.host);  // a plain name has at most 12 characters
    for (size_t i = 0; i < n; i++) dos[i] = safeupper((unsigned char)e.host[i]);
    dos[n] = 0;
    const dosentry *was = before.of(e);
    if (was && was->shown && strcmp(was->dos, dos) != 0) {  // shown under an alias: keeps it
      table->plainaliased = true;
      continue;
    }
    setdos(&e, dos, n);
    e.shown = was && was->shown;
  }
  auto first = std::partition(all.begin(), all.end(), [](const dosentry &e) { return !e.dos[0]; });
  std::sort(first, all.end(), [](const dosentry &a, const dosentry &b) {
    int c = doscmp(a, b);
    if (c != 0) return c < 0;
    if (a.shown != b.shown) return a.shown;
    return beatscase(a.host, b.host);
  });
  std::vector<dosentry *> needy;
  needy.reserve((size_t)(first - all.begin()));
  for (auto e = all.begin(); e != first; ++e) needy.push_back(&*e);
  for (auto e = first; e != all.end() && e + 1 != all.end(); ++e) {
    if (doscmp(*e, *(e + 1)) != 0) continue;
    (e + 1)->shown = false;  // the name is the winner's
    needy.push_back(&*(e + 1));
  }
  *firstplain = (size_t)(first - all.begin());
  *grouped = needy.size() - *firstplain;
  return needy;
}

// The host names of a table that look like aliases (they hold '~'), in
// upper case, with how many entries have each: an alias never equals one
// of them but its own entry's, so that a name typed as the host has it
// never reaches another file.
std::unordered_map<std::string, int> hostnamesupper(const dosdirtable *table) {
  std::unordered_map<std::string, int> names;
  for (const dosentry &e : table->entries)
    if (strchr(e.host, '~')) names[upper(e.host)]++;
  return names;
}

// The next alias of a stem: PREFIX~N.EXT with the smallest N from *n on
// that taken() refuses not. Per prefix and extension the next number to
// give is kept in nextnumber, so each alias is found in a step or two.
size_t nextalias(const aliasstem &stem, std::unordered_map<uint64_t, int> &nextnumber,
                 const std::function<bool(std::string_view)> &taken, char *alias) {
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
    if (!taken(std::string_view(alias, len))) return len;
    n++;
  }
}

// Gives aliases to the names that need them, in host byte order, keeping
// those the previous table gave the same files: a shown one in any case
// (what was listed wins over a host name that came to equal it since),
// another while no host name equals it.
void assignaliases(const dosdirtable *table, const previousnames &before,
                   std::vector<dosentry *> &needy) {
  sortbyhost(needy);
  std::unordered_map<std::string, int> hosts = hostnamesupper(table);
  // True when alias would equal the host name of another entry than e.
  auto clashes = [&](const dosentry *e, std::string_view alias) {
    if (hosts.empty()) return false;
    auto it = hosts.find(std::string(alias));
    return it != hosts.end() && it->second > (alias == upper(e->host) ? 1 : 0);
  };
  // Aliases kept from the previous table. A fresh alias cannot equal another
  // fresh one (the prefix before the last '~' and the number tell them
  // apart), only a kept one.
  std::unordered_set<std::string_view> taken;
  size_t fresh = 0;  // the entries left without an alias move to the front of needy
  for (size_t i = 0; i < needy.size(); i++) {
    dosentry *e = needy[i];
    const dosentry *was = before.of(*e);
    if (was && strchr(was->dos, '~') && !taken.count(was->dos) &&
        (was->shown || !clashes(e, was->dos))) {
      setdos(e, was->dos, strlen(was->dos));
      e->shown = was->shown;
      taken.insert(e->dos);
    } else {
      e->shown = false;
      needy[fresh++] = e;
    }
  }
  needy.resize(fresh);
  std::unordered_map<uint64_t, int> nextnumber;
  for (dosentry *e : needy) {
    aliasstem stem;
    stem.baselen = stemof(e->host, stem.base, sizeof stem.base, stem.ext, &stem.extlen);
    char alias[24];
    size_t len = nextalias(
        stem, nextnumber,
        [&](std::string_view name) {
          return (!taken.empty() && taken.count(name)) || clashes(e, name);
        },
        alias);
    setdos(e, alias, len);
  }
}

// The entry whose DOS name is exactly dos, or null.
const dosentry *findexact(const dosdirtable *table, const std::string &dos) {
  auto it = std::lower_bound(
      table->entries.begin(), table->entries.end(), dos,
      [](const dosentry &e, const std::string &w) { return strcmp(e.dos, w.c_str()) < 0; });
  return it != table->entries.end() && dos == it->dos ? &*it : nullptr;
}

// Puts an entry into a table at its place by DOS name.
void insertsorted(dosdirtable *table, const dosentry &e) {
  std::vector<dosentry> &entries = table->entries;
  auto at = std::lower_bound(entries.begin(), entries.end(), e,
                             [](const dosentry &a, const dosentry &b) { return doscmp(a, b) < 0; });
  entries.insert(at, e);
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

// A name that is exactly some entry's DOS name is that entry: it is what
// was listed, and no alias equals another entry's host name. Then a host
// name as given, then the DOS name and the host name without regard to
// case.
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
  // the DOS name (unless one of them keeps an alias it was shown under):
  // none is here.
  if (dosplainname(name) && !table->plainaliased) return nullptr;
  for (const dosentry &e : table->entries)
    if (strcasecmp(e.host, name) == 0) return &e;
  return nullptr;
}

// A host name's entry is found by its DOS name when it keeps its own name
// upper-cased (most do), else by going through them all. A plain host name
// without an entry of its upper-cased DOS name is in no case group: none
// is here (unless a plain name keeps an alias it was shown under).
const dosentry *doslookuphost(const dosdirtable *table, const std::string &host) {
  std::string dos = upper(host);
  auto it = std::lower_bound(
      table->entries.begin(), table->entries.end(), dos,
      [](const dosentry &e, const std::string &w) { return strcmp(e.dos, w.c_str()) < 0; });
  bool dosmatch = it != table->entries.end() && dos == it->dos;
  if (dosmatch && host == it->host) return &*it;
  if (!dosmatch && !table->plainaliased && dosplainname(host.c_str())) return nullptr;
  for (const dosentry &e : table->entries)
    if (host == e.host) return &e;
  return nullptr;
}

void (*dosnamesreleased)(const dosdirtable *table);

dosdirtable::~dosdirtable() {
  if (dosnamesreleased) dosnamesreleased(this);
}

void dosnamesbuild(dosdirtable *table, const dosdirtable *previous) {
  previousnames before(previous);
  table->plainaliased = false;
  size_t firstplain, grouped;
  std::vector<dosentry *> needy = plainnames(table, before, &firstplain, &grouped);
  assignaliases(table, before, needy);
  std::vector<dosentry> &all = table->entries;
  auto plain = all.begin() + (long)firstplain;
  if (grouped > 0) {  // aliases among the sorted plain names: rare
    std::sort(all.begin(), all.end(), dosless);
  } else if (plain != all.begin()) {  // the aliases sorted, then merged with the plain names
    std::sort(all.begin(), plain, dosless);
    std::inplace_merge(all.begin(), plain, all.end(), dosless);
  }
}

void dosnamesupdate(dosdirtable *table, const std::string &host, bool added, bool isdir,
                    const std::string &dos) {
  std::vector<dosentry> &entries = table->entries;
  const dosentry *there = doslookuphost(table, host);
  if (added && there && there->pending) {  // made under the name kept for it
    dosentry *e = &entries[(size_t)(there - entries.data())];
    e->pending = false;
    e->isdir = isdir;
    e->regular = !isdir;
    e->shown = true;
  } else if (added && there) {
    // already there: the table was read while the entry was being made
  } else if (added) {
    dosentry e{};
    table->added.push_back(host);
    e.host = table->added.back().c_str();
    std::string name = dos.empty() ? upper(host) : dos;
    setdos(&e, name.data(), name.size());
    table->plainaliased |= dosplainname(host.c_str()) && name != upper(host);
    e.isdir = isdir;
    e.regular = !isdir;  // the DOS world makes files and directories only
    e.shown = true;      // the name it was made under stays with it
    insertsorted(table, e);
  } else if (there) {
    entries.erase(entries.begin() + (there - entries.data()));
  }
}

std::string dosnamesreserve(dosdirtable *table, const std::string &host) {
  if (const dosentry *e = doslookuphost(table, host)) return e->dos;
  dosentry e{};
  e.pending = true;
  std::string plain = upper(host);
  if (dosplainname(host.c_str()) && !findexact(table, plain)) {
    setdos(&e, plain.data(), plain.size());
  } else {
    table->plainaliased |= dosplainname(host.c_str());
    std::unordered_map<std::string, int> hosts = hostnamesupper(table);
    aliasstem stem;
    stem.baselen = stemof(host.c_str(), stem.base, sizeof stem.base, stem.ext, &stem.extlen);
    std::unordered_map<uint64_t, int> nextnumber;
    char alias[24];
    size_t len = nextalias(
        stem, nextnumber,
        [&](std::string_view name) {
          std::string n(name);
          return findexact(table, n) || hosts.count(n);
        },
        alias);
    setdos(&e, alias, len);
  }
  table->added.push_back(host);
  e.host = table->added.back().c_str();
  insertsorted(table, e);
  return e.dos;
}
