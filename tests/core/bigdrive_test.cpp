// The whole file manager on drives bigger than a PC of its time held:
// thousands of files in one directory and hundreds of directories, every
// one of them listed, in the tree and reachable by the commands.
#include "console/keys.h"
#include "core/pane.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int FILES = 12000;  // more than fit the header's four columns
constexpr int DIRS = 170;     // more than the classic tree holds

}  // namespace

// Every file is listed and reached: End shows the last, the header's count
// takes more columns, tagging all and deleting the tagged files work on
// all of them (the list empties in one go, the figures follow).
TEST(bigdrive, thousandsoffiles) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  for (int i = 0; i < FILES; i++) {
    char name[16];
    snprintf(name, sizeof name, "f%05d.dat", i);
    z.c.file(std::string("many/") + name, "x");
  }
  z.start("\\MANY");
  ASSERT_EQ(filelist.count, FILES + 2);  // "." and ".." too
  EXPECT_EQ(screentext(1, 70, 8), "   12002") << screendump();
  scriptkey(KEYEND);
  scriptkey(KEYEND);  // the page's last line, then the list's
  EXPECT_EQ(filepane.top + filepane.cursor, FILES + 1);
  EXPECT_TRUE(shows("F11999   DAT")) << screendump();
  scriptkey(KEYF5);
  EXPECT_EQ(filelist.taggedcount, FILES);
  EXPECT_TRUE(shows("12000 Tagged,")) << screendump();
  scriptkey('t');
  scriptkey('d');
  EXPECT_TRUE(shows("delete all of the tagged files")) << screendump();
  scriptkey('y');
  EXPECT_EQ(filelist.count, 2);
  EXPECT_EQ(filelist.taggedcount, 0);
  EXPECT_FALSE(z.c.exists("many/f00000.dat"));
  EXPECT_FALSE(z.c.exists("many/f11999.dat"));
  EXPECT_EQ(screentext(1, 70, 8), "       2") << screendump();
  scriptstop();
}

// Every directory is in the tree, filled in while the program waits, and
// F searches all of them; with ZOLTCLASSIC the classic 150 nodes stand.
TEST(bigdrive, hundredsofdirectories) {
  for (bool classicmode : {false, true}) {
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    if (classicmode) z.env.push_back("ZOLTCLASSIC=1");
    for (int i = 0; i < DIRS; i++) {
      char name[16];
      snprintf(name, sizeof name, "d%03d", i);
      z.c.dir(name);
    }
    z.c.file("d169/needle.txt", "n");
    z.start();
    EXPECT_EQ(treepane.last, classicmode ? 149 : DIRS) << classicmode;
    typeinto('f', "NEEDLE.TXT");
    if (classicmode) {
      EXPECT_TRUE(shows("NEEDLE.TXT was not found")) << screendump();
    } else {
      EXPECT_TRUE(shows("NEEDLE.TXT was found in \\D169")) << screendump();
      scriptkey('y');
      EXPECT_TRUE(shows("[ C:\\D169\\*.* ]")) << screendump();
    }
    scriptstop();
  }
}
