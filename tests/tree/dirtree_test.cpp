// The directory tree: ordering, sibling flags and lines, drawing, marking
// and scrolling, removal, and scans of fixture drives, also while the user
// works in the panes.
#include "tree/dirtree.h"

#include "config/settings.h"
#include "console/keys.h"
#include "console/video.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "files/filelist.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/screentext.h"
#include "support/zoltrun.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct dirtreetest : ::testing::Test {
  hostdir c;

  void SetUp() override {
    pcconfig cfg;
    cfg.startdir = c.path;
    pcreset(cfg);
    freshprogram();
  }
  void TearDown() override { treereset(); }

  // Fills the table with a root and nodes of the given paths, in this
  // order, then sorts it and builds the lines as a change of the tree does.
  static void build(const std::vector<std::string> &paths) {
    treeroomfor((int)paths.size() + 1);
    dirinfo *root = new dirinfo{};
    strcpy(root->path, "\\");
    strcpy(root->name, "\\");
    strcpy(root->line, "C:\\");
    dirtree[0] = root;
    int i = 1;
    for (const std::string &p : paths) {
      dirinfo *node = new dirinfo{};
      snprintf(node->path, sizeof node->path, "%s", p.c_str());
      snprintf(node->name, sizeof node->name, "%s", strrchr(p.c_str(), '\\') + 1);
      for (char ch : p) node->depth += ch == '\\';
      dirtree[i++] = node;
    }
    treepane.last = (int)paths.size();
    treepane.top = 0;
    treepane.bottom = treepane.last < 18 ? treepane.last : 18;
    sorttree();
    treelines();
  }

  static std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (int i = 0; i <= treepane.last; i++) out.push_back(dirtree[i]->path);
    return out;
  }

  static int marked() {
    int n = 0;
    for (int i = 0; i <= treepane.last; i++) n += dirtree[i]->mark;
    return n;
  }
};

TEST_F(dirtreetest, sortputseverysubtreerightafteritsdirectory) {
  // '-' is below '\\' as a byte and 0x80 above 'A' unsigned: both are the
  // other way round here.
  build({"\\A-B", "\\B", "\\A\\X", "\\A", "\\\x80", "\\A\\X\\Y", "\\A!"});
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "\\\x80", "\\A", "\\A\\X", "\\A\\X\\Y", "\\A!",
                                               "\\A-B", "\\B"}));
}

TEST_F(dirtreetest, siblingflagsandlinesfollowtheancestors) {
  build({"\\P", "\\P\\A", "\\P\\B", "\\P\\B\\K", "\\P\\C"});
  struct {
    int sibling;
    const char *line;
  } want[] = {
      {0, " \xD3\xC4 P"},     {1, "     \xC7\xC4 A"},
      {1, "     \xC7\xC4 B"}, {0, "     \xBA   \xD3\xC4 K"},
      {0, "     \xD3\xC4 C"},
  };
  for (int i = 1; i <= 5; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dirtree[i]->sibling, want[i - 1].sibling);
    EXPECT_STREQ(dirtree[i]->line, want[i - 1].line);
  }
  EXPECT_EQ(dirtree[0]->sibling, 0);
  EXPECT_STREQ(dirtree[0]->line, "C:\\");
}

TEST_F(dirtreetest, deepnameiscuttofourstoredandthreedrawn) {
  build({"\\A", "\\A\\B", "\\A\\B\\C", "\\A\\B\\C\\D", "\\A\\B\\C\\D\\E", "\\A\\B\\C\\D\\E\\F",
         "\\A\\B\\C\\D\\E\\F\\LONGNAME.EXT", "\\A\\B\\C\\D\\E\\F\\LONGNAME.EXT\\Z"});
  EXPECT_STREQ(dirtree[7]->line, "                         \xD3\xC4 LONG");
  // Deeper than that, the name is gone altogether and nothing overruns.
  EXPECT_STREQ(dirtree[8]->line, "                             \xD3\xC4 ");
  drawdirline(7, 9);
  EXPECT_EQ(screentext(9, 2, 31), std::string(25, ' ') + "\xD3\xC4 LON");
  EXPECT_EQ(screentext(9, 33, 1), " ");
}

TEST_F(dirtreetest, markednamedrawsinreverse) {
  build({"\\A", "\\A\\SUB"});
  strcpy(curpath, "\\A\\SUB");
  markcurdir(1);
  ASSERT_EQ(curnode, 2);
  EXPECT_EQ(screentext(7, 2, 11), "     \xD3\xC4 SUB");
  for (int col = 2; col < 16; col++) {
    SCOPED_TRACE(col);
    EXPECT_EQ(screenattr(7, col), col >= 10 && col < 13 ? settings.reverse : settings.normal);
    EXPECT_EQ(screenattr(6, col), settings.normal);  // \A is not marked
  }
  strcpy(curpath, "\\");
  markcurdir(0);
  EXPECT_EQ(screentext(5, 2, 3), "C:\\");
  EXPECT_EQ(screenattr(5, 2), settings.reverse);
  EXPECT_EQ(screenattr(7, 10), settings.normal);
  EXPECT_EQ(marked(), 1);
}

TEST_F(dirtreetest, removingthelastchildendsthebranchattheonebefore) {
  build({"\\A", "\\A\\X", "\\A\\Y", "\\B"});
  strcpy(curpath, "\\B");
  markcurdir(1);
  ASSERT_EQ(curnode, 4);
  removedir(3);
  treelines();
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "\\A", "\\A\\X", "\\B"}));
  EXPECT_STREQ(dirtree[2]->line, " \xBA   \xD3\xC4 X");
  EXPECT_EQ(curnode, 3);
  EXPECT_EQ(treepane.last, 3);
  EXPECT_EQ(treepane.bottom, 3);
  EXPECT_EQ(dirtree[4], nullptr);
}

TEST_F(dirtreetest, markingscrollsthenodeintoview) {
  std::vector<std::string> dirs;
  char name[8];
  for (int i = 1; i <= 99; i++) {
    snprintf(name, sizeof name, "\\D%03d", i);
    dirs.push_back(name);
  }
  build(dirs);
  struct {
    int top, index, wanttop, wantbottom;
  } cases[] = {
      {0, 95, 81, 99},   // near the end: the last page
      {81, 5, 0, 18},    // near the start: the first page
      {0, 50, 41, 59},   // in the middle: nine rows above it
      {41, 45, 41, 59},  // already in view: no scrolling
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.index);
    treepane.top = (uint16_t)k.top;
    treepane.bottom = (uint16_t)(k.top + 18);
    snprintf(curpath, sizeof curpath, "\\D%03d", k.index);
    markcurdir(0);
    EXPECT_EQ(curnode, k.index);
    EXPECT_EQ(treepane.top, k.wanttop);
    EXPECT_EQ(treepane.bottom, k.wantbottom);
    EXPECT_EQ(treepane.cursor, k.index - k.wanttop);
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(screenattr(5 + k.index - k.wanttop, 7), settings.reverse);
  }
}

TEST_F(dirtreetest, pathoutsidethetreemarksnothing) {
  build({"\\A", "\\B"});
  strcpy(curpath, "\\A");
  markcurdir(1);
  treepane.cursor = 2;
  strcpy(curpath, "\\A\\GONE");
  markcurdir(0);
  EXPECT_EQ(curnode, NOCURNODE);
  EXPECT_EQ(marked(), 0);
  EXPECT_EQ(treepane.cursor, 2);
  EXPECT_EQ(screenattr(6, 6), settings.normal);
}

TEST_F(dirtreetest, scanbuildsthedrivetreeandreturnstothecurrentdirectory) {
  c.dir("DOS/UTIL");
  c.dir("GAMES");
  c.file("GAMES/README.TXT");
  c.file("ROOT.BAT");
  // A depth-6 directory lists all its children; theirs are not looked into.
  c.dir("L1/L2/L3/L4/L5/L6/SEVENA/EIGHT");
  c.dir("L1/L2/L3/L4/L5/L6/SEVENB");
  strcpy(curpath, "\\GAMES");
  ASSERT_EQ(doschdir("\\GAMES"), 0);
  loadtree();
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "\\DOS", "\\DOS\\UTIL", "\\GAMES", "\\L1",
                                               "\\L1\\L2", "\\L1\\L2\\L3", "\\L1\\L2\\L3\\L4",
                                               "\\L1\\L2\\L3\\L4\\L5", "\\L1\\L2\\L3\\L4\\L5\\L6",
                                               "\\L1\\L2\\L3\\L4\\L5\\L6\\SEVENA",
                                               "\\L1\\L2\\L3\\L4\\L5\\L6\\SEVENB"}));
  EXPECT_EQ(dirtree[10]->depth, 7);
  EXPECT_STREQ(dirtree[10]->name, "SEVENA");
  EXPECT_EQ(curnode, 3);
  EXPECT_EQ(treepainter, &drawdirline);
  EXPECT_EQ(screentext(5, 2, 3), "C:\\");
  EXPECT_EQ(screentext(8, 2, 10), " \xC7\xC4 GAMES ");
  EXPECT_EQ(screentext(10, 0, 35).find("Scanning"), std::string::npos);
  char cwd[64];
  ASSERT_EQ(dosgetcwd(0, cwd), 0);
  EXPECT_STREQ(cwd, "GAMES");
}

// The classic capacities stop a scan at 150 nodes; without them every
// directory is there.
TEST_F(dirtreetest, scanstopsatthetablesize) {
  char name[8];
  for (int i = 0; i < 160; i++) {
    snprintf(name, sizeof name, "D%03d", i);
    c.dir(name);
  }
  for (int mode : {1, 0}) {
    classic = mode;
    loadtree();
    int last = mode ? CLASSICTREE - 1 : 160;
    ASSERT_EQ(treepane.last, last) << mode;
    EXPECT_EQ(treepane.bottom, 18);
    for (int i = 2; i <= last; i++)
      ASSERT_LT(strcmp(dirtree[i - 1]->path, dirtree[i]->path), 0) << i;
    EXPECT_EQ(dirtree[last]->sibling, 0);
    EXPECT_EQ(dirtree[last - 1]->sibling, 1);
    EXPECT_EQ(curnode, 0);
  }
  classic = 0;
}

TEST_F(dirtreetest, drivewithoutdirectoriesholdstherootalone) {
  c.file("ONLY.TXT");
  loadtree();
  EXPECT_EQ(treepane.last, 0);
  EXPECT_EQ(curnode, 0);
  EXPECT_EQ(screentext(5, 1, 33), " C:\\" + std::string(29, ' '));
  EXPECT_EQ(screentext(6, 1, 33), std::string(33, ' '));
  // A second load releases the first tree and builds it again.
  c.dir("NEW");
  dosnewturn();  // made while the program waited
  loadtree();
  EXPECT_EQ(paths(), (std::vector<std::string>{"\\", "\\NEW"}));
  freetree();
  EXPECT_EQ(dirtree[0], nullptr);
  EXPECT_EQ(treepane.last, 0);
}

// A directory that cannot be entered during a scan ends the program after
// the message, back in the starting directory.
// A directory that cannot be entered is no reason to stop: the scan goes
// on without its subtree.
TEST(dirtreescan, directorythatcannotbeenteredisleftout) {
  hostdir c;
  c.dir("here/below");
  pcconfig cfg;
  cfg.startdir = c.path;
  static int next;
  scriptstart(cfg, [] {
    freshprogram();
    treereset();
    next = scandir("\\", "\\GONE", 1, 1);
    int more = scandir("\\", "\\", 1, 1);
    treepane.last = (uint16_t)(more - 1);
    return 5;
  });
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(scriptexitcode(), 5);
  EXPECT_EQ(next, 1);
  EXPECT_STREQ(dirtree[1]->path, "\\HERE");
  EXPECT_STREQ(dirtree[2]->path, "\\HERE\\BELOW");
  treereset();
}

// A drive whose scan takes many slices: \A1, \A2 and \A3 (all empty),
// \B000 to \B299, and last \ZZLAST (node 304, not empty), where zolt
// starts; the test gets control back between slices.
constexpr int LONGLAST = 304;  // the last node's index, \ZZLAST's

void longtree(zoltrun &z) {
  z.c.file("zolt.cnf", zoltconfig());
  for (const char *name : {"a1", "a2", "a3"}) z.c.dir(name);
  for (int i = 0; i < 300; i++) {
    char name[8];
    snprintf(name, sizeof name, "b%03d", i);
    z.c.dir(name);
  }
  z.c.file("zzlast/keep.txt", "k");
  z.midwork = true;
  z.start("\\ZZLAST");
}

const char *treecursorpath() { return dirtree[treepane.top + treepane.cursor]->path; }

void treekeys(std::initializer_list<int> keys) {
  for (int key : keys) scriptkey(key);
}

// A command on the tree pane's cursor acts on the node the user put it on,
// although the scan that the command finishes first reaches the current
// directory meanwhile; the find goes back to it afterwards, and the copy
// offers it as the destination.
TEST(treescan, commandsactonthenodechosenwhilethescanruns) {
  auto bykeys = [] { treekeys({KEYLEFT, KEYDOWN, KEYDOWN, KEYDOWN}); };
  auto thenfile = [] {
    treekeys({KEYLEFT, KEYDOWN, KEYDOWN, KEYDOWN, KEYRIGHT, KEYDOWN, KEYDOWN});
  };
  auto afterupdate = [] { treekeys({'U', KEYLEFT, KEYDOWN, KEYDOWN, KEYDOWN}); };
  auto bymouse = [] {
    scriptmouse(1, 10, 8);
    scriptmouse(0, 10, 8);
  };
  const struct {
    const char *how;
    std::function<void()> choose;  // puts the tree cursor on \A3
    int key;
    const char *typed;  // then typed, with Enter, or null
    const char *names;  // what the command shows of the node it acts on
  } rows[] = {
      {"keys, D", bykeys, 'D', nullptr, "\\A3"},
      {"keys, Ins", bykeys, KEYINS, nullptr, "Enter the name of the new subdirectory of A3 below"},
      {"keys, R", bykeys, 'R', nullptr, "Enter a new name for A3"},
      {"keys, F", bykeys, 'F', "NOSUCH", "NOSUCH was not found"},
      {"keys, file pane, C", thenfile, 'C', nullptr, "\\A3"},
      {"U, keys, Ins", afterupdate, KEYINS, nullptr,
       "Enter the name of the new subdirectory of A3 below"},
      {"mouse, D", bymouse, 'D', nullptr, "\\A3"},
  };
  for (const auto &r : rows) {
    zoltrun z;
    longtree(z);
    r.choose();
    ASSERT_STREQ(treecursorpath(), "\\A3") << r.how;
    ASSERT_EQ(curnode, NOCURNODE) << r.how;  // the scan has not reached \ZZLAST yet
    scriptkey(r.key);
    if (r.typed) {
      scripttype(r.typed);
      scriptkey(KEYENTER);
    }
    EXPECT_EQ(treepane.last, LONGLAST) << r.how;
    EXPECT_TRUE(shows(r.names)) << r.how << "\n" << screendump();
    scriptkey(KEYESC);
    EXPECT_STREQ(treecursorpath(), "\\A3") << r.how;
    EXPECT_TRUE(z.c.exists("a3")) << r.how;
    scriptstop();
  }
}

// When the scan reaches the current directory it marks it; it puts the
// tree cursor there only while the user has not had the tree pane since
// the tree began loading, and then never scrolls the pane under them.
TEST(treescan, cursorstayswheretheuserputit) {
  const struct {
    const char *how;
    std::vector<int> keys;
    const char *cursor;
    int top;
  } rows[] = {
      {"untouched", {}, "\\ZZLAST", LONGLAST - 18},
      {"moved", {KEYLEFT, KEYDOWN, KEYDOWN}, "\\A2", 0},
      {"moved, file pane again", {KEYLEFT, KEYDOWN, KEYRIGHT}, "\\A1", 0},
  };
  for (const auto &r : rows) {
    zoltrun z;
    longtree(z);
    for (int key : r.keys) scriptkey(key);
    ASSERT_EQ(curnode, NOCURNODE) << r.how;
    scriptmidwork(false);  // the scan runs to its end, no key pressed
    ASSERT_EQ(treepane.last, LONGLAST) << r.how;
    EXPECT_STREQ(treecursorpath(), r.cursor) << r.how;
    EXPECT_EQ(treepane.top, r.top) << r.how;
    EXPECT_EQ(curnode, LONGLAST) << r.how;
    EXPECT_EQ(dirtree[LONGLAST]->mark, 1) << r.how;
    scriptstop();
  }
}

// End and PgDn in the tree pane, by key or on the pane's bottom frame row,
// go by the whole tree, not by the part the scan has reached; so does the
// . key to the current directory.
TEST(treescan, keysthatneedthewholetreefinishthescan) {
  auto endend = [] { treekeys({KEYLEFT, KEYEND, KEYEND}); };
  auto tocurrent = [] { treekeys({KEYLEFT, KEYDOWN, '.'}); };
  auto pagedown = [] { treekeys({KEYLEFT, KEYPGDN}); };
  auto pagebymouse = [] {
    scriptmouse(2, 10, 24);
    scriptmouse(0, 10, 24);
  };
  const struct {
    const char *how;
    std::function<void()> press;
    int top;
    const char *cursor;  // null: not checked
  } rows[] = {
      {"End End", endend, LONGLAST - 18, "\\ZZLAST"},
      {"PgDn", pagedown, 19, "\\B015"},
      {"right button on row 24", pagebymouse, 19, nullptr},
      {".", tocurrent, LONGLAST - 18, "\\ZZLAST"},
  };
  for (const auto &r : rows) {
    zoltrun z;
    longtree(z);
    r.press();
    EXPECT_EQ(treepane.last, LONGLAST) << r.how;
    EXPECT_EQ(treepane.top, r.top) << r.how;
    if (r.cursor) {
      EXPECT_STREQ(treecursorpath(), r.cursor) << r.how;
    }
    scriptstop();
  }
}

// The scan's end writes the tree cache file into the directory listed (the
// program's own): its entry is sorted in above the file cursor, and the
// entry under the cursor stays under it, whether the scan ends while the
// program waits or before a copy of that entry.
TEST(treescan, cachefileaddedattheendkeepsthefilecursor) {
  for (bool copy : {false, true}) {
    zoltrun z;
    z.env.push_back("ZOLTDIR=" + z.c.path);
    z.c.file("zolt.cnf", zoltconfig());
    for (int i = 0; i < 100; i++) z.c.dir("d" + std::to_string(100 + i));
    for (int i = 1; i <= 5; i++) z.c.file("zz" + std::to_string(i), "z");
    z.midwork = true;
    z.start();
    treekeys({KEYEND, KEYEND});
    auto under = [] { return std::string(filelist.entry[filepane.top + filepane.cursor]->name); };
    ASSERT_EQ(under(), "ZZ5");
    ASSERT_LT(treepane.last, 100);  // the scan is under way
    if (copy) {
      scriptkey('C');
      typedest("\\D100");
    }
    scriptmidwork(false);
    ASSERT_TRUE(z.c.exists("zoltdirc.zlt")) << copy;
    EXPECT_EQ(filelist.count, 107) << copy;
    EXPECT_EQ(under(), "ZZ5") << copy;
    EXPECT_EQ(screentext(PANETOP + filepane.cursor, 36, 8), "ZZ5     ") << copy << screendump();
    EXPECT_EQ(z.c.exists("d100/zz5"), copy) << copy;
    EXPECT_FALSE(z.c.exists("d100/zz4")) << copy;
    scriptstop();
  }
}

}  // namespace
