// The configuration program on the scripted front end: every screen's
// questions and their edge cases, the file it writes, and the manager
// reading it back.
#include "config/config.h"
#include "config/settings.h"
#include "console/keys.h"
#include "frontend/scripted.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ENTER = 13, ESC = 27, CTRLC = 3;

void keys(const std::string &text) {
  for (char c : text) scriptkey((unsigned char)c);
}

void enters(int n) {
  for (int i = 0; i < n; i++) scriptkey(ENTER);
}

// The file as lines without their CR LF (28 for a whole file).
std::vector<std::string> filelines(zoltrun &z, const char *name = "zolt.cnf") {
  std::vector<std::string> lines;
  std::string all = z.c.read(name);
  for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(all.substr(at, end - at));
  return lines;
}

// A whole file: the settings line and the records given by index.
std::string cnf(const std::string &settingsline,
                const std::vector<std::pair<int, std::string>> &records = {}) {
  std::string text = zoltconfig(records);
  return settingsline + text.substr(text.find("\r\n"));
}

// An old file's main menu, already on the screen.
void startwith(zoltrun &z, const std::string &text) {
  z.c.file("zolt.cnf", text);
  z.startinstall();
  ASSERT_TRUE(shows("What parameters would you like to change?")) << screendump();
}

// Leaves the menu and answers the closing question.
void finish(int answer) {
  scriptkey(ESC);
  EXPECT_TRUE(shows("Write the configuration file [Y]?")) << screendump();
  scriptkey(answer);
}

// Answers a first configuration's questions with Enter, screen by screen
// (oncommand looks at each utility's command screen), leaves the actions
// table and writes the file.
void firstwithenters(const std::function<void(int)> &oncommand) {
  EXPECT_TRUE(shows("Normal foreground (text) color number [7]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("Normal background color number [0]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("You want white text on a black background [Y]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("Reverse foreground (text) color number [0]? ")) << screendump();
  enters(3);
  EXPECT_TRUE(shows("flicker, though at the expense")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("Your choice [3]? ")) << screendump();  // name order
  enters(3);                                                // sort, Scroll Lock, Num Lock
  EXPECT_TRUE(shows("Would you like to use it with ZOLT [Y]? ")) << screendump();
  enters(2);  // yes, and the speed test ends at once
  for (int r = 0; r < USRUTILITIES; r++) {
    enters(1);
    EXPECT_TRUE(shows("Command? ")) << r << screendump();
    oncommand(r);
    enters(r == 0 || r == 3 ? 2 : 1);  // the multiple-files question too
  }
  EXPECT_TRUE(shows("Do you want to define or revise the action procedures [Y]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("<D>elete entry       <R>evise/Add entry       <Q>uit")) << screendump();
  EXPECT_TRUE(shows("A.  TXT")) << screendump();  // the text files shown on Enter
  keys("q");
  EXPECT_EQ(screentext(10, 22, 34), "Write the configuration file [Y]? ") << screendump();
  enters(1);
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_NE(scriptconsole().find("ZINSTALL complete.\r\n"), std::string::npos);
}

std::string readhost(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// No old file: every screen once with Enter offers this host's programs
// (no VISUAL, EDITOR or PAGER here), and the file written is the one
// shipped with the program, byte for byte.
TEST(zinstall, firsttimedefaults) {
  zoltrun z;
  z.startinstall();
  const char *offered[USRUTILITIES] = {"zip -q", "unzip", "unzip -l", "editor", "pager", "", ""};
  firstwithenters([&](int r) {
    EXPECT_EQ(shows("Just hit <RETURN> to use:"), *offered[r] != 0) << r << screendump();
    if (*offered[r]) {
      EXPECT_TRUE(shows("\"" + std::string(offered[r]) + "\"")) << screendump();
    }
    EXPECT_FALSE(shows("(your $"));
  });
  EXPECT_EQ(z.c.read("zolt.cnf"), readhost(ZOLT_SOURCE_DIR "/share/zolt.cnf"));
  std::vector<std::string> lines = filelines(z);
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[4], "2,0,0,,editor");
  EXPECT_EQ(lines[6], "0,0,0,,");  // the built-in finder
  EXPECT_EQ(lines[7], "0,0,0,,");  // no print utility
  EXPECT_FALSE(z.c.exists("zolt.old"));
}

// The editor and viewer a first configuration offers come from VISUAL,
// EDITOR and PAGER as the user set them, and the file manager then runs
// them: E starts the editor, Enter on a text file the viewer. A value a
// record cannot hold gives way to the next choice.
TEST(zinstall, hostprograms) {
  std::string pager78(78, 'p');
  const struct {
    std::vector<std::string> env;
    const char *editor, *from;    // the editor's record command, and its variable
    std::string viewer;           // the viewer's record command
    const char *viewfrom;         // and its variable
    std::string action;           // the command of Enter on a .txt file
    const char *edited, *viewed;  // the runs E and Enter make on NOTE.TXT
  } rows[] = {
      {{},
       "editor",
       nullptr,
       "pager",
       nullptr,
       "pager {F}",
       "[editor][note.txt]",
       "[pager][note.txt]"},
      {{"EDITOR=myedit --wait", "PAGER=myview -R"},
       "myedit --wait",
       "$EDITOR",
       "myview -R",
       "$PAGER",
       "myview -R {F}",
       "[myedit][--wait][note.txt]",
       "[myview][-R][note.txt]"},
      {{"VISUAL=vised", "EDITOR=myedit"},
       "vised",
       "$VISUAL",
       "pager",
       nullptr,
       "pager {F}",
       "[vised][note.txt]",
       "[pager][note.txt]"},
      // values a record cannot hold give way to the next choice
      {{"VISUAL=", "EDITOR=ed,x", "PAGER=" + std::string(80, 'p')},
       "editor",
       nullptr,
       "pager",
       nullptr,
       "pager {F}",
       "[editor][note.txt]",
       "[pager][note.txt]"},
      // a viewer that leaves no room for the name in an action: Enter uses pager
      {{"PAGER=" + pager78},
       "editor",
       nullptr,
       pager78,
       "$PAGER",
       "pager {F}",
       "[editor][note.txt]",
       "[pager][note.txt]"},
  };
  for (auto &r : rows) {
    zoltrun z;
    std::string log = logscript(z.c, "bin");
    for (const char *name : {"editor", "pager", "myedit", "myview", "vised"}) {
      z.c.file(std::string("bin/") + name, "#!/bin/sh\nexec " + log + " " + name + " \"$@\"\n");
      chmod((z.c / (std::string("bin/") + name)).c_str(), 0755);
    }
    z.env = {"PATH=" + z.c / "bin" + ":/usr/bin:/bin"};
    z.env.insert(z.env.end(), r.env.begin(), r.env.end());
    z.startinstall();
    firstwithenters([&](int u) {
      const char *from = u == 3 ? r.from : u == 4 ? r.viewfrom : nullptr;
      EXPECT_EQ(shows("(your "), from != nullptr) << u << screendump();
      if (from) {
        EXPECT_TRUE(shows(std::string("(your ") + from + ")")) << screendump();
      }
    });
    std::vector<std::string> lines = filelines(z);
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[4], std::string("2,0,0,,") + r.editor);
    EXPECT_EQ(lines[5], "0,0,0,," + r.viewer);
    EXPECT_EQ(lines[8], "0,0,TXT,," + r.action);

    z.c.file("note.txt", "a note");
    z.start();
    cursorto("NOTE.TXT");
    scriptkey('e');
    scriptkey(KEYENTER);
    EXPECT_EQ(z.c.read("log"), std::string(r.edited) + "\n" + r.viewed + "\n") << r.editor;
    scriptstop();
  }
}

// The colour screens: 0x17 named as white on blue; N asks the same screen
// again; a default of 8 or more is no answer for Enter.
TEST(zinstall, colours) {
  zoltrun z;
  startwith(z, cnf("8f,70,0,N,1,0,1,8,16"));
  keys("1");
  EXPECT_TRUE(shows("Normal foreground (text) color number [f]? ")) << screendump();
  int beeps = scriptbeeps();
  enters(1);  // f is not a colour of the list
  EXPECT_EQ(scriptbeeps(), beeps + 1);
  keys("7");
  EXPECT_TRUE(shows("Normal background color number [8]? ")) << screendump();
  keys("1");
  EXPECT_TRUE(shows("You want white text on a blue background [Y]? ")) << screendump();
  keys("x");  // ignored, no beep
  EXPECT_EQ(scriptbeeps(), beeps + 1);
  keys("n");  // the same screen again, the attribute unchanged
  EXPECT_TRUE(shows("Normal foreground (text) color number [f]? ")) << screendump();
  keys("71y");
  EXPECT_TRUE(shows("Reverse foreground (text) color number [0]? ")) << screendump();
  enters(3);
  enters(1);  // flicker
  EXPECT_TRUE(shows("Your choice [3]? "));
  keys("5");  // tagged files first
  enters(2);
  keys("n");  // the mouse declined: 0,0,0
  finish('y');
  EXPECT_EQ(filelines(z)[0], "17,70,0,T,1,0,0,0,0");
  EXPECT_EQ(settings.normal, 0x17);
}

// Sort key S shows 4; the mouse test wraps at 1 and 128; without a mouse
// driver the mouse screen shows nothing and writes 0,0,0.
TEST(zinstall, sortkeyandmouse) {
  zoltrun z;
  startwith(z, cnf("07,70,1,S,2,2,1,1,128"));
  keys("1");
  enters(6);  // colours
  enters(1);  // flicker keeps 1
  EXPECT_TRUE(shows("Your choice [4]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("2.  Scroll Lock remains as is")) << screendump();
  EXPECT_TRUE(shows("Your choice [2]? "));
  enters(2);
  keys("y");
  EXPECT_TRUE(shows("Hit <ESC> or <RETURN> when you are satisfied")) << screendump();
  EXPECT_EQ(screentext(8, 0, 24), "[ \x18\x19 = 128   <-> =   1 ]") << screendump();
  scriptkey(KEYUP);
  scriptkey(KEYLEFT);
  EXPECT_EQ(screentext(8, 0, 24), "[ \x18\x19 =   1   <-> = 128 ]");
  scriptkey(KEYDOWN);
  scriptkey(KEYRIGHT);
  scriptkey(KEYRIGHT);
  EXPECT_EQ(screentext(8, 0, 24), "[ \x18\x19 = 128   <-> =   2 ]");
  scriptkey(ESC);
  finish(ENTER);
  EXPECT_EQ(filelines(z)[0], "07,70,1,S,2,2,1,2,128");

  zoltrun none;
  none.mouse = false;
  startwith(none, cnf("07,70,0,N,1,0,1,8,16"));
  keys("1");
  enters(10);  // no mouse screen after Num Lock: back at the menu
  EXPECT_TRUE(shows("What parameters would you like to change?")) << screendump();
  finish('y');
  EXPECT_EQ(filelines(none)[0], "07,70,0,N,1,0,0,0,0");
}

// Declining the mouse, then taking it again in the same run: the speeds
// start from the driver's own 8 and 16, not from 0.
TEST(zinstall, mousedeclinedthentaken) {
  zoltrun z;
  startwith(z, cnf("07,70,0,N,1,0,1,8,16"));
  keys("1");
  enters(10);  // colours, flicker, sort key, the locks
  keys("n");
  keys("1");
  enters(10);
  EXPECT_TRUE(shows("Would you like to use it with ZOLT [N]? ")) << screendump();
  keys("y");
  EXPECT_EQ(screentext(8, 0, 24), "[ \x18\x19 =  16   <-> =   8 ]") << screendump();
  scriptkey(KEYDOWN);
  scriptkey(ENTER);
  finish('y');
  EXPECT_EQ(filelines(z)[0], "07,70,0,N,1,0,1,8,15");
}

// The utilities with an old file: N where the command is empty, the old
// command offered where there is one and the host's where there is none,
// N clearing a record.
TEST(zinstall, utilitieswithanoldfile) {
  zoltrun z;
  startwith(z, cnf("07,70,0,N,1,0,1,8,16",
                   {{0, "1,0,1,,zip -q"}, {4, "0,0,0,,less"}, {6, "0,0,0,,lpr -P office"}}));
  keys("2");
  EXPECT_TRUE(shows("Do you want to use an Archive utility within ZOLT [Y]? ")) << screendump();
  keys("n");  // cleared: 0,0,0,,
  EXPECT_TRUE(shows("Do you want to use a deArchive utility within ZOLT [N]? ")) << screendump();
  keys("y");  // none in the file: the host's default is offered
  EXPECT_TRUE(shows("Just hit <RETURN> to use:")) << screendump();
  EXPECT_TRUE(shows("\"unzip\""));
  scripttype("unzip -o");
  enters(1);
  keys("n");  // archive viewer
  keys("y");  // editor: Enter takes the offer
  enters(2);  // and keeps the multiple-files flag
  keys("y");  // file viewer: its old command
  EXPECT_TRUE(shows("Just hit <RETURN> to use:")) << screendump();
  EXPECT_TRUE(shows("\"less\""));
  enters(1);
  keys("n");
  keys("y");
  EXPECT_TRUE(shows("\"lpr -P office\"")) << screendump();
  scripttype(std::string(100, 'x').c_str());  // too long: asked again
  enters(1);
  EXPECT_TRUE(shows("That is 100 characters long; at most 79 fit.")) << screendump();
  scripttype("lpr, -P x");  // a comma would split the record
  enters(1);
  EXPECT_TRUE(shows("A comma can't be kept in the configuration file")) << screendump();
  scripttype("lp");
  enters(1);
  finish('y');
  std::vector<std::string> lines = filelines(z);
  EXPECT_EQ(lines[1], "0,0,0,,");
  EXPECT_EQ(lines[2], "0,0,,,unzip -o");  // an old file: reload and pause stay as they were
  EXPECT_EQ(lines[4], "0,0,,,editor");
  EXPECT_EQ(lines[5], "0,0,0,,less");
  EXPECT_EQ(lines[7], "0,0,0,,lp");
}

// The actions table: deleting C among A to E, revising with the directory
// removed, the html extension kept as htm, cancels changing nothing.
TEST(zinstall, actionseditor) {
  zoltrun z;
  std::vector<std::pair<int, std::string>> records;
  for (int i = 0; i < 5; i++)
    records.push_back({7 + i, "1,0,E" + std::to_string(i) + ",C:\\D" + std::to_string(i) + ",cmd" +
                                  std::to_string(i) + " {F}"});
  startwith(z, cnf("07,70,0,N,1,0,1,8,16", records));
  keys("3");
  EXPECT_EQ(screentext(4, 0, 41), "C.  E2    C:\\D2                  cmd2 {F}") << screendump();
  keys("d");
  EXPECT_TRUE(shows("Letter of user action to delete? ")) << screendump();
  keys("c");
  EXPECT_EQ(screentext(4, 0, 8), "C.  E3  ") << screendump();
  EXPECT_EQ(screentext(5, 0, 8), "D.  E4  ");
  EXPECT_EQ(screentext(6, 0, 8), "E.      ");

  keys("r");
  keys("a");
  EXPECT_TRUE(shows("The old Target extension was E0")) << screendump();
  scripttype("html");
  enters(1);
  EXPECT_TRUE(shows("The old Target directory was C:\\D0")) << screendump();
  enters(1);  // none: the old one goes
  EXPECT_TRUE(shows("Old command: cmd0 {F}")) << screendump();
  scripttype("view {F}");
  enters(1);
  EXPECT_TRUE(shows("Should ZOLT pause after executing this command [N]? ")) << screendump();
  keys("y");
  EXPECT_TRUE(shows("Your choice [1]? ")) << screendump();
  keys("2");
  EXPECT_EQ(screentext(2, 0, 30), "A.  htm" + std::string(23, ' ')) << screendump();

  keys("r");
  keys("f");  // an empty letter: the reload question offers 1, the pause N
  scripttype("c");
  enters(1);
  scripttype("c:/src/");  // typed with slashes and a trailing one
  enters(1);
  scripttype("cc {F}");
  enters(1);
  EXPECT_TRUE(shows("[N]? ")) << screendump();
  enters(1);
  EXPECT_TRUE(shows("Your choice [1]? ")) << screendump();
  enters(1);

  keys("r");
  keys("b");
  enters(1);  // an empty extension cancels
  keys("r");
  scriptkey(ESC);  // and Esc at the letter
  keys("x");       // not a command: a beep
  keys("q");
  finish('y');
  std::vector<std::string> lines = filelines(z);
  EXPECT_EQ(lines[8], "2,1,htm,,view {F}");
  EXPECT_EQ(lines[9], "1,0,E1,C:\\D1,cmd1 {F}");
  EXPECT_EQ(lines[10], "1,0,E3,C:\\D3,cmd3 {F}");
  EXPECT_EQ(lines[11], "1,0,E4,C:\\D4,cmd4 {F}");
  EXPECT_EQ(lines[12], "0,0,,,");
  EXPECT_EQ(lines[13], "1,0,c,c:\\src,cc {F}");
}

// The files: Esc and N touch nothing; Ctrl-C at the closing question ends
// with 5 and changes nothing; the manager runs with what was written.
TEST(zinstall, filesandexits) {
  zoltrun z;
  std::string old = cnf("07,70,0,N,1,0,1,8,16", {{7, "0,0,TXT,,old {F}"}});
  z.c.file("zolt.old", "older");
  startwith(z, old);
  finish('n');
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_EQ(z.c.read("zolt.cnf"), old);
  EXPECT_EQ(z.c.read("zolt.old"), "older");

  startwith(z, old);
  keys("1");
  keys("42y");
  scriptkey(CTRLC);  // in the middle of the reverse colour screen
  EXPECT_EQ(scriptexitcode(), 5);
  EXPECT_NE(scriptconsole().find("Program aborted (as per your request)"), std::string::npos);
  EXPECT_EQ(z.c.read("zolt.cnf"), old);

  startwith(z, old);
  finish(CTRLC);  // at the closing question, after everything
  EXPECT_EQ(scriptexitcode(), 5);
  EXPECT_EQ(z.c.read("zolt.cnf"), old);

  startwith(z, old);
  keys("1");
  keys("71y");  // white on blue
  enters(3 + 6);
  enters(2);  // the mouse, and its test
  keys("3r");
  keys("a");
  scripttype("dat");
  enters(2);
  scripttype("sh -c \"echo ran >> ran.log\"");
  enters(3);
  keys("q");
  finish('y');
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_EQ(z.c.read("zolt.old"), old);
  z.c.file("x.dat", "");
  z.start();
  EXPECT_EQ(screenattr(1, 2), 0x17) << screendump();
  cursorto("X.DAT");
  scriptkey(ENTER);
  EXPECT_EQ(z.c.read("ran.log"), "ran\n");
  scriptstop();
}

// Old files the program must survive: empty (the menu, the defaults),
// truncated, binary, lines of 300 characters; answers of 200 characters.
TEST(zinstall, badoldfiles) {
  std::string binary;
  for (int i = 0; i < 600; i++) binary += (char)(i * 37 % 256);
  const struct {
    std::string text, settingsline;
  } rows[] = {
      {"", "07,70,0,N,1,0,1,8,16"},
      {"1f,4", "1f,04,0,N,1,0,1,8,16"},
      {binary, ""},
      {std::string(300, '7') + "\r\n" + std::string(300, ',') + "\r\n", ""},
  };
  for (auto &r : rows) {
    zoltrun z;
    startwith(z, r.text);
    keys("2");
    keys("y");
    scripttype(std::string(200, 'a').c_str());  // the line takes 127, the field 79
    enters(1);
    EXPECT_TRUE(shows("at most 79 fit.")) << screendump();
    enters(1);
    keys("0nnnnnn");
    finish('y');
    std::vector<std::string> lines = filelines(z);
    ASSERT_EQ(lines.size(), 28u);
    if (!r.settingsline.empty()) {
      EXPECT_EQ(lines[0], r.settingsline);
    }
    EXPECT_EQ(z.c.read("zolt.old"), r.text);
  }
}

// The new text is written under a name of its own: files of the user's
// with the names it might take are left alone, and none is left behind.
TEST(zinstall, userfileskept) {
  zoltrun z;
  z.c.file("zolt.new", "mine");
  z.c.file("zolt0000.tmp", "also mine");
  startwith(z, "old");
  finish('y');
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_NE(scriptconsole().find("ZINSTALL complete."), std::string::npos);
  EXPECT_EQ(filelines(z).size(), 28u);
  EXPECT_EQ(z.c.read("zolt.old"), "old");
  EXPECT_EQ(z.c.read("zolt.new"), "mine");
  EXPECT_EQ(z.c.read("zolt0000.tmp"), "also mine");
  EXPECT_FALSE(z.c.exists("zolt0001.tmp"));
}

namespace {

// Runs zinstall on the old file "old", answers Y at the closing question,
// and tells whether it ended with 6 and the message, zolt.cnf and zolt.old
// as they were and no temporary file left.
bool writefails(zoltrun &z, const char *message, const std::string &oldbackup) {
  z.c.file("zolt.cnf", "old");
  z.startinstall();
  if (!shows("What parameters would you like to change?")) return false;
  scriptkey(ESC);
  scriptkey('y');
  bool ok = scriptexitcode() == 6;
  ok = ok && scriptconsole().find(message) != std::string::npos;
  ok = ok && scriptconsole().find("ZINSTALL complete.") == std::string::npos;
  ok = ok && z.c.read("zolt.cnf") == "old" && !z.c.exists("zolt0000.tmp");
  return ok && (oldbackup.empty() || z.c.read("zolt.old") == oldbackup);
}

}  // namespace

// A backup that cannot be removed, and a directory that takes no new file:
// zinstall says it failed, with 6, and zolt.cnf keeps the old settings.
TEST(zinstall, writefailures) {
  zoltrun z;
  z.c.dir("zolt.old");
  EXPECT_TRUE(writefails(z, "ABORT - Unable to write output file", "")) << scriptconsole();
  EXPECT_TRUE(z.c.exists("zolt.old/"));

  // As a user who owns the directory: a read-only backup stays, then a
  // read-only directory refuses the new file.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto scenario = [] {
    bool ok;
    {
      zoltrun u;
      if (getuid() == 0 && (chown(u.c.path.c_str(), 65534, 65534) != 0 ||
                            setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(2);
      u.c.file("zolt.old", "older");
      chmod((u.c / "zolt.old").c_str(), 0444);
      ok = writefails(u, "ABORT - Unable to write output file", "older");
      chmod(u.c.path.c_str(), 0555);
      ok = ok && writefails(u, "ABORT - Unable to open output file", "older");
      chmod(u.c.path.c_str(), 0755);
    }
    _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "");
}
