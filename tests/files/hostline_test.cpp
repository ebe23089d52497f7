// The host facts on the bottom frame line: the host name of an entry that
// goes by an alias, the host directory of drive C:'s current directory.
#include "console/keys.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string FRAME(30, '\xCD');  // columns 35-64 with nothing to show
const char JAPANESE[] = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
                        "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt";

// Columns 35-64 of row 24: what stands under the files.
std::string namefield() { return screentext(24, 35, 30); }

// Columns 1-33 of row 24: what stands under the tree.
std::string dirfield() { return screentext(24, 1, 33); }

// The name field showing text: the double line, " text ", the double line.
std::string shownname(const std::string &text) {
  std::string field = "\xCD " + text + " ";
  return field + std::string(30 - field.size(), '\xCD');
}

}  // namespace

// Each entry under the cursor: an alias shows its host name, in the code
// page; a plain 8.3 name leaves the frame line as it always was.
TEST(hostline, nameundercursor) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.c.file("my long name.txt");
  z.c.file("caf\xC3\xA9 menu.txt");
  z.c.file(JAPANESE);
  z.c.file("readme.txt");
  z.c.file("Report.TXT");  // plain, in another letter case
  z.c.file("a very long host name for one small file.txt");
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  const struct {
    const char *dos;
    std::string field;
  } rows[] = {
      {"MYLONG~1.TXT", shownname("my long name.txt")},
      {"CAF_ME~1.TXT", shownname("caf\x82 menu.txt")},
      {"______~1.TXT", shownname(std::string(16, '?') + ".txt")},  // two cells a character
      {"README.TXT", FRAME},
      {"REPORT.TXT", FRAME},
      {"AVERYL~1.TXT", shownname("a very long host \xAF"
                                 "file.txt")},  // cut in the middle
  };
  for (auto &r : rows) {
    cursorto(r.dos);
    EXPECT_EQ(namefield(), r.field) << r.dos << "\n" << screendump();
    if (r.field != FRAME) {
      EXPECT_EQ(screenattr(24, 37), 0x0F) << r.dos;  // bright, as the lock indicators
    }
    EXPECT_EQ(screentext(24, 65, 15), std::string(6, '\xCD') + "[SCROLL]\xBC");  // untouched
  }
  // F7 draws the frame anew, and the name again.
  cursorto("MYLONG~1.TXT");
  scriptkey(KEYF7);
  EXPECT_EQ(namefield(), shownname("my long name.txt")) << screendump();
  scriptstop();
}

// The name follows every move of the file cursor: keys, a scroll, the mouse.
TEST(hostline, followsthecursor) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  for (int i = 0; i < 25; i++) z.c.file("f" + std::to_string(100 + i) + ".txt");
  z.c.file("zz long name.txt");  // sorts last: ZZLONG~1.TXT, below the first page
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_EQ(namefield(), FRAME);
  scriptkey(KEYEND);
  scriptkey(KEYEND);
  EXPECT_EQ(namefield(), shownname("zz long name.txt")) << screendump();
  scriptkey(KEYUP);
  EXPECT_EQ(namefield(), FRAME);
  scriptkey(KEYDOWN);
  EXPECT_EQ(namefield(), shownname("zz long name.txt"));
  scriptmouse(0, 50, 10);  // the pointer onto another line
  EXPECT_EQ(namefield(), FRAME) << screendump();
  scriptmouse(0, 50, 23);
  EXPECT_EQ(namefield(), shownname("zz long name.txt")) << screendump();
  scriptstop();
}

// The host directory of drive C:'s current directory, cut at the front
// when long; a drive of 8.3 names shows it too, and no name.
TEST(hostline, directory) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.c.dir("src/deeper/and deeper still");
  z.start("\\SRC");
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  std::string host = z.c / "src";
  ASSERT_LE(host.size(), 29u) << host;  // the temporary directory is short enough
  std::string field = "\xCD " + host + " ";
  EXPECT_EQ(dirfield(), field + std::string(33 - field.size(), '\xCD')) << screendump();
  EXPECT_EQ(screentext(24, 0, 1), "\xC8");
  EXPECT_EQ(screentext(24, 34, 1), "\xCA");
  for (int i = 0; i < 2; i++) {  // past <current> and <parent>, then in
    scriptkey(KEYDOWN);
    scriptkey(KEYDOWN);
    EXPECT_EQ(namefield(), i == 0 ? FRAME : shownname("and deeper still")) << screendump();
    scriptkey(KEYENTER);
  }
  std::string deep = z.c / "src/deeper/and deeper still";
  EXPECT_EQ(dirfield(), "\xCD \xAF" + deep.substr(deep.size() - 28) + " \xCD") << screendump();
  scriptstop();
}
