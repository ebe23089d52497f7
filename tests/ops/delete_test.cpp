// Deleting files and directory trees through the keys of the main screen.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "ops/delete.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

void sethidden(const std::string &path) { setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0); }

}  // namespace

TEST(deletefiles, questionsandentries) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("plain.txt", "p");
  z.c.file("hidden.txt", "h");
  sethidden(z.c / "hidden.txt");
  z.c.file("ro.txt", "r");
  chmod((z.c / "ro.txt").c_str(), 0444);
  z.c.file("sub/x", "");
  z.drives = "C=" + z.c.path + ":LABEL";
  z.start("\\SUB");
  scriptkey('d');  // <current>: nothing
  scriptkey(KEYDOWN);
  scriptkey(KEYDEL);  // <parent>: nothing
  EXPECT_FALSE(shows("Are you sure"));
  scriptkey('\\');
  cursorto("LABEL");
  scriptkey('d');  // the volume label: nothing
  EXPECT_FALSE(shows("Are you sure")) << screendump();
  cursorto("HIDDEN.TXT");
  scriptkey('d');
  EXPECT_TRUE(shows("delete HIDDEN.TXT (Y/N)?")) << screendump();
  scriptkey('y');  // hidden but not read-only: no second question
  EXPECT_FALSE(z.c.exists("hidden.txt"));
  cursorto("RO.TXT");
  scriptkey('d');
  scriptkey('y');
  EXPECT_TRUE(shows("RO.TXT is marked read-only or system")) << screendump();
  EXPECT_TRUE(shows("Shall I delete it anyway (Y/N)?"));
  scriptkey('g');  // G outside tag mode is no
  EXPECT_TRUE(z.c.exists("ro.txt"));
  cursorto("ZOLT.CNF");  // the last entry: the cursor stays on the new last one
  scriptkey('d');
  scriptkey('y');
  EXPECT_FALSE(z.c.exists("zolt.cnf"));
  EXPECT_EQ(screentext(5 + filelist.count - 1, 35, 1), "\x10") << screendump();
  scriptstop();
}

// Three read-only tagged files: G at the first question deletes all three;
// the next command asks again.
TEST(deletefiles, taggedreadonlywithg) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  for (const char *n : {"r1.txt", "r2.txt", "r3.txt", "r4.txt"}) {
    z.c.file(n, n);
    chmod((z.c / n).c_str(), 0444);
  }
  z.start();
  for (int i = 0; i < 3; i++) {
    scriptkey(' ');
    scriptkey(KEYDOWN);
  }
  scriptkey(160);  // Alt-D
  EXPECT_TRUE(shows("delete all of the tagged files (Y/N)?")) << screendump();
  scriptkey('y');
  EXPECT_TRUE(shows("Shall I delete it anyway (Y/N/G)?")) << screendump();
  scriptkey('g');
  EXPECT_FALSE(z.c.exists("r1.txt") || z.c.exists("r2.txt") || z.c.exists("r3.txt"));
  EXPECT_EQ(filelist.taggedcount, 0);
  cursorto("R4.TXT");
  scriptkey('d');
  scriptkey('y');
  EXPECT_TRUE(shows("R4.TXT is marked read-only")) << screendump();  // asked again
  scriptkey('n');
  EXPECT_TRUE(z.c.exists("r4.txt"));
  scriptstop();
}

// A directory tree: one question when empty, a beep and two when not; read-only,
// hidden and system files go without more questions; a link inside is removed as
// a link, its target untouched; the current directory zapped from the tree
// pane leaves the program in its parent.
TEST(zap, directorytrees) {
  hostdir outside;
  outside.file("precious.txt", "keep me");
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.dir("empty");
  z.c.file("full/ro.txt", "r");
  chmod((z.c / "full/ro.txt").c_str(), 0444);
  z.c.file("full/inner/hid.txt", "h");
  sethidden(z.c / "full/inner/hid.txt");
  ASSERT_EQ(symlink(outside.path.c_str(), (z.c.path + "/full/inner/out").c_str()), 0);
  ASSERT_EQ(symlink((z.c.path + "/empty").c_str(), (z.c.path + "/full/inlink").c_str()), 0);
  z.start("\\FULL\\INNER");
  treeto("\\EMPTY");
  scriptkey('d');
  EXPECT_TRUE(shows("Are you absolutely certain you want to delete")) << screendump();
  EXPECT_TRUE(shows("\\EMPTY"));
  scriptkey('n');
  EXPECT_TRUE(z.c.exists("empty"));
  treeto("\\FULL");
  int beeps = scriptbeeps();
  scriptkey(KEYDEL);
  EXPECT_EQ(scriptbeeps(), beeps + 1);
  EXPECT_TRUE(shows("WARNING!! - FULL is not empty!")) << screendump();
  scriptkey('y');
  EXPECT_TRUE(shows("Are you absolutely sure you want to do this?")) << screendump();
  scriptkey('y');
  EXPECT_FALSE(z.c.exists("full"));
  EXPECT_TRUE(z.c.exists("empty"));  // the inner link's target
  EXPECT_EQ(outside.read("precious.txt"), "keep me");
  EXPECT_STREQ(curpath, "\\");
  EXPECT_TRUE(shows("[ C:\\*.* ]")) << screendump();
  EXPECT_EQ(treepaths(), "\\ \\EMPTY ");
  treeto("\\");
  scriptkey('d');
  EXPECT_TRUE(shows("Sorry, I can't delete the root directory")) << screendump();
  scriptkey(KEYENTER);
  scriptstop();
}

// A zap looks through the whole tree before it deletes anything: a file
// system mounted inside stops it at once, with the reason, and nothing is
// deleted; tree, cache file, list and current directory stay as they were.
TEST(zap, mountinsidestopsitwhole) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("top/a/file.txt", "a");
  z.c.dir("top/a/mnt");
  z.c.file("top/b/file.txt", "b");
  for (const char *d : {"x1", "x2", "x3", "x4"}) z.c.dir(d);
  testmount m(z.c / "top/a/mnt", "tmpfs", "tmpfs", 0);
  if (!m.ok) GTEST_SKIP() << "cannot mount a file system here";
  z.c.file("top/a/mnt/other.txt", "other file system");
  z.env.push_back("ZOLTDIR=" + z.c.path);
  z.start("\\TOP\\B");
  std::string cache = z.c.read("zoltdirc.zlt");
  treeto("\\TOP");
  scriptkey('d');
  EXPECT_TRUE(shows("An error occurred while I was trying to Zap this directory")) << screendump();
  EXPECT_TRUE(shows("a\\mnt is another file system: nothing was deleted")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(z.c.read("top/a/mnt/other.txt"), "other file system");
  EXPECT_EQ(z.c.read("top/a/file.txt"), "a");
  EXPECT_EQ(z.c.read("top/b/file.txt"), "b");
  EXPECT_STREQ(curpath, "\\TOP\\B");
  EXPECT_EQ(treepaths(), "\\ \\TOP \\TOP\\A \\TOP\\A\\MNT \\TOP\\B \\X1 \\X2 \\X3 \\X4 ");
  EXPECT_EQ(z.c.read("zoltdirc.zlt"), cache);
  EXPECT_TRUE(shows("[ C:\\TOP\\B\\*.* ]")) << screendump();
  scriptstop();
}

// Mounted directories are tree nodes, found by F, and a zap never reaches
// into them: not into a bind mount of a directory outside the drive (same
// file system, same device number), nor into another file system; a bind
// mount of an ancestor is a node without a second copy of the tree.
TEST(zap, neverintoanothermount) {
  hostdir elsewhere;
  elsewhere.file("precious.txt", "keep me");
  elsewhere.file("deep/er.txt", "and me");
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("zapme/a/file.txt", "a");
  z.c.dir("zapme/bind");
  z.c.dir("zapme/small");
  z.c.dir("loop");
  testmount bind(z.c / "zapme/bind", elsewhere.path.c_str(), nullptr, MS_BIND);
  testmount small(z.c / "zapme/small", "tmpfs", "tmpfs", 0);
  testmount loop(z.c / "loop", z.c.path.c_str(), nullptr, MS_BIND);
  if (!bind.ok || !small.ok || !loop.ok) GTEST_SKIP() << "cannot mount a file system here";
  z.c.file("zapme/small/inside.txt", "tmpfs");
  auto before = snapshot(elsewhere.path);
  z.start();
  EXPECT_EQ(treepaths(), "\\ \\LOOP \\ZAPME \\ZAPME\\A \\ZAPME\\BIND \\ZAPME\\BIND\\DEEP "
                         "\\ZAPME\\SMALL ");
  typeinto('f', "INSIDE.TXT");
  EXPECT_TRUE(shows("INSIDE.TXT was found in \\ZAPME\\SMALL")) << screendump();
  scriptkey('q');
  scriptkey(KEYENTER);
  treeto("\\ZAPME");
  scriptkey('d');
  EXPECT_TRUE(shows("An error occurred while I was trying to Zap this directory")) << screendump();
  EXPECT_TRUE(shows("is another file system: nothing was deleted")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(snapshot(elsewhere.path), before);
  EXPECT_EQ(z.c.read("zapme/small/inside.txt"), "tmpfs");
  EXPECT_EQ(z.c.read("zapme/a/file.txt"), "a");  // nothing at all
  scriptstop();
}

// Aliases of long host names: the file under the cursor is the one that
// goes, never its neighbour; one that vanished after the question is not
// found, and leaves the list.
TEST(deletefiles, aliasesandvanishedfiles) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("long name one.txt", "1");
  z.c.file("long name two.txt", "2");
  z.start();
  cursorto("LONGNA~2.TXT");
  scriptkey('d');
  scriptkey('y');
  EXPECT_TRUE(z.c.exists("long name one.txt"));
  EXPECT_FALSE(z.c.exists("long name two.txt"));
  cursorto("LONGNA~1.TXT");
  scriptkey('d');
  std::filesystem::remove(z.c / "long name one.txt");  // gone behind the question
  scriptkey('y');
  EXPECT_TRUE(shows("LONGNA~1.TXT was not found")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_FALSE(shows("LONGNA~1 TXT")) << screendump();  // the list shows the disk
  scriptstop();
}

// A tree read from the cache file may hold a directory that a link has
// replaced since: the zap checks each directory on the disk before it
// deletes anything there, so the link is never a way out of the tree.
TEST(zap, staledirectoryreplacedbyalink) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("full/sub/old.txt", "o");
  z.c.file("keep/precious.txt", "keep me");
  for (const char *d : {"x1", "x2", "x3", "x4"}) z.c.dir(d);
  z.env.push_back("ZOLTDIR=" + z.c.path);
  z.start();
  scriptkey('x');
  scriptkey('y');
  ASSERT_TRUE(z.c.exists("zoltdirc.zlt"));
  std::filesystem::remove_all(z.c / "full/sub");
  ASSERT_EQ(symlink("../keep", (z.c / "full/sub").c_str()), 0);
  z.start();
  EXPECT_TRUE(treepaths().find("\\FULL\\SUB") != std::string::npos) << treepaths();
  treeto("\\FULL");
  scriptkey('d');
  scriptkey('y');
  scriptkey('y');
  EXPECT_TRUE(shows("An error occurred while I was trying to Zap this directory")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(z.c.read("keep/precious.txt"), "keep me");
  scriptstop();
}

// A tree holding what the zap could not take (an entry the listing hides,
// directories deeper than the tree goes): the zap says so before any
// question and deletes nothing.
TEST(zap, nothingdeletedwhenitcannottakeall) {
  const struct {
    const char *what;
    std::vector<std::string> files;
    const char *reason;
  } rows[] = {
      {"dot-files",
       {"proj/src/a.c", "proj/readme", "proj/.git/HEAD"},
       "It holds .git, which is not listed: nothing was deleted"},
      {"depth",
       {"proj/a.c", "proj/1/2/3/4/5/6/7/deep.txt"},
       "1\\2\\3\\4\\5\\6\\7 lies deeper than the tree goes: nothing was deleted"},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    for (const std::string &f : r.files) z.c.file(f, f);
    auto before = snapshot(z.c.path);
    z.start();
    treeto("\\PROJ");
    scriptkey('d');
    EXPECT_TRUE(shows("An error occurred while I was trying to Zap this directory"))
        << r.what << screendump();
    EXPECT_TRUE(shows(r.reason)) << r.what << screendump();
    scriptkey(KEYENTER);
    EXPECT_EQ(snapshot(z.c.path), before) << r.what;
    scriptstop();
  }
}

// Each directory a zap empties is checked on the disk as it comes, beside
// the look through the tree first: one on another mount than the zapped
// directory, one that is a mount's root (a file system, a bind mount of
// the drive's root) is never emptied.
TEST(zap, eachdirectorycheckedonthedisk) {
  hostdir elsewhere;
  elsewhere.file("deep/er.txt", "keep me");
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.dir("zapme/bind");
  z.c.dir("mnt");
  z.c.dir("loop");
  testmount bind(z.c / "zapme/bind", elsewhere.path.c_str(), nullptr, MS_BIND);
  testmount small(z.c / "mnt", "tmpfs", "tmpfs", 0);
  testmount loop(z.c / "loop", z.c.path.c_str(), nullptr, MS_BIND);
  if (!bind.ok || !small.ok || !loop.ok) GTEST_SKIP() << "cannot mount a file system here";
  z.c.file("mnt/in.txt", "tmpfs");
  auto before = snapshot(elsewhere.path);
  z.start();
  for (const char *target : {"\\ZAPME", "\\MNT", "\\LOOP"}) EXPECT_EQ(zapdir(target), 1) << target;
  EXPECT_EQ(snapshot(elsewhere.path), before);
  EXPECT_EQ(z.c.read("mnt/in.txt"), "tmpfs");
  EXPECT_TRUE(z.c.exists("loop/zolt.cnf"));
  scriptstop();
}
