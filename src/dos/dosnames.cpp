// 8.3 names of host directory entries.
#include "dosnames.h"

#include "doserror.h"
#include "dospath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace {

struct cachedtable {
  dosdirtable table;
  struct timespec mtime;  // the directory's modification time when read
  ino_t ino;
  dev_t dev;
  bool stale;
};

std::unordered_map<std::string, cachedtable> tables;  // host directory → its table
// Aliases given so far: host directory → (host name → alias). Kept for the run.
std::unordered_map<std::string, std::map<std::string, std::string>> aliases;

const char *const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3",
                               "COM4", "COM5", "COM6", "COM7", "COM8",   "COM9", "LPT1", "LPT2",
                               "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8", "LPT9"};

bool safechar(unsigned char c) { return isalnum(c) && c < 0x80 ? true : c == '_' || c == '-'; }

bool isdevice(const std::string &base) {
  for (const char *d : devices)
    if (strcasecmp(base.c_str(), d) == 0) return true;
  return false;
}

std::string upper(std::string s) {
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// Splits a name at its only dot; false when it has more than one.
bool splitname(const std::string &name, std::string *base, std::string *ext) {
  size_t dot = name.find('.');
  if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) return false;
  *base = name.substr(0, dot);
  *ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return true;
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

// Which of the plain names that differ only in case keeps the plain name.
bool beatscase(const std::string &a, const std::string &b) {
  auto lower = [](const std::string &s) { return std::none_of(s.begin(), s.end(), ::isupper); };
  auto allupper = [](const std::string &s) { return std::none_of(s.begin(), s.end(), ::islower); };
  if (lower(a) != lower(b)) return lower(a);
  if (allupper(a) != allupper(b)) return allupper(a);
  return a < b;
}

std::string formalias(const std::string &base, const std::string &ext, int n) {
  std::string tail = "~" + std::to_string(n);
  std::string name = base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
  return ext.empty() ? name : name + "." + ext;
}

// Gives aliases to the names that need them, in host byte order, keeping
// the aliases this run has already shown.
void assignaliases(const std::string &hostdir, const std::vector<std::string> &needy,
                   std::set<std::string> &taken, std::vector<dosentry> &entries) {
  auto &known = aliases[hostdir];
  std::vector<std::string> fresh;
  for (const std::string &host : needy) {
    auto it = known.find(host);
    if (it != known.end() && !taken.count(it->second)) {
      taken.insert(it->second);
      entries.push_back({host, {}, host[0] == '.', false});
      snprintf(entries.back().dos, sizeof entries.back().dos, "%s", it->second.c_str());
    } else {
      fresh.push_back(host);
    }
  }
  std::map<std::string, int> nextnumber;  // per stem: every smaller number is taken
  for (const std::string &host : fresh) {
    std::string base, ext;
    dosaliasstem(host, &base, &ext);
    int &n = nextnumber[base.substr(0, 6) + "." + ext];  // the part every alias keeps
    std::string alias;
    do {
      alias = formalias(base, ext, ++n);
    } while (taken.count(alias));
    taken.insert(alias);
    known[host] = alias;
    entries.push_back({host, {}, host[0] == '.', false});
    snprintf(entries.back().dos, sizeof entries.back().dos, "%s", alias.c_str());
  }
}

// Builds the table from the directory's host names.
void buildtable(const std::string &hostdir, std::vector<std::string> names, dosdirtable *table) {
  std::sort(names.begin(), names.end());     // host byte order
  std::map<std::string, std::string> plain;  // DOS name → the host name keeping it
  std::vector<std::string> needy;
  for (const std::string &host : names) {
    if (!dosplainname(host)) {
      needy.push_back(host);
      continue;
    }
    std::string dos = upper(host);
    auto it = plain.find(dos);
    if (it == plain.end()) {
      plain[dos] = host;
    } else if (beatscase(host, it->second)) {
      needy.push_back(it->second);
      it->second = host;
    } else {
      needy.push_back(host);
    }
  }
  std::sort(needy.begin(), needy.end());
  table->entries.clear();
  std::set<std::string> taken;
  for (auto &[dos, host] : plain) {
    taken.insert(dos);
    table->entries.push_back({host, {}, false, false});
    snprintf(table->entries.back().dos, sizeof table->entries.back().dos, "%s", dos.c_str());
  }
  assignaliases(hostdir, needy, taken, table->entries);
  std::sort(table->entries.begin(), table->entries.end(),
            [](const dosentry &a, const dosentry &b) { return strcmp(a.dos, b.dos) < 0; });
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

// Reads the host names of a directory; false with *err set on failure.
// Symbolic links that lead out of the drive are left out: for the program
// they do not exist. The names of the other links go into links.
bool readnames(const std::string &hostdir, std::vector<std::string> *names,
               std::set<std::string> *links, int *err) {
  DIR *d = opendir(hostdir.c_str());
  if (!d) {
    *err = errno == ENOENT || errno == ENOTDIR ? DOSENOPATH : DOSEACCESS;
    return false;
  }
  std::string root = driverootof(hostdir);
  while (struct dirent *e = readdir(d)) {
    if (e->d_name[0] == '.' &&
        (!dosshowdotfiles || !strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")))
      continue;
    bool link = e->d_type == DT_LNK;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      link = fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    }
    if (link) {
      std::string path = hostdir == "/" ? "/" + std::string(e->d_name) : hostdir + "/" + e->d_name;
      if (root.empty() || !doswithinroot(root, path)) continue;
      links->insert(e->d_name);
    }
    names->push_back(e->d_name);
  }
  closedir(d);
  return true;
}

}  // namespace

bool dosplainname(const std::string &host) {
  std::string base, ext;
  if (!splitname(host, &base, &ext)) return false;
  if (base.empty() || base.size() > 8 || ext.size() > 3 || base[0] == '-') return false;
  if (host.find('.') != std::string::npos && ext.empty()) return false;  // "NAME." is not plain
  for (unsigned char c : host)
    if (c != '.' && !safechar(c)) return false;
  return !isdevice(base);
}

bool dosvalidname(const char *name) { return dosplainname(name); }

void dosaliasstem(const std::string &host, std::string *base, std::string *ext) {
  std::string name = host.substr(std::min(host.find_first_not_of('.'), host.size()));
  size_t dot = name.rfind('.');
  *ext = dot == std::string::npos ? "" : safetext(name.substr(dot + 1), true).substr(0, 3);
  *base = safetext(dot == std::string::npos ? name : name.substr(0, dot), true);
  if (base->empty()) *base = "_";
  if ((*base)[0] == '-') (*base)[0] = '_';
}

const dosdirtable *dosnametable(const std::string &hostdir, int *err) {
  struct stat st;
  if (stat(hostdir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *err = DOSENOPATH;
    return nullptr;
  }
  auto it = tables.find(hostdir);
  if (it != tables.end() && !it->second.stale && it->second.ino == st.st_ino &&
      it->second.dev == st.st_dev && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return &it->second.table;
  std::vector<std::string> names;
  std::set<std::string> links;
  if (!readnames(hostdir, &names, &links, err)) return nullptr;
  cachedtable &c = tables[hostdir];
  c.mtime = st.st_mtim;
  c.ino = st.st_ino;
  c.dev = st.st_dev;
  c.stale = false;
  buildtable(hostdir, std::move(names), &c.table);
  for (dosentry &e : c.table.entries) e.link = links.count(e.host) != 0;
  return &c.table;
}

const dosentry *doslookup(const dosdirtable *table, const char *name) {
  std::string want = upper(name);
  auto it = std::lower_bound(table->entries.begin(), table->entries.end(), want,
                             [](const dosentry &e, const std::string &w) { return e.dos < w; });
  if (it != table->entries.end() && want == it->dos) return &*it;
  const dosentry *caseless = nullptr;
  for (const dosentry &e : table->entries) {
    if (e.host == name) return &e;
    if (!caseless && strcasecmp(e.host.c_str(), name) == 0) caseless = &e;
  }
  return caseless;
}

const dosentry *doslookuphost(const dosdirtable *table, const std::string &host) {
  for (const dosentry &e : table->entries)
    if (e.host == host) return &e;
  return nullptr;
}

void dosnamesstale(const std::string &hostdir) {
  auto it = tables.find(hostdir);
  if (it != tables.end()) it->second.stale = true;
}

void dosnamesreset() {
  tables.clear();
  aliases.clear();
}
