// The host name view of the file pane (O) and the dot-files key (Z,
// Alt-.): what each line shows, that every command still acts on the
// entry under the cursor, and listings that follow the dot-files setting.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

const char CONFIG[] = "07,70,0,N,1,0,1,8,16\n";
const std::string ELLIPSIS = "\xE2\x80\xA6";
const std::string JAPANESE = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語

// The name under the file cursor.
std::string current() { return filelist.entry[filepane.top + filepane.cursor]->name; }

// The screen row of the entry called name (DOS name), or -1.
int rowof(const std::string &name) {
  for (int i = filepane.top; i <= filepane.bottom && i < filelist.count; i++)
    if (name == filelist.entry[i]->name) return 5 + i - filepane.top;
  return -1;
}

// Every DOS name of the list in name order, blank-separated.
std::string listed() {
  std::set<std::string> names;
  for (int i = 0; i < filelist.count; i++) names.insert(filelist.entry[i]->name);
  std::string all;
  for (const std::string &n : names) all += n + " ";
  return all;
}

}  // namespace

// Each entry's line in the host name view: its host name over the 13
// columns of name, extension and the blank after them, cut with a marker
// when long; the size, attributes and date stay where they were, and O
// again brings the DOS names back.
TEST(hostview, lines) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  const struct {
    std::string host;   // the file (or directory, ending in '/') made
    const char *dos;    // its DOS name
    std::string shown;  // the 13 columns in the host name view
  } rows[] = {
      {"my long name.txt", "MYLONG~1.TXT", "my long name" + ELLIPSIS},
      {"with spaces.c", "WITHSP~1.C", "with spaces.c"},
      {"caf\xC3\xA9.txt", "CAF_~1.TXT", "caf\xC3\xA9.txt     "},
      {JAPANESE + ".txt", "___~1.TXT", JAPANESE + ".txt   "},
      {std::string(56, 'x') + ".txt", "XXXXXX~1.TXT", std::string(12, 'x') + ELLIPSIS},
      {"README", "README", "README       "},
      {"Readme", "README~1", "Readme       "},
      {"readme", "README~2", "readme       "},
      {"plain.txt", "PLAIN.TXT", "plain.txt    "},
      {"Long Directory Name/", "LONGDI~1", "Long Directo" + ELLIPSIS},
  };
  for (auto &r : rows) {
    if (r.host.back() == '/')
      z.c.dir(r.host.substr(0, r.host.size() - 1));
    else
      z.c.file(r.host, std::string(2000, 'x'));
  }
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole();
  std::string before[sizeof rows / sizeof *rows];
  for (size_t i = 0; i < sizeof rows / sizeof *rows; i++) {
    int row = rowof(rows[i].dos);
    ASSERT_GE(row, 0) << rows[i].dos << screendump();
    before[i] = screentext(row, 36, 42);
  }
  cursorto("PLAIN.TXT");
  scriptkey('o');
  EXPECT_EQ(current(), "PLAIN.TXT");  // the cursor stays on its entry
  for (size_t i = 0; i < sizeof rows / sizeof *rows; i++) {
    const auto &r = rows[i];
    int row = rowof(r.dos);
    EXPECT_EQ(screenunicode(row, 36, 13), r.shown) << r.dos << screendump();
    EXPECT_EQ(screentext(row, 49, 29), before[i].substr(13)) << r.dos;  // size, attributes, date
  }
  EXPECT_EQ(screentext(rowof("LONGDI~1"), 50, 5), "<dir>");
  scriptkey(KEYF7);  // the whole screen anew: still host names
  EXPECT_EQ(screenunicode(rowof("MYLONG~1.TXT"), 36, 13), rows[0].shown) << screendump();
  cursorto("___~1.TXT");
  scriptkey('d');  // a question over the line, then no: the names under it as before
  ASSERT_TRUE(shows("delete ___~1.TXT (Y/N)?")) << screendump();
  scriptkey('n');
  for (auto &r : rows) EXPECT_EQ(screenunicode(rowof(r.dos), 36, 13), r.shown) << r.dos;
  scriptkey('o');
  for (size_t i = 0; i < sizeof rows / sizeof *rows; i++)
    EXPECT_EQ(screenunicode(rowof(rows[i].dos), 36, 42), before[i]) << rows[i].dos;
  scriptstop();
}

// The view lasts across a change of directory and a reload, and a file
// made meanwhile shows its host name too.
TEST(hostview, lastsforthesession) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.c.file("sub dir/inner long name.txt");
  z.start();
  scriptkey('o');
  cursorto("SUBDIR~1");
  EXPECT_EQ(screenunicode(5 + filepane.cursor, 36, 13), "sub dir      ") << screendump();
  scriptkey(KEYENTER);
  EXPECT_STREQ(curpath, "\\SUBDIR~1");
  cursorto("INNERL~1.TXT");
  EXPECT_EQ(screenunicode(5 + filepane.cursor, 36, 13), "inner long n" + ELLIPSIS);
  z.c.file("sub dir/another long one.txt");
  scriptkey('u');  // read again
  cursorto("ANOTHE~1.TXT");
  EXPECT_EQ(screenunicode(5 + filepane.cursor, 36, 13), "another long" + ELLIPSIS) << screendump();
  scriptstop();
}

// Every command on an entry in the host name view acts on the same file
// as in the DOS view: files that differ only after the part the view
// shows, the command on the middle one, the others untouched.
TEST(hostview, commandsactonthesamefile) {
  const struct {
    const char *what;
    void (*keys)();
    std::vector<std::string> gone, made;
  } rows[] = {
      {"delete",
       [] {
         scriptkey('d');
         scriptkey('y');
       },
       {"report of may b.txt"},
       {}},
      {"rename",
       [] {
         scriptkey('r');
         for (int i = 0; i < 15; i++) scriptkey(KEYDEL);
         for (int i = 0; i < 15; i++) scriptkey(KEYBACKSPACE);
         scripttype("new.txt");
         scriptkey(KEYENTER);
       },
       {"report of may b.txt"},
       {"new.txt"}},
      {"copy",
       [] {
         scriptkey('c');
         typedest("\\DEST");
       },
       {},
       {"dest/report of may b.txt"}},
      {"tag and copy the tagged",
       [] {
         scriptkey(' ');
         scriptkey(174);  // Alt-C
         typedest("\\DEST");
       },
       {},
       {"dest/report of may b.txt"}},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", CONFIG);
    z.c.dir("dest");
    for (const char *f : {"report of may a.txt", "report of may b.txt", "report of may c.txt"})
      z.c.file(f, f);
    z.start();
    scriptkey('o');
    cursorto("REPORT~2.TXT");
    EXPECT_EQ(screenunicode(5 + filepane.cursor, 36, 13), "report of ma" + ELLIPSIS);
    r.keys();
    for (const std::string &f : r.gone) EXPECT_FALSE(z.c.exists(f)) << r.what << ": " << f;
    for (const std::string &f : r.made)
      EXPECT_EQ(z.c.read(f), "report of may b.txt") << r.what << ": " << f;
    for (const char *f : {"report of may a.txt", "report of may c.txt"}) {
      EXPECT_EQ(z.c.read(f), f) << r.what;
      EXPECT_FALSE(z.c.exists(std::string("dest/") + f)) << r.what;
    }
    scriptstop();
  }
}

// Z and Alt-. show and hide the host's dot-files at once: the list and
// the tree follow, the cursor stays on its entry, the zap's refusal
// follows, and a current directory that is hidden gives way to its parent.
TEST(dotfiles, keyshowsandhides) {
  for (int key : {(int)'z', (int)KEYALTDOT}) {
    zoltrun z;
    z.c.file("zolt.cnf", CONFIG);
    z.c.file(".profile", "p");
    z.c.file(".config/tool.rc", "t");
    z.c.file("visible.txt", "v");
    z.c.file("sub/.inner", "i");
    z.c.file("sub/shown.txt", "s");
    z.start();
    ASSERT_TRUE(scriptrunning()) << scriptconsole();
    EXPECT_EQ(listed(), "SUB VISIBLE.TXT ZOLT.CNF ");
    EXPECT_EQ(treepaths(), "\\ \\SUB ");
    treeto("\\SUB");  // the zap refuses: .inner is not listed
    scriptkey('d');
    EXPECT_TRUE(shows("It holds .inner, which is not listed: nothing was deleted")) << screendump();
    scriptkey(KEYENTER);
    scriptkey(KEYRIGHT);
    cursorto("VISIBLE.TXT");
    scriptkey(key);
    EXPECT_EQ(listed(), "CONFIG~1 PROFIL~1 SUB VISIBLE.TXT ZOLT.CNF ") << key;
    EXPECT_EQ(current(), "VISIBLE.TXT") << key;
    EXPECT_EQ(treepaths(), "\\ \\CONFIG~1 \\SUB ") << key;
    EXPECT_EQ(screentext(rowof("PROFIL~1"), 58, 1), "h");  // a hidden entry
    treeto("\\SUB");                                       // now the zap goes ahead
    scriptkey('d');
    EXPECT_TRUE(shows("WARNING!! - SUB is not empty!")) << key << screendump();
    scriptkey('y');
    scriptkey('y');
    EXPECT_FALSE(z.c.exists("sub")) << key;
    scriptkey(KEYRIGHT);
    cursorto("CONFIG~1");
    scriptkey(KEYENTER);
    EXPECT_STREQ(curpath, "\\CONFIG~1");
    scriptkey(key);  // hidden again: back to the root, the dot-files gone
    EXPECT_STREQ(curpath, "\\") << key;
    EXPECT_EQ(listed(), "VISIBLE.TXT ZOLT.CNF ") << key;
    EXPECT_EQ(treepaths(), "\\ ") << key;
    EXPECT_TRUE(z.c.exists(".config/tool.rc"));
    scriptstop();
  }
}
