// Sorting the file list: the five orders and their tie-breaks, the "." and
// ".." entries on top, unknown keys, and the key window.
#include "config/settings.h"
#include "console/keys.h"
#include "console/window.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/screentext.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct fixtureentry {
  const char *name;
  int32_t size;
  int attr;
  uint8_t year, month, day, hour, minute;  // as stored: year - 1900, hour and minute + 1
};

// A subdirectory in DOS order: "." and ".." first, then the rest unsorted.
// Dates differ in a single byte each, from the year to the minute.
const fixtureentry fixture[] = {
    {".", 0, 0x10, 90, 1, 1, 1, 1},           {"..", 0, 0x10, 90, 1, 1, 1, 1},
    {"B.TXT", 100, 0x20, 89, 12, 31, 24, 60}, {"READ", 5, 0x20, 90, 1, 2, 1, 1},
    {"Z.BAT", 0, 0x20, 80, 1, 1, 1, 1},       {"DIR", 0, 0x10, 90, 2, 1, 1, 1},
    {"AB.TXT", 200, 0x20, 90, 1, 1, 1, 2},    {"A.TXT", 100, 0x20, 90, 1, 1, 1, 1},
    {"C.BAT", 300, 0x20, 101, 5, 5, 1, 1},
};

// Fills the list with the fixture; tagged names get their tags.
void loadfixture(const std::vector<std::string> &tagged) {
  filelistreset();
  for (const auto &e : fixture) {
    fileinfo *f = new fileinfo{};
    strcpy(f->name, e.name);
    strcpy(f->ext, extof(e.name));
    f->size = e.size;
    f->attr = (uint8_t)e.attr;
    f->year = e.year, f->month = e.month, f->day = e.day, f->hour = e.hour, f->minute = e.minute;
    for (const auto &t : tagged) f->tagged |= t == e.name;
    fileroom(filelist.count);
    filelist.entry[filelist.count++] = f;
  }
}

std::string order() {
  std::string names;
  for (int i = 0; i < filelist.count; i++) names += std::string(filelist.entry[i]->name) + " ";
  return names;
}

}  // namespace

TEST(sort, orders) {
  const struct {
    int key;
    std::vector<std::string> tagged;
    const char *want;
  } rows[] = {
      {'N', {}, ". .. A.TXT AB.TXT B.TXT C.BAT DIR READ Z.BAT "},
      {'E', {}, ". .. DIR READ C.BAT Z.BAT A.TXT AB.TXT B.TXT "},
      {'S', {}, ". .. C.BAT AB.TXT A.TXT B.TXT READ DIR Z.BAT "},
      {'D', {}, ". .. C.BAT DIR READ AB.TXT A.TXT B.TXT Z.BAT "},
      {'T', {"READ", "B.TXT"}, ". .. B.TXT READ A.TXT AB.TXT C.BAT DIR Z.BAT "},
      {'T', {}, ". .. A.TXT AB.TXT B.TXT C.BAT DIR READ Z.BAT "},
      // Any other key leaves the list in the order it had.
      {'X', {}, ". .. B.TXT READ Z.BAT DIR AB.TXT A.TXT C.BAT "},
      {KEYESC, {}, ". .. B.TXT READ Z.BAT DIR AB.TXT A.TXT C.BAT "},
      {KEYDOWN, {}, ". .. B.TXT READ Z.BAT DIR AB.TXT A.TXT C.BAT "},
  };
  for (const auto &r : rows) {
    loadfixture(r.tagged);
    sortlist(r.key);
    EXPECT_EQ(order(), r.want) << (char)r.key;
  }
  filelistreset();
}

// An entry renamed to a shorter extension sorts by that extension alone,
// whatever its longer one left in the field: AB.TXT and READ become AB.C
// and READ.C, which sort by name after the extension ties.
TEST(sort, renamedtoashorterextension) {
  loadfixture({});
  for (int i = 0; i < filelist.count; i++) {
    fileinfo *f = filelist.entry[i];
    const char *to = !strcmp(f->name, "AB.TXT") ? "AB.C"
                     : !strcmp(f->name, "READ") ? "READ.C"
                                                : nullptr;
    if (!to) continue;
    snprintf(f->name, sizeof f->name, "%s", to);
    setentryext(f);  // as a rename does
  }
  sortlist('E');
  EXPECT_EQ(order(), ". .. DIR C.BAT Z.BAT AB.C READ.C A.TXT B.TXT ");
  filelistreset();
}

// A root directory has no "." or ".." entries, and a list of only those two
// has nothing to sort.
TEST(sort, ranges) {
  loadfixture({});
  delete filelist.entry[0];
  delete filelist.entry[1];
  memmove(filelist.entry, filelist.entry + 2, 7 * sizeof filelist.entry[0]);
  filelist.count = 7;
  sortlist('N');
  EXPECT_EQ(order(), "A.TXT AB.TXT B.TXT C.BAT DIR READ Z.BAT ");
  // The leading dot entries keep the order DOS gave them.
  loadfixture({});
  for (int i = 2; i < 9; i++) delete filelist.entry[i];
  filelist.count = 2;
  std::swap(filelist.entry[0], filelist.entry[1]);
  sortlist('N');
  EXPECT_EQ(order(), ".. . ");
  filelistreset();
}

namespace {

// Loads a directory of 25 files on the scripted machine, moves the pane to
// its last page and opens the key window.
void runwindow(const hostdir &h, int tree) {
  pcconfig cfg;
  cfg.startdir = h.path;
  static int treeactive;
  treeactive = tree;
  scriptstart(cfg, [] {
    freshprogram();
    loadfiles();
    filepaneactive = !treeactive;
    treepaneactive = treeactive;
    filepane.top = 6;
    filepane.bottom = 24;
    sortfiles(1);
    return 0;
  });
}

}  // namespace

TEST(sort, keywindow) {
  hostdir h;
  for (int i = 10; i < 35; i++) h.file("F" + std::to_string(i) + (i % 2 ? ".A" : ".B"), "x");
  const struct {
    int tree, key;
    char sortkey;
    const char *first;
  } rows[] = {
      {0, 'e', 'E', "F11      A"},
      {1, 'N', 'N', "F10      B"},
      {0, KEYESC, 27, "F10      B"},
      {0, KEYUP, (char)KEYUP, "F10      B"},
  };
  for (const auto &r : rows) {
    runwindow(h, r.tree);
    ASSERT_TRUE(scriptrunning());
    EXPECT_EQ(screentext(0, 0, 34), "\xC9" + std::string(32, '\xCD') + "\xCB") << screendump();
    EXPECT_EQ(screentext(1, 0, 34), "\xBA         Choose sort key        \xBA");
    EXPECT_EQ(screenattr(1, 1), settings.reverse);
    EXPECT_EQ(screentext(3, 0, 34), "\xBA Date \xBA Ext \xBA Name \xBA Size \xBA Tag \xBA");
    EXPECT_EQ(screentext(4, 33, 1), r.tree ? "\xCA" : "\xBC");
    EXPECT_NE(screentext(0, 34, 46).find("[ C:\\*.* ]"), std::string::npos) << screentext(0);
    scriptkey(r.key);
    EXPECT_FALSE(scriptrunning());
    EXPECT_EQ(settings.sortkey, r.sortkey);
    EXPECT_EQ(filepane.top, 0);
    EXPECT_EQ(filepane.bottom, 18);
    EXPECT_EQ(screentext(5, 36, 10), r.first) << screendump();
    EXPECT_EQ(screentext(1, 0, 34).find("Choose"), std::string::npos);
  }
  filelistreset();
}

// A mask that matches nothing leaves the list empty under its note; sorting
// it, from the S key or after a directory renamed in the tree, paints no
// entry and keeps the note.
TEST(sort, emptylist) {
  const struct {
    const char *what;
    std::vector<int> keys;
    const char *dir;  // the directory afterwards
  } rows[] = {
      {"S key", {'s', 'n'}, "a"},
      {"rename in the tree", {KEYLEFT, KEYDOWN, 'r', KEYBACKSPACE, 'C', KEYENTER}, "c"},
  };
  for (const auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.dir("a");
    z.start();
    typeinto('n', "*.zzz");
    ASSERT_TRUE(shows("** No files **")) << screendump();
    for (int key : r.keys) scriptkey(key);
    EXPECT_TRUE(scriptrunning()) << r.what;
    EXPECT_TRUE(shows("** No files **")) << r.what << screendump();
    EXPECT_TRUE(z.c.exists(r.dir)) << r.what;
    scriptstop();
  }
}
