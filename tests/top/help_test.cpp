// The help screens and the version box, through the keys of the main screen.
#include "console/keys.h"
#include "pc/screen.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string cells() { return std::string((const char *)vram, SCREENBYTES); }

// zolt with a few files, one of them tagged, and Scroll Lock on.
void start(zoltrun &z, bool mouse) {
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.c.file("a.txt", "aaa");
  z.c.file("b.txt", "bbbb");
  z.mouse = mouse;
  z.start();
  scriptkey(KEYDOWN);
  scriptkey(' ');  // tags B.TXT and, with Scroll Lock on, moves on
}

}  // namespace

TEST(help, withamouse) {
  zoltrun z;
  start(z, true);
  std::string before = cells();
  scriptkey('h');
  EXPECT_EQ(screentext(0, 0, 1), "\xC9");
  EXPECT_EQ(screentext(3, 2, 1), "A");
  EXPECT_EQ(screentext(3, 12, 23), "Archive options (A,E,V)");
  EXPECT_EQ(screentext(11, 50, 19), "OTHER FUNCTION KEYS");
  EXPECT_EQ(screentext(10, 39, 2), "\xC7\xC4");
  EXPECT_EQ(screentext(21, 39, 2), "\xCC\xCD");
  EXPECT_EQ(screentext(24, 39, 1), "\xCA");
  EXPECT_EQ(screenattr(1, 1), 0x70);  // the title line is reverse
  EXPECT_EQ(screentext(24, 53, 24), "[<SPACE> for mouse help]") << screendump();
  EXPECT_EQ(screenattr(24, 53), 0x0F);
  scriptkey(' ');
  EXPECT_EQ(screentext(0, 32, 15), "[ C:\\DIR4\\*.* ]") << screendump();
  EXPECT_EQ(screenattr(0, 32), 0x0F);
  EXPECT_EQ(screentext(1, 38, 1), "\x1E");
  EXPECT_EQ(screentext(3, 43, 1), "\x1F");
  EXPECT_EQ(screentext(8, 58, 1), "\x1E");
  EXPECT_EQ(screentext(11, 6, 4), "DIR4");
  EXPECT_EQ(screenattr(11, 6), 0x70);
  EXPECT_EQ(screenattr(5, 50), 0x0F);
  EXPECT_EQ(screentext(24, 54, 23), "[<SPACE> for main help]");
  scriptkey(' ');
  EXPECT_EQ(screentext(24, 53, 24), "[<SPACE> for mouse help]");
  scriptkey(KEYESC);  // ends the help; not a command (no exit question)
  EXPECT_TRUE(cells() == before) << screendump();
  EXPECT_TRUE(scriptrunning());
  scriptstop();
}

TEST(help, withoutamouse) {
  for (int key : {(int)'?', (int)KEYF1}) {
    zoltrun z;
    start(z, false);
    std::string before = cells();
    scriptkey(key);
    EXPECT_EQ(screentext(24, 40, 39), std::string(39, '\xCD'));  // no hint
    scriptkey(' ');
    EXPECT_TRUE(cells() == before) << screendump();
    scriptstop();
  }
}

TEST(help, versionbox) {
  zoltrun z;
  start(z, false);
  std::string before = cells();
  scriptkey('i');
  EXPECT_NE(screendump().find("ZOLT version 1.1"), std::string::npos) << screendump();
  scriptkey(KEYENTER);
  EXPECT_TRUE(cells() == before) << screendump();
  scriptstop();
}
