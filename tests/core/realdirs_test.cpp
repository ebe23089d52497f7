// The whole file manager on drives shaped like real ones: links that lead
// out, directories that cannot be read, long paths, huge files, labels,
// typed paths with '/', names DOS cuts, and host paths as the argument.
#include "console/keys.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char CONFIG[] = "07,70,0,N,1,0,1,8,16\n";

// The text of the tree pane, one "|"-ended line per row.
std::string treetext() {
  std::string text;
  for (int r = 5; r <= 23; r++) text += screentext(r, 2, 31) + "|";
  return text;
}

// The text of the file pane, one "|"-ended line per row.
std::string filetext() {
  std::string text;
  for (int r = 5; r <= 23; r++) text += screentext(r, 36, 42) + "|";
  return text;
}

bool shows(const std::string &text, const std::string &what) {
  return text.find(what) != std::string::npos;
}

// The path header of row 0, centred as the frame centres it.
std::string header(const std::string &text) {
  return screentext(0, 39 - (int)text.size() / 2, (int)text.size());
}

}  // namespace

// Links that lead out of the drive are listed as themselves: their own
// size, no way out for the tree or a path, where they lead on the bottom
// line, and Enter on one to a directory says so instead of entering.
TEST(realdirs, linksleadingoutarelistedasthemselves) {
  hostdir outside;
  outside.file("big.dat", std::string(5000, 'x'));
  outside.dir("sub");
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.c.dir("a/b/c");
  z.c.file("a/b/c/mine.txt", "12345");
  ASSERT_EQ(symlink(outside.path.c_str(), (z.c.path + "/a/b/c/outdir").c_str()), 0);
  std::string big = outside.path + "/big.dat";
  ASSERT_EQ(symlink(big.c_str(), (z.c.path + "/bigfile").c_str()), 0);
  ASSERT_EQ(symlink("a/b", (z.c.path + "/inlink").c_str()), 0);  // within: listed, entered
  z.start();
  ASSERT_TRUE(scriptrunning()) << scriptconsole() << screendump();
  std::string tree = treetext();
  EXPECT_TRUE(shows(tree, "C")) << tree;
  EXPECT_FALSE(shows(tree, "OUTDIR")) << tree;
  EXPECT_FALSE(shows(tree, "INLINK")) << tree;  // the tree holds real directories only
  EXPECT_TRUE(shows(filetext(), "INLINK        <dir>")) << filetext();
  EXPECT_TRUE(shows(filetext(), "BIGFILE")) << filetext();
  char figure[9];
  snprintf(figure, sizeof figure, "%8zu", 21 + big.size());  // zolt.cnf and the link's own size
  EXPECT_EQ(screentext(2, 70, 8), figure) << screendump();
  cursorto("BIGFILE");
  EXPECT_TRUE(shows(screentext(24, 35, 30), "-> ")) << screendump();
  typeinto('n', "\\a\\b\\c");
  EXPECT_TRUE(shows(filetext(), "MINE")) << screendump();
  cursorto("OUTDIR");
  scriptkey(KEYENTER);
  EXPECT_TRUE(shows(screendump(), "OUTDIR leads out of the drive, to")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(header("[ C:\\A\\B\\C\\*.* ]"), "[ C:\\A\\B\\C\\*.* ]") << screendump();
  typeinto('n', "outdir\\*.*");  // cannot be entered by name either
  EXPECT_TRUE(shows(screendump(), "I was unable to change")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(header("[ C:\\A\\B\\C\\*.* ]"), "[ C:\\A\\B\\C\\*.* ]") << screendump();
  scriptstop();
}

// A directory the user may not read is listed, shown in the tree without
// its subdirectories, and refuses to be entered; the program goes on. The
// permission is only real for an unprivileged user, so the scenario runs
// in a child process that drops root's privileges.
TEST(realdirs, unreadabledirectoryisordinary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto scenario = [] {
    zoltrun z;
    z.c.file("zolt.cnf", CONFIG);
    z.c.dir("locked/inner");
    z.c.dir("open");
    chmod(z.c.path.c_str(), 0755);
    for (const char *d : {"open", "locked/inner"}) chmod((z.c / d).c_str(), 0755);
    chmod((z.c / "zolt.cnf").c_str(), 0644);
    chmod((z.c / "locked").c_str(), 0);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    z.start();
    bool ok = scriptrunning();
    std::string tree = treetext();
    ok = ok && shows(tree, "LOCKED") && shows(tree, "OPEN") && !shows(tree, "INNER");
    scriptkey(KEYLEFT);  // the tree pane; LOCKED is the first directory
    scriptkey(KEYDOWN);
    scriptkey(KEYENTER);
    ok = ok && screentext(0, 34, 10) == "[ C:\\*.* ]";       // refused: still in the root
    ok = ok && access((z.c / "locked").c_str(), R_OK) != 0;  // the permission holds
    scriptkey('x');
    scriptkey('y');
    ok = ok && scriptexitcode() == 0;
    chmod((z.c / "locked").c_str(), 0755);
    _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "");
}

// Directory paths up to the longest DOS takes work in full: nothing is cut,
// and a directory that would be longer is refused.
TEST(realdirs, longdirectorypaths) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  std::string host, dos;  // six levels of 12-character names: a 78-character path
  for (int i = 0; i < 6; i++) {
    std::string name = "level" + std::to_string(i) + "ab.cde";
    host += (i ? "/" : "") + name;
    dos += "\\LEVEL" + std::to_string(i) + "AB.CDE";
  }
  ASSERT_EQ(dos.size(), 78u);
  z.c.file(host + "/note.txt", "n");
  z.start(dos.c_str());
  ASSERT_TRUE(scriptrunning()) << screendump();
  EXPECT_TRUE(shows(filetext(), "NOTE")) << screendump();
  typeinto('n', "*.TXT");  // a mask: the directory stays
  EXPECT_TRUE(shows(screentext(0), "LEVEL5AB.CDE\\*.TXT")) << screendump();
  EXPECT_TRUE(shows(filetext(), "NOTE")) << screendump();
  scriptkey('u');  // a rescan keeps the directory
  EXPECT_TRUE(shows(screentext(0), "LEVEL5AB.CDE\\*.TXT")) << screendump();
  typeinto(KEYINS, "x");  // 80 characters: too long to make
  EXPECT_TRUE(shows(screendump(), "I was unable to create")) << screendump();
  EXPECT_TRUE(shows(screendump(), "...")) << screendump();  // the path, cut to fit the box
  scriptkey(KEYENTER);
  EXPECT_FALSE(z.c.exists(host + "/x"));
  EXPECT_FALSE(z.c.exists(host.substr(0, host.rfind('/')) + "/x"));
  scriptstop();
}

// Figures that do not fit their fields go up a unit; none overflows, and a
// longer figure leaves no digit behind when a shorter one follows.
TEST(realdirs, hugefilesandfigures) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  for (const char *name : {"huge1.dat", "huge2.dat"}) {
    int fd = open((z.c / name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 3000000000LL), 0);  // sparse: no disk space used
    close(fd);
  }
  z.c.file("small.txt", "0123456789");
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  EXPECT_EQ(screentext(2, 70, 8), "4194304K") << screendump();  // 2 x 2 GB (clamped) + 31
  EXPECT_EQ(screentext(3, 71, 7), "  2048M");                   // HUGE1.DAT under the cursor
  scriptkey(KEYDOWN);
  scriptkey(KEYDOWN);
  EXPECT_EQ(screentext(3, 71, 7), "     10");  // SMALL.TXT: the whole field rewritten
  for (int row = 1; row <= 3; row++) {
    std::string figure = screentext(row, 9, 8);
    EXPECT_NE(figure, "       0") << row << screendump();
    EXPECT_EQ(figure.find('-'), std::string::npos) << figure;
  }
  scriptstop();
}

// A volume label has no size: it adds nothing to the directory's bytes.
TEST(realdirs, volumelabelhasnosize) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.drives = "C=" + z.c.path + ":MYDISK";
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  EXPECT_TRUE(shows(filetext(), "MYDISK        <vol>")) << screendump();
  EXPECT_EQ(screentext(2, 70, 8), "      21") << screendump();  // zolt.cnf alone
  EXPECT_EQ(screentext(3, 71, 7), "      0");                   // the label, first
  scriptstop();
}

// Only C: and D: exist: A: is refused with the message, and the header and
// figures are back afterwards.
TEST(realdirs, unmappeddriveletter) {
  hostdir d;
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.drives = "D=" + d.path;
  z.start();
  typeinto('n', "A:");
  EXPECT_TRUE(shows(screendump(), "Oops!  I couldn't change to drive A")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]") << screendump();
  EXPECT_EQ(screentext(1, 2, 6), "Total:");
  EXPECT_NE(screentext(1, 9, 8), "        ");
  EXPECT_TRUE(shows(filetext(), "ZOLT     CNF"));
  scriptstop();
}

// A second Home or End changes the page under a cursor that stays on its
// row: the file size follows.
TEST(realdirs, filesizeafterasecondhomeorend) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  for (int i = 0; i < 40; i++) {
    char name[16];
    snprintf(name, sizeof name, "f%02d.txt", i);
    z.c.file(name, std::string(100 + i, 'x'));
  }
  z.start();
  scriptkey(KEYEND);
  scriptkey(KEYEND);
  EXPECT_EQ(screentext(23, 36, 3), "ZOL") << screendump();
  EXPECT_EQ(screentext(3, 71, 7), "     21");
  scriptkey(KEYUP);
  scriptkey(KEYHOME);
  scriptkey(KEYHOME);
  EXPECT_EQ(screentext(5, 36, 3), "F00") << screendump();
  EXPECT_EQ(screentext(3, 71, 7), "    100");
  scriptstop();
}

// New subdirectories: a name DOS cuts is made under the cut name, which the
// tree and the list show; a name DOS cannot take and a path are refused.
TEST(realdirs, newsubdirectorynames) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.c.dir("sub");
  z.start();
  typeinto(KEYINS, "foo.bar.baz");
  EXPECT_TRUE(shows(screendump(), "I was unable to create")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_FALSE(z.c.exists("foo.bar"));
  typeinto(KEYINS, "LongDirectoryName1");
  EXPECT_TRUE(z.c.exists("longdire"));
  EXPECT_TRUE(shows(filetext(), "LONGDIRE      <dir>")) << screendump();
  EXPECT_TRUE(shows(treetext(), "\xC4 LONGDIRE ")) << treetext();
  for (const char *typed : {"sub/newd", "../esc"}) {
    typeinto(KEYINS, typed);
    EXPECT_TRUE(shows(screendump(), "Please enter the subdirectory name only")) << typed;
    scriptkey(KEYENTER);
    scriptkey(KEYESC);  // the question again: cancelled
  }
  EXPECT_FALSE(z.c.exists("sub/newd"));
  EXPECT_FALSE(std::filesystem::exists(z.c.path + "/../esc"));
  typeinto('n', "longdire");  // entered: the tree marks the node made
  int row = 5 + (int)treetext().substr(0, treetext().find("LONGDIRE")).size() / 32;
  EXPECT_EQ(screenattr(row, 7), 0x70) << screendump();
  scriptstop();
}

// Typed paths take '/' as DOS does.
TEST(realdirs, slashesintypedpaths) {
  zoltrun z;
  z.c.file("zolt.cnf", CONFIG);
  z.c.file("src/one.h", "h");
  z.c.file("src/two.c", "c");
  z.start();
  typeinto('n', "src/*.h");
  EXPECT_EQ(header("[ C:\\SRC\\*.H ]"), "[ C:\\SRC\\*.H ]") << screendump();
  EXPECT_TRUE(shows(filetext(), "ONE      H")) << screendump();
  EXPECT_FALSE(shows(filetext(), "TWO")) << screendump();
  typeinto('n', "/");
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.H ]") << screendump();
  scriptstop();
}

// A host path as the argument starts there, as if the program had been
// started in that directory; a DOS argument keeps its meaning.
TEST(realdirs, hostpathargument) {
  hostdir other;
  other.file("a.txt", "a");
  other.file("b.doc", "b");
  const struct {
    std::string arg;
    const char *header;
    bool a, b;
  } rows[] = {
      {other.path, "[ C:\\*.* ]", true, true},
      {other.path + "/", "[ C:\\*.* ]", true, true},
      {other.path + "/*.doc", "[ C:\\*.DOC ]", false, true},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", CONFIG);
    z.env.push_back("ZOLTDIR=" + z.c.path);
    z.starthost(r.arg.c_str());
    EXPECT_EQ(header(r.header), r.header) << r.arg << screendump();
    EXPECT_EQ(shows(filetext(), "A        TXT"), r.a) << r.arg << screendump();
    EXPECT_EQ(shows(filetext(), "B        DOC"), r.b) << r.arg;
    scriptstop();
  }
}

// Drive letters stand for the directory zolt starts in, so one ZOLTDIR
// serves several: a tree cached for one directory is never shown for
// another that has the same letter.
TEST(realdirs, treecachebelongstoitsdirectory) {
  hostdir cfg, first, second;
  cfg.file("zolt.cnf", CONFIG);
  for (int i = 0; i < 6; i++) first.dir("first" + std::to_string(i));
  second.dir("second");
  for (auto *start : {&first, &second, &first}) {
    zoltrun z;
    z.startdir = start->path;
    z.drives = "C=" + start->path;
    z.env.push_back("ZOLTDIR=" + cfg.path);
    z.start();
    std::string tree = treetext();
    EXPECT_EQ(shows(tree, "FIRST0"), start == &first) << tree;
    EXPECT_EQ(shows(tree, "SECOND"), start == &second) << tree;
    scriptstop();
  }
}
