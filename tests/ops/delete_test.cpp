// Deleting files and directory trees through the keys of the main screen.
#include "console/keys.h"
#include "core/state.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char CONFIG[] = "07,70,0,N,0,0,1,8,16\n";  // Scroll Lock off

// Puts the tree cursor on the node of path (the tree pane active).
void treeto(const char *path) {
  scriptkey(KEYLEFT);
  scriptkey(KEYHOME);
  scriptkey(KEYHOME);
  for (int i = 0; i <= 149 && dirtree[i] && strcmp(dirtree[i]->path, path) != 0; i++)
    scriptkey(KEYDOWN);
}

void sethidden(const std::string &path) { setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0); }

std::string treepaths() {
  std::string all;
  for (int i = 0; i <= 149 && dirtree[i]; i++) all += std::string(dirtree[i]->path) + " ";
  return all;
}

}  // namespace

TEST(deletefiles, questionsandentries) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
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
  z.c.file("zolt.cnf", CONFIG);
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
  z.c.file("zolt.cnf", CONFIG);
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

// A zap that stops part-way (a file system mounted inside, where mounting
// is allowed): the message, and tree, cache file, list and current
// directory agree with the disk again; the other file system is untouched.
TEST(zap, stopspartway) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.c.file("top/a/file.txt", "a");
  z.c.dir("top/mnt");
  for (const char *d : {"x1", "x2", "x3", "x4"}) z.c.dir(d);
  if (mount("tmpfs", (z.c / "top/mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a file system here";
  z.c.file("top/mnt/other.txt", "other file system");
  z.env.push_back("ZOLTDIR=" + z.c.path);
  z.start("\\TOP\\A");
  treeto("\\TOP");
  scriptkey('d');
  scriptkey('y');
  scriptkey('y');
  EXPECT_TRUE(shows("An error occurred while I was trying to Zap this directory")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(z.c.read("top/mnt/other.txt"), "other file system");
  EXPECT_FALSE(z.c.exists("top/a"));
  EXPECT_STREQ(curpath, "\\TOP");  // the nearest directory that is still there
  EXPECT_EQ(treepaths(), "\\ \\TOP \\X1 \\X2 \\X3 \\X4 ");
  std::string cache = z.c.read("zoltdirc.zlt");
  EXPECT_EQ(cache.find("\\TOP\\A"), std::string::npos);
  EXPECT_TRUE(shows("[ C:\\TOP\\*.* ]")) << screendump();
  scriptstop();
  umount2((z.c / "top/mnt").c_str(), MNT_DETACH);
}

// Aliases of long host names: the file under the cursor is the one that
// goes, never its neighbour; one that vanished after the question is
// passed over.
TEST(deletefiles, aliasesandvanishedfiles) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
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
  EXPECT_TRUE(scriptrunning());
  EXPECT_TRUE(shows("LONGNA~1 TXT")) << screendump();  // DOS refused: the entry stays
  scriptstop();
}
