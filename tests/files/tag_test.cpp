// Tagging through the keys of the main screen: +, -, Space, F5, F6, * and
// W on "<current>", "<parent>" and ordinary entries, with and without
// Scroll Lock; the counters after every step; the summary and the lock
// indicators; tag mode.
#include "console/keys.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The tagged count and bytes, checked against the entries themselves.
std::string counters() {
  int count = 0;
  long long bytes = 0;
  for (int i = 0; i < filelist.count; i++) {
    if (!filelist.entry[i]->tagged) continue;
    count++;
    bytes += filelist.entry[i]->size;
  }
  EXPECT_EQ(count, filelist.taggedcount);
  EXPECT_EQ(bytes, filelist.taggedbytes);
  return std::to_string(count) + "/" + std::to_string(bytes);
}

// Starts zolt in \SUB of a drive holding A.TXT (100 bytes), B.TXT (200),
// C.DOC (300) and DIR there.
void startsub(zoltrun &z) {
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("sub/a.txt", std::string(100, 'a'));
  z.c.file("sub/b.txt", std::string(200, 'b'));
  z.c.file("sub/c.doc", std::string(300, 'c'));
  z.c.dir("sub/dir");
  z.start("\\SUB");
  ASSERT_TRUE(scriptrunning()) << screendump();
}

}  // namespace

// Each row: keys from the top of \SUB (<current>, <parent>, A.TXT, B.TXT,
// C.DOC, DIR), Scroll Lock, then the counters and the cursor's row.
TEST(tagging, keysontheentries) {
  const struct {
    const char *what;
    std::vector<int> keys;
    bool scroll;
    const char *counts;
    int row;
  } rows[] = {
      {"+ on <current> tags all", {'+'}, false, "4/600", 5},
      {"+ on <current> stays put", {'+'}, true, "4/600", 5},
      {"- on <current> untags all", {'+', '-'}, false, "0/0", 5},
      {"+ on <parent> does nothing", {KEYDOWN, '+'}, true, "0/0", 6},
      {"Space on <current> does nothing", {' '}, true, "0/0", 5},
      {"Space on <parent> does nothing", {KEYDOWN, ' '}, false, "0/0", 6},
      {"+ on a file", {KEYDOWN, KEYDOWN, '+'}, false, "1/100", 7},
      {"+ twice counts once", {KEYDOWN, KEYDOWN, '+', '+'}, false, "1/100", 7},
      {"+ with Scroll Lock moves on", {KEYDOWN, KEYDOWN, '+', '+'}, true, "2/300", 9},
      {"Space toggles", {KEYDOWN, KEYDOWN, ' ', ' '}, false, "0/0", 7},
      {"Space with Scroll Lock", {KEYDOWN, KEYDOWN, ' ', ' ', ' '}, true, "3/600", 10},
      {"- on an untagged file moves on", {KEYDOWN, KEYDOWN, '-'}, true, "0/0", 8},
      {"F5 then a file's -", {KEYF5, KEYDOWN, KEYDOWN, '-'}, false, "3/500", 7},
      {"F6 untags all", {KEYF5, KEYF6}, false, "0/0", 5},
      {"a directory is tagged too", {KEYEND, '+'}, false, "1/0", 10},
      {"+ on the tree line of \\SUB", {KEYLEFT, '+', KEYRIGHT}, false, "4/600", 5},
      {"- on another tree line does nothing",
       {KEYF5, KEYLEFT, KEYUP, '-', KEYRIGHT},
       false,
       "4/600",
       5},
  };
  for (auto &r : rows) {
    zoltrun z;
    startsub(z);
    if (r.scroll) scriptlock(0x10);
    for (int k : r.keys) scriptkey(k);
    EXPECT_EQ(counters(), r.counts) << r.what;
    EXPECT_EQ(screentext(r.row, 35, 1), "\x10") << r.what << "\n" << screendump();
    scriptstop();
  }
}

TEST(tagging, summarylinesandreload) {
  zoltrun z;
  startsub(z);
  EXPECT_EQ(screentext(2, 27, 20), std::string(20, ' '));
  scriptkey(KEYF5);
  EXPECT_EQ(screentext(2, 27, 20), "  4 Tagged, 600     ") << screendump();
  EXPECT_EQ(screenattr(7, 36), 0x70);  // a tagged line is reverse
  EXPECT_EQ(screenattr(7, 57), 0x78);  // its set attribute letters bright
  EXPECT_EQ(screenattr(5, 36), 0x07);  // <current> is never tagged
  scriptkey(KEYDOWN);
  scriptkey(KEYDOWN);
  scriptkey('-');
  EXPECT_EQ(screentext(2, 27, 20), "  3 Tagged, 500     ");
  scriptkey('u');  // a reload loses every tag
  EXPECT_EQ(counters(), "0/0");
  EXPECT_EQ(screentext(2, 27, 20), std::string(20, ' ')) << screendump();
  scriptstop();
}

TEST(tagging, wildcardtag) {
  const struct {
    const char *keys, *pattern, *counts;
  } rows[] = {
      {"*", ".txt", "2/300"},                          // primed with "*", lower case taken as upper
      {"*", ".*", "3/600"},                            // names with a dot: not DIR
      {"*", "", "4/600"},                              // "*": everything but the dots
      {"w", "c.*", "1/300"},        {"w", "", "0/0"},  // an empty pattern tags nothing
      {"w", "????????????", "0/0"}, {"w", "*?*?*?*?*?*?", "0/0"},
      {"w", "?*?*?*?*?*?*", "0/0"},
  };
  for (auto &r : rows) {
    zoltrun z;
    startsub(z);
    scriptkey(KEYF5);
    scriptkey(KEYF6);
    typeinto(r.keys[0], r.pattern);
    EXPECT_EQ(counters(), r.counts) << r.keys << r.pattern << "\n" << screendump();
    scriptstop();
  }
}

// F5 in a root tags the volume label too; T arms tag mode for the next
// key, which ends it; T with nothing tagged does nothing.
TEST(tagging, rootlabelandtagmode) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("a.txt", "1234");
  z.drives = "C=" + z.c.path + ":LABEL";
  z.start();
  scriptkey('t');
  EXPECT_EQ(screentext(3, 32, 10), std::string(10, ' '));
  scriptkey(KEYF5);
  EXPECT_EQ(counters(), "3/25");  // label, A.TXT, ZOLT.CNF
  EXPECT_EQ(screenattr(5, 36), 0x70) << screendump();
  scriptkey('t');
  EXPECT_EQ(screentext(3, 32, 10), "TAG ACTIVE");
  EXPECT_EQ(screenattr(3, 32), 0x0F);
  scriptkey(KEYDOWN);  // any key uses tag mode up
  EXPECT_EQ(screentext(3, 32, 10), std::string(10, ' '));
  scriptkey(KEYF2);
  scriptkey(KEYF2);  // a second T or F2 turns it off
  EXPECT_EQ(screentext(3, 32, 10), std::string(10, ' '));
  scriptstop();
}

// The lock indicators follow the virtual lock keys while the program
// waits, without a key being read.
TEST(tagging, lockindicators) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);  // Scroll Lock starts off
  z.start();
  EXPECT_EQ(screentext(24, 65, 14), std::string(14, '\xCD'));
  scriptlock(0x10);
  EXPECT_EQ(screentext(24, 71, 8), "[SCROLL]") << screendump();
  EXPECT_EQ(screenattr(24, 71), 0x0F);
  scriptlock(0x20);
  EXPECT_EQ(screentext(24, 65, 5), "[NUM]");
  scriptlock(0x10);
  scriptlock(0x20);
  EXPECT_EQ(screentext(24, 65, 14), std::string(14, '\xCD'));
  scriptstop();
}

// A list of exactly 500 entries tags them all, and an empty list none.
TEST(tagging, fullandemptylists) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  for (int i = 0; i < 499; i++) z.c.file("f" + std::to_string(i), "x");
  z.start();
  scriptkey(KEYENTER);  // "Too many files!"
  scriptkey(KEYF5);
  EXPECT_EQ(filelist.count, 500);
  EXPECT_EQ(counters(), "500/520");
  typeinto('n', "*.none");
  scriptkey(KEYF5);
  scriptkey(' ');
  scriptkey('*');
  scriptkey(KEYENTER);
  EXPECT_EQ(counters(), "0/0");
  scriptstop();
}

// A mask may admit "<current>" without "<parent>" ("?" matches "." but not
// ".."): F5 and + on "<current>" tag every file and never the dot, with or
// without a file beside it, and - untags them.
TEST(tagging, currentwithoutparent) {
  for (bool withfile : {true, false}) {
    zoltrun z;
    startsub(z);
    if (withfile) z.c.file("sub/x", "1");
    typeinto('n', "?");
    ASSERT_EQ(filelist.count, withfile ? 2 : 1) << screendump();
    const char *want = withfile ? "1/1" : "0/0";
    scriptkey(KEYF5);
    EXPECT_EQ(counters(), want) << withfile;
    scriptkey(KEYF6);
    scriptkey('+');  // on "<current>": every entry
    EXPECT_EQ(counters(), want) << withfile;
    EXPECT_EQ(filelist.entry[0]->tagged, 0) << withfile;
    scriptkey('-');
    EXPECT_EQ(counters(), "0/0") << withfile;
    scriptstop();
  }
}
