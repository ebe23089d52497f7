// Find first / find next. A search walks, in order: the volume label (in a
// drive's root, when the drive has one and the mask asks for it), "." and
// ".." (in subdirectories), then the directory's entries in DOS name order.
// The record holds the drive, the FCB template, the mask, the phase and
// the kind of search, and a number naming the directory; within the
// entries the search resumes after the name it returned last, so entries
// that appear or vanish meanwhile disturb nothing.
#include "dosfind.h"

#include "dosahead.h"
#include "dosattr.h"
#include "dosxattr.h"
#include "doserror.h"
#include "dosnames.h"
#include "dospath.h"
#include "pc/frontend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

dosfindrec *dta;  // the disk transfer address
dosfileid found;  // the identity of the entry the last find returned filled in

// Directories searched in this run, by number; a record names one by it.
std::vector<std::string> searchdirs;
std::unordered_map<std::string, uint32_t> searchdirnumbers;

// What a search returns next: the label, ".", "..", the first entry, the
// entry after the one named in the record, nothing. The kind of search
// (FINDFULL, FINDNAMES, FINDDIRS, FINDSTAT) rides in the phase's high bits.
enum { PHASELABEL, PHASEDOT, PHASEDOTDOT, PHASEENTRIES, PHASEMORE, PHASEDONE };
enum { FINDFULL = 0x00, FINDNAMES = 0x40, FINDDIRS = 0x80, FINDSTAT = 0xC0 };
constexpr uint8_t PHASEMASK = 0x0F, KINDMASK = 0xC0;

struct searchstate {  // bytes 0-20 of the record
  uint8_t drive;      // drive + 1; 0 = no search
  char tmpl[11];      // FCB template
  uint8_t mask;       // attribute mask
  uint8_t phase;      // what comes next, and the kind of search
  uint32_t dir;       // number of the directory
  uint8_t at[3];      // 1 + where the entry returned last lies in the table, 0 unknown
} __attribute__((packed));
static_assert(sizeof(searchstate) == 21);

int kindof(const searchstate *s) { return s->phase & KINDMASK; }
int phaseof(const searchstate *s) { return s->phase & PHASEMASK; }
void setphase(searchstate *s, int phase) { s->phase = (uint8_t)(kindof(s) | phase); }

uint32_t dirnumber(const std::string &hostdir) {
  auto it = searchdirnumbers.find(hostdir);
  if (it != searchdirnumbers.end()) return it->second;
  searchdirs.push_back(hostdir);
  return searchdirnumbers[hostdir] = (uint32_t)(searchdirs.size() - 1);
}

// The name an FCB template without '?' stands for ("README  TXT" is
// "README.TXT").
std::string tmplname(const char tmpl[11]) {
  std::string base(tmpl, 8), ext(tmpl + 8, 3);
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

// Whether an entry with attributes attr passes the search mask.
bool maskadmits(int attr, int mask, int kind) {
  if (mask == DOSAVOLUME) return false;
  if (kind == FINDDIRS && !(attr & DOSADIR)) return false;
  return (attr & ~mask & (DOSAHIDDEN | DOSASYSTEM | DOSADIR)) == 0;
}

// Whether a mask admits entries whatever hidden and system bits they store.
bool admitsall(int mask) { return (mask & (DOSAHIDDEN | DOSASYSTEM)) == (DOSAHIDDEN | DOSASYSTEM); }

void fillrecord(int attr, const hostinfo &st, const char *name) {
  dta->attr = (uint8_t)attr;
  unsigned date, time;
  dospacktime(st.mtime, &date, &time);
  dta->date = (uint16_t)date;
  dta->time = (uint16_t)time;
  dta->size = attr & (DOSADIR | DOSAVOLUME) ? 0 : dosclampsize((int64_t)st.size);
  size_t len = strnlen(name, sizeof dta->name - 1);
  memcpy(dta->name, name, len);
  dta->name[len] = 0;
}

// The volume label as a DOS name: 11 characters become NAME.EXT.
std::string labelname(const std::string &label) {
  return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8, 3);
}

bool trylabel(searchstate *s, dosdirrec *dir) {
  const dosdrive &d = dosdrives[s->drive - 1];
  if (!(s->mask & DOSAVOLUME) || d.label.empty() || dir->hostpath != d.root) return false;
  char fcb[11];
  dosfcbtemplate(labelname(d.label).c_str(), fcb);
  if (!dosfcbmatch(fcb, s->tmpl)) return false;
  hostinfo st;
  if (hoststat(dir->ref, "", false, &st) != 0) return false;
  fillrecord(DOSAVOLUME, st, labelname(d.label).c_str());
  return true;
}

bool trydots(searchstate *s, dosdirrec *dir, const char *name) {
  const dosdrive &d = dosdrives[s->drive - 1];
  char fcb[11];
  dosfcbtemplate(name, fcb);
  if (dir->hostpath == d.root || !maskadmits(DOSADIR, s->mask, kindof(s))) return false;
  if (!dosfcbmatch(fcb, s->tmpl)) return false;
  hostinfo st;
  if (hoststat(dir->ref, name[1] ? ".." : "", false, &st) != 0 &&
      hoststat(dir->ref, "", false, &st) != 0)
    return false;
  if (kindof(s) == FINDNAMES) st = hostinfo{};
  fillrecord(DOSADIR, st, name);
  if (kindof(s) == FINDNAMES) dta->date = dta->time = 0;
  return true;
}

// Where the entry after the record's last name lies in the table. The
// place the record remembers is taken when the entry there still has that
// name (the names are sorted and unique, so the next one follows it);
// otherwise the name is looked up.
std::vector<dosentry>::iterator entryafter(const searchstate *s, std::vector<dosentry> &all) {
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

// Fills the record for an entry of a names-first search: nothing asked.
void fillnames(const dosentry &e) {
  dta->attr = (uint8_t)((e.isdir ? DOSADIR : 0) | (e.dotfile ? DOSAHIDDEN : 0));
  dta->date = dta->time = 0;
  dta->size = 0;
  memcpy(dta->name, e.dos, strlen(e.dos) + 1);
}

// Fills the record of a search for subdirectories whose mask admits
// every one: the name and the directory bit, and in the size field the
// directory's subdirectories as its link count tells them (2 and one for
// each on the file systems that keep it; others report 1). False when it
// is gone meanwhile.
bool filldirs(dosdirrec *dir, const dosentry &e) {
  hostinfo st;
  if (hoststat(dir->ref, e.host, false, &st) != 0 || st.type != HOSTDIR) return false;
  fillnames(e);
  dta->size = st.nlink < 2 ? DOSSUBDIRSUNKNOWN
                           : (uint32_t)std::min<uint64_t>(st.nlink - 2, DOSSUBDIRSUNKNOWN - 1);
  return true;
}

// Fills the record for an entry asked of the host; false when it is gone
// meanwhile or the mask does not admit it. A search by the stat alone
// leaves the stored bits unread where the mask admits an entry whatever
// they are.
bool fillfull(searchstate *s, dosdirrec *dir, const dosdirtable *table, const dosentry &e) {
  dosaheadstat a;
  // A link read ahead was not followed there: one to follow is asked here.
  bool ahead = kindof(s) == FINDSTAT && dosaheadtake(table, e.slot, &a) &&
               !(a.err == 0 && a.st.type == HOSTLINK && !e.outside);
  if (!ahead) {
    a.err = hoststat(dir->ref, e.host, !e.outside, &a.st);
    a.ident = dosfileidof(a.st.dev, a.st.ino, a.st.btime);
  }
  if (a.err != 0) return false;  // gone meanwhile
  const hostinfo &st = a.st;
  bool statonly = kindof(s) == FINDSTAT && admitsall(s->mask);
  int attr =
      statonly ? dosplainattr(st, e.dotfile) : dosreadattr(dir->ref, e.host, st, e.dotfile, e.link);
  if (!maskadmits(attr, s->mask, kindof(s))) return false;
  fillrecord(attr, st, e.dos);
  found = a.ident;
  return true;
}

// The next entry after the record's last name that matches; false at the
// end. Within a turn a search goes over the table it began with (entries
// that vanished meanwhile are passed over); in a later turn over the
// directory as it is then, from after that name. Only the entries that
// match the name are asked for their attributes and dates, and a search
// for directories passes the other entries by their kind alone.
bool tryentries(searchstate *s, dosdirrec *dir, bool first) {
  int err = 0;
  dosdirtable *table = dosdirnames(dir, &err);
  if (!table) return false;
  std::vector<dosentry> &all = table->entries;
  auto it = first ? all.begin() : entryafter(s, all);
  if (first && !memchr(s->tmpl, '?', sizeof s->tmpl)) {  // one name: found, not walked to
    std::string exact = tmplname(s->tmpl);
    it = std::lower_bound(
        all.begin(), all.end(), exact,
        [](const dosentry &e, const std::string &n) { return strcmp(e.dos, n.c_str()) < 0; });
  }
  int kind = kindof(s);
  bool anyname = !memcmp(s->tmpl, "???????????", sizeof s->tmpl);  // "*.*": no name to match
  for (; it != all.end(); ++it) {
    if (it->pending || (kind == FINDDIRS && (!it->isdir || it->link))) continue;
    if (!anyname) {
      char fcb[11];
      dosfcbtemplate(it->dos, fcb);
      if (!dosfcbmatch(fcb, s->tmpl)) continue;
    }
    if (kind == FINDNAMES) {
      int known = (it->isdir ? DOSADIR : 0) | (it->dotfile ? DOSAHIDDEN : 0);
      if (!maskadmits(known, s->mask, kind)) continue;
      fillnames(*it);
    } else if (kind == FINDDIRS && admitsall(s->mask)) {
      if (!filldirs(dir, *it)) continue;
    } else if (!fillfull(s, dir, table, *it)) {
      continue;
    }
    it->shown = true;
    rememberentry(s, (size_t)(it - all.begin()));
    return true;
  }
  if (kind == FINDSTAT) dosaheadend(table);  // what was read ahead has been taken
  return false;
}

// Advances the search in the record to its next entry.
int searchnext(searchstate *s) {
  found = 0;
  if (s->drive == 0 || s->dir >= searchdirs.size()) return DOSENOMORE;
  int err = 0;
  dosdirrec *dir = dosdirat(searchdirs[s->dir], &err);
  if (!dir) return DOSENOMORE;
  bool labelonly = s->mask == DOSAVOLUME;
  while (phaseof(s) < PHASEDONE) {
    bool found1 = false;
    switch (phaseof(s)) {
    case PHASELABEL: found1 = trylabel(s, dir); break;
    case PHASEDOT: found1 = !labelonly && trydots(s, dir, "."); break;
    case PHASEDOTDOT: found1 = !labelonly && trydots(s, dir, ".."); break;
    default:
      found1 = !labelonly && tryentries(s, dir, phaseof(s) == PHASEENTRIES);
      setphase(s, found1 ? PHASEMORE : PHASEDONE);
      return found1 ? 0 : DOSENOMORE;
    }
    setphase(s, phaseof(s) + 1);
    if (found1) return 0;
  }
  return DOSENOMORE;
}

// Find first of every kind: the directory, the template (an exact name
// looked up as every service looks names up), the first entry.
int findfirstof(const char *pattern, int attr, int kind, bool ahead = false) {
  found = 0;
  std::string path = pattern;
  size_t cut = path.find_last_of("\\/:");
  std::string dirpart = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.empty()) return DOSENOPATH;
  // "DIR\\" → "DIR"; a root ("\\", "C:\\") keeps its backslash.
  bool root = dirpart == "\\" || dirpart == "/" || (dirpart.size() == 3 && dirpart[1] == ':');
  if (dirpart.size() > 1 && dirpart.back() != ':' && !root) dirpart.pop_back();
  dosname n;
  if (dosresolve(dirpart.empty() ? "." : dirpart.c_str(), &n) != 0 || !n.exists || !n.isdir)
    return DOSENOPATH;
  // A directory's link count is 2 and one for each subdirectory on the
  // file systems that keep it (others report 1): 2 says there is none,
  // and the directory need not be opened nor read.
  hostinfo st;
  if (kind == FINDDIRS && !n.self && hoststat(n.dir->ref, n.host.c_str(), true, &st) == 0 &&
      st.type == HOSTDIR && st.nlink == 2)
    return DOSENOFILE;
  int err = 0;
  dosdirrec *dir = dosdirof(&n, &err);
  if (!dir) return DOSENOPATH;
  searchstate s{};
  s.drive = (uint8_t)(n.drive + 1);
  dosfcbtemplate(name.c_str(), s.tmpl);
  s.mask = (uint8_t)attr;
  s.phase = (uint8_t)(kind | (kind == FINDDIRS ? PHASEENTRIES : PHASELABEL));
  if (kind == FINDDIRS && dir->nlink == 2) return DOSENOFILE;
  s.dir = dirnumber(dir->hostpath);
  dosdirtable *table = dosdirnames(dir, &err, ahead);  // fresh for this search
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

int dosfindfirst(const char *pattern, int attr) { return findfirstof(pattern, attr, FINDFULL); }
int dosfindnames(const char *pattern, int attr) { return findfirstof(pattern, attr, FINDNAMES); }
int dosfindnamesahead(const char *pattern, int attr) {
  return findfirstof(pattern, attr, FINDNAMES, true);
}
int dosfinddirs(const char *pattern, int attr) { return findfirstof(pattern, attr, FINDDIRS); }
int dosfindstat(const char *pattern, int attr) { return findfirstof(pattern, attr, FINDSTAT); }

int dosfindnext() {
  searchstate s;
  memcpy(&s, dta->reserved, sizeof s);
  int err = searchnext(&s);
  memcpy(dta->reserved, &s, sizeof s);
  return err;
}

dosfileid dosfoundid() { return found; }

// Each part mixed in turn (splitmix64's finisher): equal files give
// equal numbers, and two files one only by chance (one in 2^64).
dosfileid dosfileidof(uint64_t dev, uint64_t ino, int64_t btime) {
  uint64_t x = 0;
  for (uint64_t part : {dev, ino, (uint64_t)btime}) {
    x = (x ^ part) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
  }
  return x ? x : 1;
}

void dosfindreset() {
  dta = nullptr;
  found = 0;
  searchdirs.clear();
  searchdirnumbers.clear();
}
