// Changing drive, directory and mask from a typed entry, and creating
// subdirectories, on temporary drives C: and D:.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/screentext.h"
#include "tree/dirtree.h"
#include "tree/newpath.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Drive C: with \WORK\OLD and \SRC, drive D: with \TOOLS.
struct paths : ::testing::Test {
  // Host directories that back drive C: and drive D:. Each test gets fresh ones from SetUp.
  hostdir c, d;
  // Holds the return value of body, and stays -1 if body never ran.
  int result = -1;
  void SetUp() override {
    c.dir("work/old");
    c.dir("src");
    d.dir("tools");
  }
  // Starts body as the program in C:\WORK with its tree and file list.
  void start(std::function<int()> body) {
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.drives = "D=" + d.path;
    // The program's own lambda always returns 0, so body's return value is checked through result
    // instead.
    scriptstart(cfg, [this, body] {
      freshprogram();
      treereset();
      newpathreset();
      // The DOS directory and curpath are both set to \WORK before loadtree and loadfiles, so the
      // tree and the list start from the same place.
      doschdir("\\WORK");
      strcpy(curpath, "\\WORK");
      loadtree();
      loadfiles();
      result = body();
      return 0;
    });
  }
  // Checks the screen shows text and dismisses the message.
  void message(const char *text) {
    // On failure this prints both the text that was looked for and the whole screen.
    EXPECT_NE(screendump().find(text), std::string::npos) << text << screendump();
    scriptkey(KEYENTER);
  }
  // Stops the script even when a test leaves it waiting for a key.
  void TearDown() override { scriptstop(); }
};

TEST_F(paths, typedentries) {
  // Each case gives the entry typed at the prompt, the message it should raise (or null), and the
  // drive, path and mask it should leave. Drive 2 is C: and drive 3 is D:.
  struct {
    const char *entry, *message;
    int drive;
    const char *path, *mask;
  } cases[] = {
      {"d:", nullptr, 3, "\\", "*.*"},
      {"\\src", nullptr, 2, "\\SRC", "*.*"},
      {"old", nullptr, 2, "\\WORK\\OLD", "*.*"},
      {"*.c", nullptr, 2, "\\WORK", "*.C"},
      {"\\src\\*.h", nullptr, 2, "\\SRC", "*.H"},
      {"README", "it doesn't contain wildcards", 2, "\\WORK", "*.*"},
      {"\\src\\abcdefghijklm", nullptr, 2, "\\SRC", "*.*"},
      {"\\", nullptr, 2, "\\", "*.*"},
      {"old\\", nullptr, 2, "\\WORK\\OLD", "*.*"},
  };
  for (auto &t : cases) {
    // start resets the program for each case, so no case sees the drive, path or mask left by the
    // one before.
    start([] {  // a new drive's tree fills in while the main loop waits: here at once
      int r = newpath(nullptr, 1);
      treecomplete();
      return r;
    });
    scripttype(t.entry);
    scriptkey(KEYENTER);
    // README has no wildcards, so it raises a message and leaves both the path and the mask as
    // they were.
    if (t.message) message(t.message);
    EXPECT_FALSE(scriptrunning()) << t.entry << screendump();
    scriptstop();
    EXPECT_EQ(result, 0) << t.entry;
    EXPECT_EQ(curdrive, t.drive) << t.entry;
    EXPECT_STREQ(curpath, t.path) << t.entry;
    EXPECT_STREQ(curmask, t.mask) << t.entry;
    // After the change to D:, node 1 of the rebuilt tree must be D:'s only subdirectory.
    if (t.drive == 3) {
      EXPECT_STREQ(dirtree[1]->path, "\\TOOLS");
    }
  }
}

TEST_F(paths, startupentrykeepsmaskwithoutwildcards) {
  // With 0 as the second argument, a last part without wildcards is kept as the mask and no
  // message is shown.
  start([] { return newpath("\\work\\readme", 0); });
  EXPECT_FALSE(scriptrunning()) << screendump();
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(curpath, "\\WORK");
  EXPECT_STREQ(curmask, "README");
}

TEST_F(paths, unknowndrivechangesnothing) {
  start([] { return newpath("q:\\", 1); });
  // The unknown drive makes newpath return 1 and leaves drive C: and \WORK in place.
  message("Oops!  I couldn't change to drive Q");
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(curdrive, 2);
  EXPECT_STREQ(curpath, "\\WORK");
}

TEST_F(paths, cancelledpromptchangesnothing) {
  start([] { return newpath(nullptr, 1); });
  scriptkey(KEYESC);
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(curpath, "\\WORK");
}

// The index of the tree node of path, or -1.
int nodeof(const char *path) {
  // The scan runs up to treepane.last inclusive and skips empty slots.
  for (int i = 0; i <= treepane.last; i++)
    if (dirtree[i] && !strcmp(dirtree[i]->path, path)) return i;
  return -1;
}

// The index of the file list entry name, or -1.
int entryof(const char *name) {
  for (int i = 0; i < filelist.count; i++)
    if (!strcmp(filelist.entry[i]->name, name)) return i;
  return -1;
}

TEST_F(paths, makediraddstodisktreeandlist) {
  struct {
    const char *typed, *name;
  } cases[] = {{"new", "NEW"}, {"abcdefgh.ijklmnop", "ABCDEFGH.IJK"}};
  for (auto &t : cases) {
    int count = -1;
    start([&count] {
      count = filelist.count;
      makedir();
      return 0;
    });
    scripttype(t.typed);
    scriptkey(KEYENTER);
    EXPECT_FALSE(scriptrunning()) << screendump();
    scriptstop();
    std::string path = std::string("\\WORK\\") + t.name;
    // The host name is the first 12 typed characters, for example "abcdefgh.ijk".
    std::string host = "work/" + std::string(t.typed).substr(0, 12);
    EXPECT_TRUE(c.exists(host)) << t.typed;
    EXPECT_GE(nodeof(path.c_str()), 0) << t.typed;
    // Depth 2 is one below \WORK, which is at depth 1 under the root at depth 0.
    EXPECT_EQ(dirtree[nodeof(path.c_str())]->depth, 2);
    EXPECT_GE(entryof(t.name), 0) << t.typed;
    EXPECT_EQ(filelist.count, count + 1);
    EXPECT_EQ(curnode, nodeof("\\WORK"));
  }
}

TEST_F(paths, makedirfromtreepaneleaveslistalone) {
  int count = -1;
  start([&count] {
    count = filelist.count;
    filepaneactive = 0;
    treepaneactive = 1;
    // panemoveto takes an offset from the top of the pane, not a tree index.
    panemoveto(&treepane, nodeof("\\SRC") - treepane.top);
    makedir();
    return 0;
  });
  // A name with a backslash is refused, and the prompt comes back after the message.
  scripttype("a\\b");
  scriptkey(KEYENTER);
  message("Please enter the subdirectory name only");
  scripttype("lib");
  scriptkey(KEYENTER);
  EXPECT_FALSE(scriptrunning()) << screendump();
  scriptstop();
  EXPECT_TRUE(c.exists("src/lib"));
  int i = nodeof("\\SRC\\LIB");
  ASSERT_GE(i, 0);
  EXPECT_EQ(treepane.top + treepane.cursor, i);
  // The list shows \WORK, so a directory made under \SRC adds nothing to it.
  EXPECT_EQ(filelist.count, count);
}

// With the classic capacities.
TEST_F(paths, makedirstopsattreelimit) {
  start([] {
    classic = 1;
    // treeroomfor is called before each slot is filled, and the nodes are named \Z000 and on.
    while (treepane.last < CLASSICTREE - 2) {  // 149 nodes
      treeroomfor(treepane.last + 1);
      dirinfo *node = new dirinfo{};
      node->depth = 1;
      snprintf(node->path, sizeof node->path, "\\Z%03d", (int)treepane.last);
      treepane.last++;
      dirtree[treepane.last] = node;
    }
    makedir();
    // The first makedir takes the last free slot and reads "last". The second finds the tree full
    // and only shows the message.
    makedir();
    return 0;
  });
  scripttype("last");
  scriptkey(KEYENTER);
  message("Sorry, ZOLT can only handle 150 directories.");
  EXPECT_FALSE(scriptrunning()) << screendump();
  scriptstop();
  EXPECT_EQ(treepane.last, CLASSICTREE - 1);
  EXPECT_GE(nodeof("\\WORK\\LAST"), 0);
}

}  // namespace
