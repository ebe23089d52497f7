// Running programs from the manager: the DOS command and shell, user
// actions chosen by extension with their macros, preferred utilities, with
// real programs (small scripts the tests write) on the scripted front end.
#include "config/config.h"
#include "console/keys.h"
#include "core/state.h"
#include "external/execute.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

TEST(execute, expandcmd) {
  zoltrun z;
  z.c.file("zolt.cnf", zoltconfig());
  z.c.file("docs/test.doc", "");
  z.c.file("readme", "");
  z.start("\\DOCS");
  const struct {
    const char *cmd, *file, *out;
  } rows[] = {
      {"C:\\UTILITY\\LIST.COM {F}", "TEST.DOC", "C:\\UTILITY\\LIST.COM TEST.DOC"},
      {"COPY {DPF} A:", "TEST.DOC", "COPY C:\\DOCS\\TEST.DOC A:"},
      {"{N}.EXE", "TEST.DOC", "TEST.EXE"},
      {"A{F}B{N}C", "TEST.DOC", "ATEST.DOCB{N}C"},  // only the first pair
      {"view {f}", "TEST.DOC", "view TEST.DOC"},    // codes in either case
      {"{Q}", "TEST.DOC", "Q"},
      {"x {E} {N}", "TEST.DOC", "x DOC {N}"},
      {"x {E N", "TEST.DOC", "x DOC TEST"},  // ends inside the braces
      {"no braces", "TEST.DOC", "no braces"},
      {"{P}", "TEST.DOC", "\\DOCS\\"},
  };
  fileinfo f{};
  for (auto &r : rows) {
    snprintf(usrtable[7].cmd, sizeof usrtable[7].cmd, "%s", r.cmd);
    snprintf(f.name, sizeof f.name, "%s", r.file);
    snprintf(f.ext, sizeof f.ext, "%s", extof(r.file));
    char out[128];
    ASSERT_EQ(expandcmd(&f, 7, out), 0) << r.cmd;
    EXPECT_STREQ(out, r.out) << r.cmd;
  }
  strcpy(curpath, "\\");  // {P} in the root: one backslash
  strcpy(usrtable[7].cmd, "{P}");
  char out[128];
  expandcmd(&f, 7, out);
  EXPECT_STREQ(out, "\\");
  snprintf(curpath, sizeof curpath, "\\%s\\%s\\%s\\%s", "DIRECTOR.YYY", "DIRECTOR.YYY",
           "DIRECTOR.YYY", "DIRECTOR.YYY");
  snprintf(usrtable[7].cmd, sizeof usrtable[7].cmd, "%s {DPF}", std::string(40, 'x').c_str());
  EXPECT_EQ(expandcmd(&f, 7, out), 1);  // over 99 characters: refused, never cut
  snprintf(usrtable[7].cmd, sizeof usrtable[7].cmd, "%s {DPF}", std::string(30, 'x').c_str());
  EXPECT_EQ(expandcmd(&f, 7, out), 0);
  scriptstop();
}

// The first action that fits wins: a directory-limited one before an
// unlimited one; C:\ only in the root; an extension-less file only an
// action for no extension; an extension in either case.
TEST(execute, actionchoice) {
  zoltrun z;
  std::string log = logscript(z.c);
  z.c.file("zolt.cnf", zoltconfig({{7, "0,0,txt,c:\\docs," + log + " docs {F}"},
                                   {8, "0,0,TXT,," + log + " any {F}"},
                                   {9, "0,0,,C:\\," + log + " bare {F}"}}));
  z.c.file("docs/a.txt", "");
  z.c.file("b.txt", "");
  z.c.file("noext", "");
  z.c.file("docs/noext2", "");
  z.start();
  cursorto("B.TXT");
  scriptkey(KEYENTER);
  cursorto("NOEXT");
  scriptkey(KEYENTER);
  typeinto('n', "\\docs");
  cursorto("A.TXT");
  scriptkey(KEYENTER);
  cursorto("NOEXT2");
  scriptkey(KEYENTER);  // no action for it here: nothing
  EXPECT_EQ(z.c.read("log"), "[any][b.txt]\n[bare][noext]\n[docs][a.txt]\n");
  scriptstop();
}

// The shipped configuration, and the defaults zolt starts with when it
// finds none (Enter at its question): Enter on a text or source file shows
// it in the viewer, Enter on any other file runs nothing.
TEST(execute, shippedactions) {
  const struct {
    const char *host;
    bool viewed;
  } files[] = {{"note.txt", true},  {"readme.md", true}, {"main.c", true},   {"util.h", true},
               {"data.json", true}, {"page.html", true}, {"app.conf", true}, {"run.sh", true},
               {"prog.bin", false}, {"noext", false},    {"pic.png", false}};
  for (bool shipped : {true, false}) {
    zoltrun z;
    std::string log = logscript(z.c, "bin");
    z.c.file("bin/pager", "#!/bin/sh\nexec " + log + " pager \"$@\"\n");
    chmod((z.c / "bin/pager").c_str(), 0755);
    z.env = {"PATH=" + z.c / "bin" + ":/usr/bin:/bin"};
    std::vector<std::string> want;
    if (shipped) {
      std::filesystem::copy_file(ZOLT_SOURCE_DIR "/share/zolt.cnf", z.c / "zolt.cnf");
      want.push_back("[pager][zolt.cnf]");
    }
    for (auto &f : files) {
      z.c.file(f.host, "text");
      if (f.viewed) want.push_back(std::string("[pager][") + f.host + "]");
    }
    z.start();
    if (!shipped) {
      ASSERT_NE(scriptconsole().find("Unable to find configuration file."), std::string::npos);
      scriptkey(KEYENTER);  // the defaults
    }
    std::vector<std::string> names;
    for (int i = 0; i < filelist.count; i++)
      if (!(filelist.entry[i]->attr & 0x10)) names.push_back(filelist.entry[i]->name);
    for (auto &name : names) {
      cursorto(name.c_str());
      scriptkey(KEYENTER);
    }
    std::vector<std::string> runs;
    std::string all = z.c.read("log");
    for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
      runs.push_back(all.substr(at, nl - at));
    std::sort(runs.begin(), runs.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(runs, want) << (shipped ? "shipped" : "no file");
    scriptstop();
  }
}

// Reload modes after a user action: 1 the whole list (a file the command
// made shows), 2 the file's own entry (its new size); a command that
// changes directory leaves the manager where it was.
TEST(execute, reloadmodes) {
  zoltrun z;
  z.c.file("grow.sh", "#!/bin/sh\necho more >> \"$1\"\n");
  chmod((z.c / "grow.sh").c_str(), 0755);
  z.c.file("zolt.cnf", zoltconfig({{7, "1,0,mk,,touch made.txt"},
                                   {8, "2,0,grw,," + z.c.path + "/grow.sh {F}"},
                                   {9, "1,0,cd,,cd .."}}));
  z.c.file("x.mk", "");
  z.c.file("y.grw", "a");
  z.c.file("sub/z.cd", "");
  z.start();
  cursorto("X.MK");
  scriptkey(KEYENTER);
  EXPECT_TRUE(shows("MADE     TXT")) << screendump();
  cursorto("Y.GRW");
  scriptkey(KEYENTER);
  EXPECT_EQ(z.c.read("y.grw"), "amore\n");
  cursorto("Y.GRW");
  EXPECT_EQ(screentext(3, 71, 7), "      6") << screendump();
  typeinto('n', "\\sub");
  cursorto("Z.CD");
  scriptkey(KEYENTER);
  EXPECT_STREQ(curpath, "\\SUB");
  EXPECT_TRUE(shows("[ C:\\SUB\\*.* ]")) << screendump();
  scriptstop();
}

// Preferred utilities: the messages; one run a file in list order with
// directories passed over and the tags kept; batches that keep the command
// and the names within 120 characters; the read-only question of the
// editor answered No starts nothing.
TEST(execute, utilities) {
  zoltrun z;
  std::string log = logscript(z.c);
  z.c.file("zolt.cnf", zoltconfig({{3, "0,0,1,,/bin/true"}}));
  z.start();
  scriptkey('l');
  EXPECT_TRUE(shows("I don't know what file viewer you use!")) << screendump();
  scriptkey(KEYENTER);
  scriptstop();

  for (int i = 0; i < 8; i++) z.c.file("file" + std::to_string(i) + ".txt", "");
  z.c.dir("adir");
  z.c.file("ro.txt", "r");
  chmod((z.c / "ro.txt").c_str(), 0444);
  std::string cmd20 = z.c.path + "/l.sh";  // the batching counts the command's length
  std::filesystem::copy_file(log, cmd20);
  z.c.file("zolt.cnf", zoltconfig({{3, "0,0,0,," + log}, {4, "0,0,1,," + cmd20}}));
  z.start();
  cursorto("ADIR");
  scriptkey('e');
  EXPECT_TRUE(shows("You can't edit ADIR")) << screendump();
  EXPECT_TRUE(shows("It's a directory!"));
  scriptkey(KEYENTER);
  cursorto("RO.TXT");
  scriptkey('e');
  EXPECT_TRUE(shows("RO.TXT is marked read-only or system")) << screendump();
  scriptkey('n');
  EXPECT_FALSE(z.c.exists("log"));  // nothing started
  scriptkey(KEYF5);
  scriptkey(146);  // Alt-E: one run a file, ADIR passed over, RO.TXT asked about
  EXPECT_TRUE(shows("Shall I edit it anyway (Y/N/G)?")) << screendump();
  scriptkey('n');
  std::string runs = z.c.read("log");
  EXPECT_EQ(runs.substr(0, 14), "[file0.txt]\n[f");
  // 8 files, L.SH, LOG.SH, ZOLT.CNF
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 11);
  EXPECT_EQ(runs.find("ro.txt"), std::string::npos);
  EXPECT_EQ(filelist.taggedcount, 13);  // the tags stay
  std::filesystem::remove(z.c / "log");
  scriptkey(175);  // Alt-V: several names a run
  runs = z.c.read("log");
  size_t longest = 0;
  for (size_t at = 0, nl; (nl = runs.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = runs.substr(at, nl - at);
    size_t names = std::count(line.begin(), line.end(), '[');
    size_t chars = line.size() - 2 * names;  // the names' own characters
    EXPECT_LE(cmd20.size() + chars, 120u) << line;
    longest = std::max(longest, names);
  }
  EXPECT_GT(longest, 1u);
  scriptstop();
}

// Names that a shell would read as syntax reach the program as one file
// each and change nothing else.
TEST(execute, hostilenames) {
  zoltrun z;
  std::string log = logscript(z.c);
  z.c.file("zolt.cnf", zoltconfig({{4, "0,0,0,," + log},
                                   {7, "0,0,,,cat {F} >/dev/null"},
                                   {8, "0,0,X,," + log + " {F}"}}));
  for (const char *n : {"$(touch pwned)", "a;b", "-rf", "q'uote.x"}) z.c.file(n, "x");
  z.start();
  for (int i = 0; i < filelist.count; i++) {
    if (strchr(filelist.entry[i]->name, '~') == nullptr) continue;
    cursorto(filelist.entry[i]->name);
    scriptkey(KEYENTER);
    scriptkey('v');
  }
  EXPECT_FALSE(z.c.exists("pwned"));
  std::string runs = z.c.read("log");
  for (const char *n : {"[$(touch pwned)]", "[a;b]", "[-rf]", "[q'uote.x]"})
    EXPECT_NE(runs.find(n), std::string::npos) << n << "\n" << runs;
  scriptstop();
}

TEST(execute, doscommandandshell) {
  zoltrun z;
  z.c.file("zolt.cnf", zoltconfig());
  z.c.dir("sub");
  z.env.push_back("SHELL=/bin/sh");
  z.start("\\SUB");
  scriptkey('>');
  scriptkey(KEYESC);  // cancelled: nothing runs
  EXPECT_EQ(scripthandoffs(), 0);
  typeinto('>', "cd .. && touch made.txt");
  EXPECT_NE(scriptconsole().find("*** Hit any key to return to ZOLT ***"), std::string::npos);
  scriptkey(' ');
  EXPECT_TRUE(z.c.exists("made.txt"));
  EXPECT_STREQ(curpath, "\\SUB");  // back where it was
  EXPECT_TRUE(shows("[ C:\\SUB\\*.* ]")) << screendump();
  scriptkey('>');
  scriptkey(KEYF3);  // the last command again
  EXPECT_EQ(screentext(3, 4, 23), "cd .. && touch made.txt");
  scriptkey(KEYESC);
  scriptstop();
}

// What may go wrong around a child: a COMSPEC that names no program (the
// command interpreter runs the line), an empty line (nothing runs), a line
// as long as the box takes (75 characters, run whole), a child killed
// by a signal, a shell that ends at once, and a command that removes the
// manager's own directory (the nearest directory left is shown).
TEST(execute, badinput) {
  zoltrun z;
  z.c.file("zolt.cnf", zoltconfig());
  z.c.dir("sub/deep");
  z.env.push_back("COMSPEC=C:\\NOPE\\COMMAND.COM");
  z.env.push_back("SHELL=/bin/true");
  z.start("\\SUB\\DEEP");
  scriptkey('>');
  scriptkey(KEYENTER);
  EXPECT_EQ(scripthandoffs(), 0);
  EXPECT_FALSE(shows("Enter your DOS command below"));

  typeinto('>', "echo " + std::string(62, 'x') + " > o.txt");
  EXPECT_EQ(z.c.read("sub/deep/o.txt"), std::string(62, 'x') + "\n");
  scriptkey(' ');

  typeinto('>', "kill -9 $$");
  EXPECT_NE(scriptconsole().find("*** Hit any key to return to ZOLT ***"), std::string::npos);
  scriptkey(' ');
  EXPECT_TRUE(shows("[ C:\\SUB\\DEEP\\*.* ]")) << screendump();

  scriptkey('j');
  EXPECT_EQ(scripthandoffs(), 3);
  EXPECT_TRUE(shows("[ C:\\SUB\\DEEP\\*.* ]")) << screendump();

  typeinto('>', "rm -r C:\\SUB");
  scriptkey(' ');
  EXPECT_FALSE(z.c.exists("sub"));
  EXPECT_STREQ(curpath, "\\");
  EXPECT_TRUE(shows("[ C:\\*.* ]")) << screendump();
  EXPECT_FALSE(shows("SUB")) << screendump();  // gone from the tree and the list
  scriptstop();
}
