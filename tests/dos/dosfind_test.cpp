// Find first / find next: templates, masks, order, nesting, errors.
#include "dos/dosattr.h"
#include "dos/dosentry.h"
#include "dos/doserror.h"
#include "dos/dosexec.h"
#include "dos/dosfile.h"
#include "dos/dosfind.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "support/hostdir.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// A fresh virtual PC with drive C: on dir.
static void powerup(const std::string &dir) {
  pcconfig cfg;
  cfg.startdir = dir;
  pcreset(cfg);
}

// Every name a search returns, "NAME:attr" joined by blanks, or "error N".
// first: the kind of search.
static std::string listing(const char *pattern, int mask,
                           int (*first)(const char *, int) = dosfindfirst) {
  dosfindrec rec;
  dossetdta(&rec);
  int err = first(pattern, mask);
  if (err) return "error " + std::to_string(err);
  std::string all;
  do {
    all += (all.empty() ? "" : " ") + std::string(rec.name);
    if (rec.attr & (DOSADIR | DOSAVOLUME | DOSAHIDDEN))
      all += ":" + std::to_string(rec.attr & (DOSADIR | DOSAVOLUME | DOSAHIDDEN));
  } while ((err = dosfindnext()) == 0);
  EXPECT_EQ(err, DOSENOMORE);
  return all;
}

TEST(dosfind, fcbtemplates) {
  const struct {
    const char *pattern, *name;
    bool match;
  } rows[] = {
      {"*.*", "README", true},    {"*.*", "A.TXT", true},    {"*", "README", true},
      {"*", "A.TXT", false},      {"*.TXT", "A.TXT", true},  {"?.TXT", "AB.TXT", false},
      {"A?.TXT", "A.TXT", true},  {"A*B.C", "AXYZ.C", true}, {"*.T*", "X.TXT", true},
      {"readme", "README", true}, {"*.", "README", true},    {"*.", "A.B", false},
  };
  for (auto &r : rows) {
    char t[11], f[11];
    dosfcbtemplate(r.pattern, t);
    dosfcbtemplate(r.name, f);
    EXPECT_EQ(dosfcbmatch(f, t), r.match) << r.pattern << " " << r.name;
  }
}

TEST(dosfind, orderdotsandmasks) {
  hostdir h;
  h.file("sub/zeta.txt");
  h.file("sub/alpha.c");
  h.file("sub/.hidden");
  h.dir("sub/inner");
  h.file("root.txt");
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.drives = "C=" + h.path + ":MYVOLUMENAME";
  pcreset(cfg);
  EXPECT_EQ(listing("C:\\SUB\\*.*", 0x00), "ALPHA.C ZETA.TXT");
  EXPECT_EQ(listing("C:\\SUB\\*.*", 0x10), ".:16 ..:16 ALPHA.C INNER:16 ZETA.TXT");
  EXPECT_EQ(listing("\\SUB\\*.TXT", 0xFF), "ZETA.TXT");
  EXPECT_EQ(listing("*.*", 0xFF), "MYVOLUME.NAM:8 ROOT.TXT SUB:16");  // no dots in a root
  EXPECT_EQ(listing("*.*", 0x08), "MYVOLUME.NAM:8");
  EXPECT_EQ(listing("*.*", 0x16), "ROOT.TXT SUB:16");
  EXPECT_EQ(listing("*.XYZ", 0xFF), "error 2");
  EXPECT_EQ(listing("C:\\NONE\\*.*", 0xFF), "error 3");
  ASSERT_EQ(doschdir("\\SUB"), 0);  // a root given with its drive is the root, not here
  EXPECT_EQ(listing("C:\\*.*", 0x16), "ROOT.TXT SUB:16");
  EXPECT_EQ(listing("\\*.*", 0x16), "ROOT.TXT SUB:16");
  EXPECT_EQ(listing("C:*.TXT", 0x16), "ZETA.TXT");  // the drive's current directory

  cfg.showdotfiles = true;
  pcreset(cfg);
  EXPECT_EQ(listing("\\SUB\\*.*", 0x00), "ALPHA.C ZETA.TXT");  // hidden needs its mask bit
  EXPECT_EQ(listing("\\SUB\\*.*", 0x02), "ALPHA.C HIDDEN~1:2 ZETA.TXT");
}

TEST(dosfind, nestedsearchesandchangesbetweencalls) {
  hostdir h;
  for (const char *n : {"a/1", "a/2", "b/3", "c/4"}) h.file(n);
  powerup(h.path);
  std::string seen;
  dosfindrec outer;
  dossetdta(&outer);
  int err = dosfindfirst("*.*", 0x10);
  while (err == 0) {
    seen += outer.name;
    seen += "(";
    dosfindrec inner;
    dossetdta(&inner);
    std::string pattern = std::string(outer.name) + "\\*.*";
    for (int e = dosfindfirst(pattern.c_str(), 0); e == 0; e = dosfindnext()) seen += inner.name;
    seen += ")";
    if (!strcmp(outer.name, "A")) {  // entries appear and vanish under a running search
      h.file("aa/x");
      h.remove("b");
    }
    dossetdta(&outer);
    err = dosfindnext();
  }
  EXPECT_EQ(seen, "A(12)AA(X)C(4)");
}

TEST(dosfind, bigdirectory) {
  hostdir h;
  for (int i = 0; i < 3000; i++) h.file("f" + std::to_string(i));
  powerup(h.path);
  dosfindrec rec;
  dossetdta(&rec);
  int count = 0;
  std::string last;
  for (int e = dosfindfirst("*.*", 0); e == 0; e = dosfindnext()) {
    EXPECT_LT(last, std::string(rec.name));
    last = rec.name;
    count++;
  }
  EXPECT_EQ(count, 3000);
}

// Changes made behind the program's back: a search under way goes on over
// the entries it began with (one that vanished is passed over, one made
// meanwhile is not returned twice or out of order); a search in the next
// turn sees the directory as it is now, one in the same turn as it was
// (less what vanished).
TEST(dosfind, outsidechangesbetweencallsandsearches) {
  hostdir h;
  for (const char *n : {"b1", "b2", "b3", "b4"}) h.file(n);
  powerup(h.path);
  dosfindrec rec;
  dossetdta(&rec);
  ASSERT_EQ(dosfindfirst("*.*", 0), 0);
  std::string seen = rec.name;
  std::filesystem::remove(h / "b2");
  h.unseen("b0");
  h.unseen("b9");
  while (dosfindnext() == 0) seen += std::string(" ") + rec.name;
  EXPECT_EQ(seen, "B1 B3 B4");
  EXPECT_EQ(listing("*.*", 0), "B1 B3 B4");
  dosnewturn();
  EXPECT_EQ(listing("*.*", 0), "B0 B1 B3 B4 B9");
}

// A search goes on after the name it returned last however its directory
// changed through DOS meanwhile: entries made before that name, that name
// and the next one gone.
TEST(dosfind, resumesafterthelastnamereturned) {
  hostdir h;
  for (const char *n : {"c1", "c2", "c3", "c4", "c5"}) h.file(n);
  powerup(h.path);
  dosfindrec rec;
  dossetdta(&rec);
  ASSERT_EQ(dosfindfirst("*.*", 0), 0);
  ASSERT_EQ(dosfindnext(), 0);
  EXPECT_STREQ(rec.name, "C2");
  for (const char *n : {"a1", "a2", "b1"}) h.file(n);
  ASSERT_EQ(dosfindnext(), 0);
  EXPECT_STREQ(rec.name, "C3");
  h.remove("c3");
  h.remove("c4");
  ASSERT_EQ(dosfindnext(), 0);
  EXPECT_STREQ(rec.name, "C5");
  EXPECT_EQ(dosfindnext(), DOSENOMORE);
}

// A directory replaced under its path between two searches (while the
// program waited for input): the second asks the new one about its
// entries, not the one the first searched.
TEST(dosfind, directoryreplacedbetweensearches) {
  hostdir h;
  h.file("d/f.txt", "old");
  powerup(h.path);
  dosfindrec rec;
  dossetdta(&rec);
  ASSERT_EQ(dosfindfirst("\\D\\F.TXT", 0), 0);
  EXPECT_EQ(rec.size, 3u);
  std::filesystem::rename(h / "d", h / "gone");
  h.file("d/f.txt", "newer");
  dosnewturn();
  ASSERT_EQ(dosfindfirst("\\D\\F.TXT", 0), 0);
  EXPECT_EQ(rec.size, 5u);
  ASSERT_EQ(doschdir("\\D"), 0);  // the same through the current directory
  ASSERT_EQ(dosfindfirst("F.TXT", 0), 0);
  std::filesystem::rename(h / "d", h / "gone2");
  h.file("d/f.txt", "newest");
  dosnewturn();
  ASSERT_EQ(dosfindfirst("F.TXT", 0), 0);
  EXPECT_EQ(rec.size, 6u);
}

// The scan's search for subdirectories: the host's own directories only,
// without the dots, links to directories or anything else, each with the
// count of its own subdirectories (0: no search below is needed).
TEST(dosfind, subdirectoriesonly) {
  hostdir h;
  h.file("top/leaf/file.txt");
  h.dir("top/other/deeper");
  h.file("top/plain.txt");
  ASSERT_EQ(symlink("other", (h.path + "/top/linked").c_str()), 0);
  powerup(h.path);
  EXPECT_EQ(listing("\\TOP\\*.*", 0x16, dosfinddirs), "LEAF:16 OTHER:16");
  EXPECT_EQ(listing("\\TOP\\LEAF\\*.*", 0x16, dosfinddirs), "error 2");
  EXPECT_EQ(listing("\\TOP\\*.*", 0x16), ".:16 ..:16 LEAF:16 LINKED:16 OTHER:16 PLAIN.TXT");
  std::map<std::string, uint32_t> subdirs;
  dosfindrec rec;
  dossetdta(&rec);
  for (const char *pattern : {"\\*.*", "\\TOP\\*.*"})
    for (int err = dosfinddirs(pattern, 0x16); err == 0; err = dosfindnext())
      subdirs[rec.name] = rec.size;
  std::map<std::string, uint32_t> want = {{"TOP", 2}, {"LEAF", 0}, {"OTHER", 1}};
  EXPECT_EQ(subdirs, want);
}

// Names first: the same entries in the same order as a full search, each
// with only its name, directory and dot-file bits, nothing asked of the
// host; an exact name is found without walking the directory.
TEST(dosfind, namesfirst) {
  hostdir h;
  h.file("b.txt", "12345");
  h.file(".dot", "x");
  h.dir("adir");
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.showdotfiles = true;
  pcreset(cfg);
  EXPECT_EQ(listing("*.*", 0xFF, dosfindnames), listing("*.*", 0xFF));
  dosfindrec rec;
  dossetdta(&rec);
  ASSERT_EQ(dosfindnames("*.*", 0xFF), 0);
  EXPECT_EQ(rec.attr, DOSADIR);
  ASSERT_EQ(dosfindnext(), 0);
  EXPECT_EQ(rec.attr, 0);
  EXPECT_EQ(rec.size, 0u);
  EXPECT_EQ(dosfoundid(), 0u);  // nothing asked: no identity either
  ASSERT_EQ(dosfindnext(), 0);
  EXPECT_EQ(rec.attr, DOSAHIDDEN);
  ASSERT_EQ(dosfindfirst("B.TXT", 0xFF), 0);
  EXPECT_EQ(rec.size, 5u);
}

// Within one turn of the program the DOS world answers from what it
// learned of a directory; a change made behind its back shows once the
// turn ends: the program waits for input (the idle interrupt), input
// arrives, a child program ran, or a directory was removed through DOS.
// Its own changes show at once.
TEST(dosfind, turns) {
  hostdir h;
  h.file("a.txt");
  powerup(h.path);
  const std::function<void()> enders[] = {
      [] { pcidlehook(); },
      [] { kbdpush('x', false); },
      [] {
        int code = -1;
        EXPECT_EQ(dosexecargs("true", {}, &code), 0);
        EXPECT_EQ(code, 0);
      },
      [] {
        ASSERT_EQ(dosmkdir("C:\\DIR"), 0);
        int handle;
        ASSERT_EQ(doscreate("C:\\DIR\\IN.TXT", 0, &handle), 0);
        ASSERT_EQ(dosclose(handle), 0);
        EXPECT_EQ(listing("C:\\DIR\\*.*", 0), "IN.TXT");
        ASSERT_EQ(dosdelete("C:\\DIR\\IN.TXT"), 0);
        ASSERT_EQ(dosrmdir("C:\\DIR"), 0);
        ASSERT_EQ(dosmkdir("C:\\DIR"), 0);
        EXPECT_EQ(listing("C:\\DIR\\*.*", 0), "error 2");  // empty, not the old one
        ASSERT_EQ(dosrmdir("C:\\DIR"), 0);
      },
  };
  std::string outside = "", made = "";
  for (int i = 0; i < 4; i++) {
    std::string n = std::to_string(i);
    int handle;
    ASSERT_EQ(doscreate(("C:\\MADE" + n).c_str(), 0, &handle), 0);
    ASSERT_EQ(dosclose(handle), 0);
    made += " MADE" + n;
    EXPECT_EQ(listing("*.*", 0), "A.TXT" + outside + made) << i;
    h.unseen("b" + n);  // behind the DOS world's back
    EXPECT_EQ(listing("*.*", 0), "A.TXT" + outside + made) << i;
    enders[i]();
    outside += " B" + n;
  }
  EXPECT_EQ(listing("*.*", 0), "A.TXT" + outside + made);
}

// Mounted directories are subdirectories like the others: another file
// system and a bind mount of a directory elsewhere.
TEST(dosfind, subdirectoriesmounted) {
  hostdir h, elsewhere;
  elsewhere.file("deep/er.txt");
  h.dir("top/fs");
  h.dir("top/bind");
  h.file("top/plain.txt");
  testmount fs(h / "top/fs", "tmpfs", "tmpfs", 0);
  testmount bind(h / "top/bind", elsewhere.path.c_str(), nullptr, MS_BIND);
  if (!fs.ok || !bind.ok) GTEST_SKIP() << "cannot mount a file system here";
  powerup(h.path);
  EXPECT_EQ(listing("\\TOP\\*.*", 0x16, dosfinddirs), "BIND:16 FS:16");
  EXPECT_EQ(listing("\\TOP\\BIND\\*.*", 0x16, dosfinddirs), "DEEP:16");
}

// The identity a search gives of the entry it filled a record with last,
// whichever record that was: the file its name reaches (a hard link's is
// its file's), none for the label and the dots. A file made in its place
// since has another.
TEST(dosfind, foundidentities) {
  hostdir h;
  h.file("a.txt", "a");
  h.file("b.txt", "b");
  h.file("sub/c.txt", "c");
  ASSERT_EQ(link((h / "a.txt").c_str(), (h / "hard.txt").c_str()), 0);
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.drives = "C=" + h.path + ":LABEL";
  pcreset(cfg);
  auto idof = [](const char *name) {
    dosfileid id = 0;
    EXPECT_EQ(dosnameid(name, &id), 0) << name;
    return id;
  };
  std::map<std::string, dosfileid> found;  // each name the two searches gave, and its identity
  dosfindrec outer, inner;
  dossetdta(&outer);
  ASSERT_EQ(dosfindfirst("*.*", 0x18), 0);
  do {
    found[outer.name] = dosfoundid();
    if (!strcmp(outer.name, "SUB")) {  // a search of its own between two of the outer one
      dossetdta(&inner);
      for (int e = dosfindfirst("SUB\\*.*", 0x10); e == 0; e = dosfindnext())
        found[std::string("SUB\\") + inner.name] = dosfoundid();
      dossetdta(&outer);
    }
  } while (dosfindnext() == 0);
  const struct {
    const char *name;
    dosfileid id;
  } rows[] = {
      {"A.TXT", idof("A.TXT")},
      {"HARD.TXT", idof("A.TXT")},
      {"B.TXT", idof("B.TXT")},
      {"SUB", idof("SUB")},
      {"SUB\\C.TXT", idof("SUB\\C.TXT")},
      {"SUB\\.", 0},
      {"SUB\\..", 0},
      {"LABEL", 0},
  };
  for (auto &r : rows) {
    ASSERT_TRUE(found.count(r.name)) << r.name;
    EXPECT_EQ(found[r.name], r.id) << r.name;
  }
  EXPECT_EQ(found.size(), std::size(rows));
  EXPECT_NE(idof("A.TXT"), idof("B.TXT"));
  EXPECT_NE(idof("A.TXT"), 0u);
  h.remove("a.txt");
  h.file("a.txt", "a");
  EXPECT_NE(idof("A.TXT"), found["A.TXT"]);
}

// What a search returns for each name: its record.
static std::map<std::string, dosfindrec> records(const char *pattern, int mask,
                                                 int (*first)(const char *, int)) {
  std::map<std::string, dosfindrec> out;
  dosfindrec rec;
  dossetdta(&rec);
  for (int err = first(pattern, mask); err == 0; err = dosfindnext()) out[rec.name] = rec;
  return out;
}

// Every kind of entry a search by the stat alone meets in h: files with
// stored attributes present, absent and unreadable, a dot-file,
// directories, links to a file and a directory, a link out of the drive
// (to elsewhere) and one that leads nowhere; gone.txt and turns.txt are
// for a test to remove and to turn into a directory.
static void kindsofentries(hostdir &h, hostdir &elsewhere) {
  elsewhere.file("x.txt", "outside");
  auto store = [&](const char *name, const char *value) {
    ASSERT_EQ(setxattr((h / name).c_str(), "user.DOSATTRIB", value, strlen(value), 0), 0) << name;
  };
  h.file("plain.txt", "abc");
  h.file("ro.txt", "r");
  h.file("hs.txt", "hidden and system");
  h.file("noarch.txt");
  h.file("junk.txt");
  h.file("locked.txt");
  h.file(".dot");
  h.file("gone.txt");
  h.file("turns.txt");
  h.dir("adir");
  h.dir("hdir");
  store("hs.txt", "0x6");
  store("noarch.txt", "0x0");
  store("junk.txt", "junk");
  store("locked.txt", "0x2");
  store("hdir", "0x3");
  chmod((h / "ro.txt").c_str(), 0444);
  chmod((h / "locked.txt").c_str(), 0);  // its value unreadable to all but root
  ASSERT_EQ(symlink("hs.txt", (h / "lnk").c_str()), 0);
  ASSERT_EQ(symlink("hdir", (h / "lnkdir").c_str()), 0);
  ASSERT_EQ(symlink((elsewhere / "x.txt").c_str(), (h / "out").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (h / "dangling").c_str()), 0);
}

// A search by the stat alone gives what a whole search gives, the stored
// bits aside, which 4300h reads: for every kind of entry, for stored
// values present, absent and unreadable, and for entries that vanish or
// change their kind after the names were read. A mask that does not
// admit hidden or system entries needs the stored bits, and gets them.
TEST(dosfind, bystatalone) {
  hostdir h, elsewhere;
  kindsofentries(h, elsewhere);
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.showdotfiles = true;
  pcreset(cfg);
  records("*.*", 0xFF, dosfindnames);  // the names are read: the rest changes behind its back
  std::filesystem::remove(h / "gone.txt");
  std::filesystem::remove(h / "turns.txt");
  std::filesystem::create_directory(h / "turns.txt");
  auto whole = records("*.*", 0xFF, dosfindfirst);
  auto bystat = records("*.*", 0xFF, dosfindstat);
  ASSERT_EQ(bystat.size(), whole.size());
  for (const auto &[name, w] : whole) {
    ASSERT_TRUE(bystat.count(name)) << name;
    const dosfindrec &s = bystat[name];
    EXPECT_EQ(s.size, w.size) << name;
    EXPECT_EQ(s.date, w.date) << name;
    EXPECT_EQ(s.time, w.time) << name;
    int attr = -1;
    EXPECT_EQ(dosgetattr(name.c_str(), &attr), 0) << name;
    EXPECT_EQ(attr, w.attr) << name;
    bool stored = name == "HS.TXT" || name == "NOARCH.TXT" || name == "HDIR" || name == "LNK" ||
                  name == "LNKDIR" || (name == "LOCKED.TXT" && geteuid() == 0);
    if (!stored) {
      EXPECT_EQ(s.attr, w.attr) << name;
    }
  }
  EXPECT_FALSE(whole.count("GONE.TXT"));
  EXPECT_EQ(whole["TURNS.TXT"].attr, DOSADIR);
  EXPECT_EQ(whole["HS.TXT"].attr, DOSAHIDDEN | DOSASYSTEM);
  EXPECT_EQ(bystat["HS.TXT"].attr, DOSAARCHIVE);
  EXPECT_EQ(whole["HDIR"].attr, DOSADIR | DOSAHIDDEN | DOSARDONLY);
  EXPECT_EQ(whole["RO.TXT"].attr, DOSAARCHIVE | DOSARDONLY);
  EXPECT_EQ(bystat["RO.TXT"].attr, DOSAARCHIVE | DOSARDONLY);
  for (int mask : {0x00, 0x10, 0x02, 0x04, 0x12})
    EXPECT_EQ(listing("*.*", mask, dosfindstat), listing("*.*", mask)) << mask;
}

// Each record of a search by the stat alone, with the identity it gave.
struct statrecord {
  uint32_t size;
  uint16_t date, time;
  uint8_t attr;
  dosfileid id;
  bool operator==(const statrecord &) const = default;
};
static std::map<std::string, statrecord> statrecords() {
  std::map<std::string, statrecord> out;
  dosfindrec rec;
  dossetdta(&rec);
  for (int err = dosfindstat("*.*", 0xFF); err == 0; err = dosfindnext())
    out[rec.name] = {rec.size, rec.date, rec.time, rec.attr, dosfoundid()};
  return out;
}

// A big listing's stats read ahead on the DOS world's helper thread, taken
// by the search by the stat alone that follows, equal what the search
// gets asking for one entry after the other: every kind of entry among
// hundreds of files of other sizes and dates. An entry removed or turned
// into a directory after the names were read shows as it was or as it is,
// never anything else, in that turn; in the next the table is read again
// and the search sees the disk as it is.
TEST(dosfind, readaheadequalsonebyone) {
  hostdir h, elsewhere;
  kindsofentries(h, elsewhere);
  for (int i = 0; i < 300; i++) {
    std::string name = "f" + std::to_string(i) + (i % 3 ? ".dat" : "-long name.text");
    h.file(name, std::string((size_t)i, 'x'));
    struct timespec when[2] = {{0, 0}, {600000000 + i * 86400 * 7, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (h / name).c_str(), when, 0), 0);
  }
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.showdotfiles = true;
  pcreset(cfg);
  auto onebyone = statrecords();
  ASSERT_GT(onebyone.size(), 300u);
  for (int round = 0; round < 3; round++) {
    if (round == 0)
      dosforgetall();  // read again: the helper starts while the names are made
    else
      dosnewturn();  // the table kept: the helper starts on it
    records("*.*", 0xFF, dosfindnamesahead);
    EXPECT_EQ(statrecords(), onebyone) << round;
  }
  dosnewturn();
  records("*.*", 0xFF, dosfindnamesahead);
  statrecord gone = onebyone["GONE.TXT"], turns = onebyone["TURNS.TXT"];
  std::filesystem::remove(h / "gone.txt");
  std::filesystem::remove(h / "turns.txt");
  std::filesystem::create_directory(h / "turns.txt");
  auto meanwhile = statrecords();
  EXPECT_TRUE(!meanwhile.count("GONE.TXT") || meanwhile["GONE.TXT"] == gone);
  EXPECT_TRUE(meanwhile["TURNS.TXT"] == turns || meanwhile["TURNS.TXT"].attr == DOSADIR);
  dosnewturn();
  auto after = statrecords();
  EXPECT_FALSE(after.count("GONE.TXT"));
  EXPECT_EQ(after["TURNS.TXT"].attr, DOSADIR);
  onebyone.erase("GONE.TXT");
  for (auto *m : {&meanwhile, &after}) {
    m->erase("GONE.TXT");
    m->erase("TURNS.TXT");
    (*m)["TURNS.TXT"] = onebyone["TURNS.TXT"];
    EXPECT_EQ(*m, onebyone);
  }
}
