// Start-up, the main loop and leaving, on the scripted front end.
#include "config/config.h"
#include "config/settings.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/state.h"
#include "console/keys.h"
#include "top/zolt.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/zoltrun.h"
#include "support/screentext.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

TEST(zolt, startsonthemainscreen) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.c.file("a.txt", std::string(2000, 'x'));
  z.c.dir("sub");
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_EQ(screentext(0, 0, 1), "\xC9");
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]") << screendump();
  EXPECT_EQ(screenattr(0, 34), 0x0F);
  EXPECT_EQ(screentext(1, 2, 6), "Total:");
  EXPECT_EQ(screentext(1, 74, 4), "   3");  // A.TXT, SUB, ZOLT.CNF
  EXPECT_EQ(screentext(4, 34, 1), "\xC9");  // the file pane is active
  EXPECT_EQ(screentext(5, 36, 19), "A        TXT     2K");
  EXPECT_EQ(screentext(6, 36, 3), "SUB");
  EXPECT_EQ(screentext(6, 50, 5), "<dir>");
  EXPECT_EQ(screentext(7, 36, 12), "ZOLT     CNF");
  EXPECT_EQ(screentext(5, 35, 1), "\x10");  // the cursor markers
  EXPECT_EQ(screentext(5, 78, 1), "\x11");
  EXPECT_EQ(screenattr(5, 35), 0x0F);
  EXPECT_EQ(screentext(3, 71, 7), "   2000");  // size of the file under the cursor
  // Down, then Enter on the directory enters it: "<current>" and "<parent>" come first.
  scriptkey(208);
  EXPECT_EQ(screentext(6, 35, 1), "\x10");
  scriptkey(13);
  EXPECT_EQ(screentext(0, 32, 14), "[ C:\\SUB\\*.* ]") << screendump();
  EXPECT_EQ(screentext(5, 36, 9), "<current>");
  EXPECT_EQ(screentext(6, 36, 8), "<parent>");
  scriptkey(208);
  scriptkey(13);
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]") << screendump();
  scriptstop();
}

// The screen is shown before the background work: the current directory's
// entries drawn whole, the tree still at its root; the scan and the reads
// finish while the program waits.
TEST(zolt, firstscreenbeforethebackgroundwork) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.c.file("a.txt", std::string(2000, 'x'));
  for (int i = 0; i < 40; i++) z.c.dir("d" + std::to_string(i) + "/sub");
  z.start();
  std::string shown = scriptshown();
  ASSERT_EQ(shown.size(), 4000u);
  auto text = [&](int row, int col, int len) {
    std::string t;
    for (int c = col; c < col + len; c++) t += shown[(row * 80 + c) * 2];
    return t;
  };
  EXPECT_EQ(text(5, 36, 19), "A        TXT     2K");
  EXPECT_EQ(text(1, 74, 4), "  42");
  EXPECT_EQ(text(5, 2, 3), "C:\\");
  EXPECT_EQ(text(6, 2, 20), std::string(20, ' '));  // no subdirectory yet
  EXPECT_EQ(text(2, 70, 8), std::string(8, ' '));   // the entries not drawn are not read yet
  EXPECT_EQ(screentext(6, 2, 6), " \xC7\xC4 D0") << screendump();
  EXPECT_EQ(screentext(2, 70, 8), "    2021");  // every entry read: the directory's bytes
  scriptstop();
}

TEST(zolt, exitquestionandleaving) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.start();
  std::string row11 = screentext(11);
  scriptkey('x');
  EXPECT_EQ(screentext(11, 26, 29), "Do you really want to exit in") << screendump();
  scriptkey('n');
  EXPECT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(11), row11) << screendump();
  scriptkey(27);
  scriptkey('y');
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_EQ(scriptconsole(), "");  // back where it started: nothing to say
}

// Q says where the user is, as DOS and as the host names it: a host name
// in the code page, never as raw bytes.
TEST(zolt, quitnamesthedirectory) {
  const struct {
    const char *dir, *arg, *dos, *host;
  } rows[] = {
      {"work/deeper", "\\WORK\\DEEPER", "C:\\WORK\\DEEPER", "work/deeper"},
      {"caf\xC3\xA9 "
       "notes/"
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3"
       "\x83\xAB",
       "\\CAF_NO~1\\______~1", "C:\\CAF_NO~1\\______~1", "caf\x82 notes/????????"},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
    z.c.dir(r.dir);
    z.start(r.arg);
    scriptkey('q');
    EXPECT_EQ(screentext(11, 25, 30), "Do you really want to quit and") << screendump();
    scriptkey('Y');
    EXPECT_EQ(scriptexitcode(), 0);
    EXPECT_EQ(scriptconsole(), std::string("<<< You are currently in ") + r.dos + " (" + z.c.path +
                                   "/" + r.host + ") >>>");
  }
}

TEST(zolt, refusals) {
  const struct {
    const char *marker;
    int dosmajor;
    int exitcode;
    const char *console;
  } rows[] = {
      {"{ZOLT}=1", 5, 1,
       "\r\nZOLT is already running.  If you are currently at the\r\n"
       "DOS prompt type 'exit' to return to the actual program.\r\n\r\n"},
      {"{ZOLT}=0", 5, -1, ""},  // left behind in a copied environment: starts
      {nullptr, 1, 1, "\r\nSorry, ZOLT requires DOS version 2.0 or higher.\r\n\r\n"},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
    if (r.marker) z.env.push_back(r.marker);
    z.dosmajor = r.dosmajor;
    z.start();
    EXPECT_EQ(scriptexitcode(), r.exitcode) << (r.marker ? r.marker : "old DOS");
    EXPECT_EQ(scriptconsole(), r.console);
    if (r.exitcode > 0) {
      EXPECT_EQ(screentext(0, 0, 80), std::string(80, ' '));  // untouched
    }
    scriptstop();
  }
}

TEST(zolt, configurationfromzoltdir) {
  zoltrun z;
  z.c.file("cfg/zolt.cnf", "1f,70,0,N,1,0,1,8,16\n");
  z.env.push_back("ZOLTDIR=" + z.c.path + "/cfg");
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_EQ(screenattr(1, 2), 0x1F) << scriptconsole();  // the normal attribute from the file
  scriptstop();
}

// Without ZOLTDIR the user's configuration folder is found by itself: no
// question at start.
TEST(zolt, configurationfromtheuserfolder) {
  zoltrun z;
  hostdir home;
  home.file(".config/zolt/zolt.cnf", "1f,70,0,N,1,0,1,8,16\n");
  z.env.push_back("HOME=" + home.path);
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_EQ(scriptconsole(), "");
  EXPECT_EQ(screenattr(1, 2), 0x1F) << screendump();
  scriptstop();
}

TEST(zolt, emptyconfigurationfile) {
  zoltrun z;
  z.c.file("zolt.cnf", "");
  z.start();
  EXPECT_EQ(scriptconsole(), "Configuration file empty!\r\n<< press any key to continue >>\r\n");
  scriptkey(' ');
  EXPECT_EQ(screentext(1, 2, 6), "Total:") << screendump();
  scriptstop();
}

TEST(zolt, startingdirectorydeletedmeanwhile) {
  zoltrun z;
  z.c.file("start/zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  z.drives = "C=" + z.c.path;
  z.startdir = z.c.path + "/start";
  z.start("\\");
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]") << screendump();
  std::filesystem::remove_all(z.c / "start");
  scriptkey('x');
  scriptkey('y');
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_EQ(scriptconsole(),
            "\aOops! - unable to return to \\START (did you perhaps delete it?)\r\n"
            "<<< You are currently in C:\\ (" +
                z.c.path + ") >>>");
}

TEST(zolt, startingargument) {
  const struct {
    const char *arg, *header;
  } rows[] = {
      {"*.TXT", "[ C:\\*.TXT ]"},
      {"SUB", "[ C:\\SUB\\*.* ]"},
      {"C:\\SUB\\*.C", "[ C:\\SUB\\*.C ]"},
      {"sub\\readme", "[ C:\\SUB\\README ]"},  // start-up keeps a mask without wildcards
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
    z.c.dir("sub");
    z.start(r.arg);
    std::string header = r.header;
    EXPECT_EQ(screentext(0, 39 - (int)header.size() / 2, (int)header.size()), header)
        << r.arg << screendump();
    scriptstop();
  }
}

// With ZOLTDIR the tree comes from the cache file at the next start, so a
// directory removed behind the program's back stays in the tree until U.
TEST(zolt, treecacheacrossstartsandupdate) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  for (const char *d : {"d1", "d2", "d3", "d4"}) z.c.dir(d);
  z.env.push_back("ZOLTDIR=" + z.c.path);
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  EXPECT_FALSE(z.c.exists("zoltdirc.zlt"));  // root and 4 directories: not cached
  typeinto(KEYINS, "made");
  EXPECT_TRUE(z.c.exists("made"));
  EXPECT_TRUE(z.c.exists("zoltdirc.zlt"));  // 6 nodes now: the file is written
  EXPECT_EQ(std::filesystem::file_size(z.c / "zoltdirc.zlt"), 6u * 130);
  scriptstop();

  std::filesystem::remove(z.c / "made");
  z.start();
  std::string tree;
  for (int r = 5; r < 12; r++) tree += screentext(r, 2, 20) + "|";
  EXPECT_NE(tree.find("MADE"), std::string::npos) << screendump();  // read, not scanned
  scriptkey('u');
  tree.clear();
  for (int r = 5; r < 12; r++) tree += screentext(r, 2, 20) + "|";
  EXPECT_EQ(tree.find("MADE"), std::string::npos) << screendump();  // scanned again
  EXPECT_FALSE(z.c.exists("zoltdirc.zlt"));                         // 5 nodes again: no file
  scriptstop();
}

// N with the current drive's letter reloads the drive: the tree is scanned anew.
TEST(zolt, newpathwiththesamedriveisforced) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  for (const char *d : {"d1", "d2"}) z.c.dir(d);
  z.start();
  EXPECT_EQ(screentext(7, 6, 2), "D2") << screendump();
  std::filesystem::remove(z.c / "d2");
  typeinto('n', "c:");
  EXPECT_EQ(screentext(7, 2, 10), std::string(10, ' ')) << screendump();
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]");
  scriptstop();
}
