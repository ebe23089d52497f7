// Find first / find next. A search walks, in order: the volume label (in a
// drive's root, when the drive has one and the mask asks for it), "." and
// ".." (in subdirectories), then the directory's entries in DOS name order.
// The record holds the drive, the FCB template, the mask, the phase, and a
// number naming the directory; within the entries the search resumes after
// the name it returned last, so entries that appear or vanish meanwhile
// disturb nothing.
#include "dosfind.h"

#include "dosattr.h"
#include "doserror.h"
#include "dosnames.h"
#include "dospath.h"
#include "pc/frontend.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

dosfindrec *dta;  // the disk transfer address

// Directories searched in this run, by number; a record names one by it.
std::vector<std::string> searchdirs;
std::unordered_map<std::string, uint32_t> searchdirnumbers;

// What a search returns next: the label, ".", "..", the first entry, the
// entry after the one named in the record, nothing.
enum { PHASELABEL, PHASEDOT, PHASEDOTDOT, PHASEENTRIES, PHASEMORE, PHASEDONE };

struct searchstate {  // bytes 0-20 of the record
  uint8_t drive;      // drive + 1; 0 = no search
  char tmpl[11];      // FCB template
  uint8_t mask;       // attribute mask
  uint8_t phase;      // what comes next
  uint32_t dir;       // number of the directory
  uint8_t at[3];      // 1 + where the entry returned last lies in the table, 0 unknown
} __attribute__((packed));
static_assert(sizeof(searchstate) == 21);

uint32_t dirnumber(const std::string &hostdir) {
  auto it = searchdirnumbers.find(hostdir);
  if (it != searchdirnumbers.end()) return it->second;
  searchdirs.push_back(hostdir);
  return searchdirnumbers[hostdir] = (uint32_t)(searchdirs.size() - 1);
}

// Descriptors of the directories searched last: each entry found is asked
// about by its name alone, without the host walking the whole path again.
// One is opened anew in each turn, so a directory replaced meanwhile is
// never the one asked; within a turn a command that goes back and forth
// between a few directories keeps them open.
struct searchfdslot {
  std::string path;
  int fd = -1;
  unsigned long turn = 0;
};
searchfdslot searchfds[4];
int searchfdnext;  // the slot to reuse next

int searchdirfd(const std::string &hostdir) {
  for (searchfdslot &s : searchfds)
    if (s.fd >= 0 && s.turn == dosturn() && s.path == hostdir) return s.fd;
  searchfdslot *slot = nullptr;
  for (searchfdslot &s : searchfds)
    if (s.fd >= 0 && s.path == hostdir) slot = &s;  // open in an earlier turn
  if (!slot) {
    slot = &searchfds[searchfdnext];
    searchfdnext = (searchfdnext + 1) % 4;
  }
  if (slot->fd >= 0) close(slot->fd);
  slot->fd = open(hostdir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  slot->path = hostdir;
  slot->turn = dosturn();
  return slot->fd;
}

}  // namespace

int dossearchedfd(const std::string &hostdir) {
  for (const searchfdslot &s : searchfds)
    if (s.fd >= 0 && s.turn == dosturn() && s.path == hostdir) return s.fd;
  return -1;
}

namespace {

// The name an FCB template without '?' stands for ("README  TXT" is
// "README.TXT").
std::string tmplname(const char tmpl[11]) {
  std::string base(tmpl, 8), ext(tmpl + 8, 3);
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

// Whether an entry with attributes attr passes the search mask.
bool maskadmits(int attr, int mask) {
  if (mask == DOSAVOLUME) return false;
  if ((mask & DOSFINDDIRSMASK) == DOSFINDDIRS && !(attr & DOSADIR)) return false;
  return (attr & ~mask & (DOSAHIDDEN | DOSASYSTEM | DOSADIR)) == 0;
}

void fillrecord(int attr, const struct stat &st, const char *name) {
  dta->attr = (uint8_t)attr;
  unsigned date, time;
  dospacktime(st.st_mtime, &date, &time);
  dta->date = (uint16_t)date;
  dta->time = (uint16_t)time;
  dta->size = attr & (DOSADIR | DOSAVOLUME) ? 0 : dosclampsize(st.st_size);
  snprintf(dta->name, sizeof dta->name, "%s", name);
}

// The volume label as a DOS name: 11 characters become NAME.EXT.
std::string labelname(const std::string &label) {
  return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8, 3);
}

bool trylabel(searchstate *s, const std::string &hostdir) {
  const dosdrive &d = dosdrives[s->drive - 1];
  if (!(s->mask & DOSAVOLUME) || d.label.empty() || hostdir != d.root) return false;
  char fcb[11];
  dosfcbtemplate(labelname(d.label).c_str(), fcb);
  if (!dosfcbmatch(fcb, s->tmpl)) return false;
  struct stat st;
  if (stat(hostdir.c_str(), &st) != 0) return false;
  fillrecord(DOSAVOLUME, st, labelname(d.label).c_str());
  return true;
}

bool trydots(searchstate *s, const std::string &hostdir, const char *name) {
  const dosdrive &d = dosdrives[s->drive - 1];
  char fcb[11];
  dosfcbtemplate(name, fcb);
  if (hostdir == d.root || !maskadmits(DOSADIR, s->mask)) return false;
  if (!dosfcbmatch(fcb, s->tmpl)) return false;
  struct stat st;
  std::string of = name[1] ? hostdir.substr(0, std::max<size_t>(hostdir.rfind('/'), 1)) : hostdir;
  if (stat(of.c_str(), &st) != 0 && stat(hostdir.c_str(), &st) != 0) return false;
  fillrecord(DOSADIR, st, name);
  return true;
}

// Where the entry after the record's last name lies in the table. The
// place the record remembers is taken when the entry there still has that
// name (the names are sorted and unique, so the next one follows it);
// otherwise the name is looked up.
std::vector<dosentry>::const_iterator entryafter(const searchstate *s,
                                                 const std::vector<dosentry> &all) {
  size_t at = (size_t)s->at[0] | (size_t)s->at[1] << 8 | (size_t)s->at[2] << 16;
  if (at > 0 && at <= all.size() && !strncmp(all[at - 1].dos, dta->name, sizeof dta->name))
    return all.begin() + (long)at;
  std::string last(dta->name, strnlen(dta->name, sizeof dta->name));
  return std::upper_bound(
      all.begin(), all.end(), last,
      [](const std::string &l, const dosentry &e) { return strcmp(l.c_str(), e.dos) < 0; });
}

// Remembers in the record where the entry it returns lies in the table.
void rememberentry(searchstate *s, size_t index) {
  size_t at = index + 1 < 0xFFFFFF ? index + 1 : 0;
  for (int i = 0; i < 3; i++) s->at[i] = (uint8_t)(at >> (8 * i));
}

// The next entry after the record's last name that matches; false at the
// end. A search goes over the table its find first made sure was fresh
// (entries that vanished meanwhile are passed over). Only the entries that match the name are asked
// for their attributes and dates, and a search for directories passes the other entries by their
// type alone.
bool tryentries(searchstate *s, const std::string &hostdir, bool first) {
  int dfd = searchdirfd(hostdir);
  const dosdirtable *table = dosnametablekept(hostdir);
  if (!table) return false;
  const std::vector<dosentry> &all = table->entries;
  auto it = first ? all.begin() : entryafter(s, all);
  if (first && !memchr(s->tmpl, '?', sizeof s->tmpl)) {  // one name: found, not walked to
    std::string exact = tmplname(s->tmpl);
    it = std::lower_bound(
        all.begin(), all.end(), exact,
        [](const dosentry &e, const std::string &n) { return strcmp(e.dos, n.c_str()) < 0; });
  }
  bool dirsonly = (s->mask & DOSFINDDIRSMASK) == DOSFINDDIRS;
  bool namesonly = (s->mask & DOSFINDDIRSMASK) == DOSFINDNAMES;
  bool anyname = !memcmp(s->tmpl, "???????????", sizeof s->tmpl);  // "*.*": no name to match
  for (; it != all.end(); ++it) {
    if (dirsonly && (!it->isdir || it->link)) continue;
    if (!anyname) {
      char fcb[11];
      dosfcbtemplate(it->dos, fcb);
      if (!dosfcbmatch(fcb, s->tmpl)) continue;
    }
    if (namesonly) {  // nothing asked of the host
      dta->attr =
          (uint8_t)(DOSFINDUNREAD | (it->isdir ? DOSADIR : 0) | (it->dotfile ? DOSAHIDDEN : 0));
      dta->date = dta->time = 0;
      dta->size = 0;
      memcpy(dta->name, it->dos, strlen(it->dos) + 1);
      rememberentry(s, (size_t)(it - all.begin()));
      return true;
    }
    std::string path = hostdir == "/" ? "/" + std::string(it->host) : hostdir + "/" + it->host;
    struct stat st;
    if (dfd >= 0 ? fstatat(dfd, it->host, &st, 0) != 0 : stat(path.c_str(), &st) != 0)
      continue;  // gone meanwhile
    int attr = dosreadattr(path, st, it->dotfile);
    if (!maskadmits(attr, s->mask)) continue;
    fillrecord(attr, st, it->dos);
    rememberentry(s, (size_t)(it - all.begin()));
    return true;
  }
  return false;
}

// Advances the search in the record to its next entry.
int searchnext(searchstate *s) {
  if (s->drive == 0 || s->dir >= searchdirs.size()) return DOSENOMORE;
  const std::string &hostdir = searchdirs[s->dir];
  bool labelonly = s->mask == DOSAVOLUME;
  while (s->phase < PHASEDONE) {
    bool found = false;
    switch (s->phase) {
    case PHASELABEL: found = trylabel(s, hostdir); break;
    case PHASEDOT: found = !labelonly && trydots(s, hostdir, "."); break;
    case PHASEDOTDOT: found = !labelonly && trydots(s, hostdir, ".."); break;
    default:
      found = !labelonly && tryentries(s, hostdir, s->phase == PHASEENTRIES);
      s->phase = found ? PHASEMORE : PHASEDONE;
      return found ? 0 : DOSENOMORE;
    }
    s->phase++;
    if (found) return 0;
  }
  return DOSENOMORE;
}

}  // namespace

void dossetdta(dosfindrec *record) { dta = record; }

void dosfcbtemplate(const char *name, char fcb[11]) {
  memset(fcb, ' ', 11);
  const char *dot = strrchr(name, '.');
  if (!strcmp(name, ".") || !strcmp(name, "..")) dot = nullptr;
  int len = dot ? (int)(dot - name) : (int)strlen(name);
  for (int field = 0; field < 2; field++) {
    const char *p = field == 0 ? name : dot ? dot + 1 : "";
    int n = field == 0 ? len : (int)strlen(p), width = field == 0 ? 8 : 3;
    char *out = fcb + (field == 0 ? 0 : 8);
    for (int i = 0, j = 0; i < n && j < width; i++) {
      if (p[i] == '*') {
        while (j < width) out[j++] = '?';
        break;
      }
      out[j++] = (char)toupper((unsigned char)p[i]);
    }
  }
}

bool dosfcbmatch(const char fcb[11], const char tmpl[11]) {
  for (int i = 0; i < 11; i++)
    if (tmpl[i] != '?' && tmpl[i] != fcb[i]) return false;
  return true;
}

int dosfindfirst(const char *pattern, int attr) {
  std::string path = pattern;
  size_t cut = path.find_last_of("\\/:");
  std::string dirpart = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty()) return DOSENOPATH;
  // "DIR\\" → "DIR"; a root ("\\", "C:\\") keeps its backslash.
  bool root = dirpart == "\\" || dirpart == "/" || (dirpart.size() == 3 && dirpart[1] == ':');
  if (dirpart.size() > 1 && dirpart.back() != ':' && !root) dirpart.pop_back();
  dosname dir;
  if (dosresolve(dirpart.empty() ? "." : dirpart.c_str(), &dir) != 0 || !dir.exists || !dir.isdir)
    return DOSENOPATH;
  searchstate s{};
  s.drive = (uint8_t)(dir.drive + 1);
  dosfcbtemplate(name.c_str(), s.tmpl);
  s.mask = (uint8_t)attr;
  bool dirsonly = (s.mask & DOSFINDDIRSMASK) == DOSFINDDIRS;
  // A directory's link count is 2 and one for each subdirectory on the
  // file systems that keep it (others report 1): 2 says there is none,
  // and the directory need not be read.
  if (dirsonly && !dir.statknown) dir.statknown = stat(dir.hostpath.c_str(), &dir.st) == 0;
  if (dirsonly && dir.statknown && dir.st.st_nlink == 2) return DOSENOFILE;
  s.phase = dirsonly ? PHASEENTRIES : PHASELABEL;
  s.dir = dirnumber(dir.hostpath);
  int err = 0;
  const dosdirtable *table =
      dosnametable(dir.hostpath, &err, dir.statknown ? &dir.st : nullptr);  // fresh for this search
  // A name without wildcards is looked up as every DOS service looks names
  // up (the host name too), so a search finds what an open or a create
  // would reach, under its DOS name.
  if (table && !strpbrk(name.c_str(), "*?") && name != "." && name != "..")
    if (const dosentry *e = doslookup(table, name.c_str())) dosfcbtemplate(e->dos, s.tmpl);
  fetick();
  err = searchnext(&s);
  memcpy(dta->reserved, &s, sizeof s);
  return err == DOSENOMORE ? DOSENOFILE : err;
}

int dosfindnext() {
  searchstate s;
  memcpy(&s, dta->reserved, sizeof s);
  int err = searchnext(&s);
  memcpy(dta->reserved, &s, sizeof s);
  return err;
}

void dosfindreset() {
  for (searchfdslot &s : searchfds) {
    if (s.fd >= 0) close(s.fd);
    s = searchfdslot{};
  }
  dta = nullptr;
  searchdirs.clear();
  searchdirnumbers.clear();
}
