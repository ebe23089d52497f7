// The configuration file: fields, the search for the file, both readers,
// the lock modes and the writer, on a temporary drive C:.
#include "config/config.h"
#include "config/settings.h"
#include "console/keys.h"
#include "core/state.h"
#include "dos/dosenv.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"
#include "pc/mouse.h"
#include "pc/screen.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/screentext.h"

#include <cstdio>
#include <cstring>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <string>
#include <vector>

namespace {

char *noenv[] = {nullptr};  // an empty host environment: no PATH leaks in

std::string lines(const std::vector<std::string> &each) {
  std::string text;
  for (auto &l : each) text += l + "\r\n";
  return text;
}

const char SETTINGS[] = "07,70,0,N,1,0,1,8,16";  // the defaults of zinstall with a mouse
const char EMPTY[] = "0,0,,,";                   // an empty record

// A drive C: with the machine, the state and the records fresh.
struct configtest : ::testing::Test {
  hostdir c;
  void SetUp() override {
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.hostenv = noenv;
    pcreset(cfg);
    statereset();
    settingsdefaults();
    configreset();
  }
  // Puts the start-up state of a program in place: the manager (forinstall
  // 0) or the configuration program (1), with or without a mouse driver.
  static void programstate(int forinstall, int mouse) {
    if (forinstall) {
      settingsinstalldefaults(mouse);
    } else {
      settingsdefaults();
      mousepresent = mouse;
      settings.mouseuse = (uint8_t)mouse;
    }
  }
  // Writes text as C:\zolt.cnf and reads it with the given reader.
  int readtext(const std::string &text, int forinstall) {
    c.file("zolt.cnf", text);
    int handle = -1;
    EXPECT_EQ(dosopen("ZOLT.CNF", 0, &handle), 0);
    int got = readconfig(handle, forinstall);
    EXPECT_EQ(dosclose(handle), 0);
    return got;
  }
  static void expectsettings(const settingsrec &want) {
    EXPECT_EQ(settings.normal, want.normal);
    EXPECT_EQ(settings.reverse, want.reverse);
    EXPECT_EQ(settings.flicker, want.flicker);
    EXPECT_EQ(settings.sortkey, want.sortkey);
    EXPECT_EQ(settings.scrollmode, want.scrollmode);
    EXPECT_EQ(settings.nummode, want.nummode);
    EXPECT_EQ(settings.mouseuse, want.mouseuse);
    EXPECT_EQ(settings.hspeed, want.hspeed);
    EXPECT_EQ(settings.vspeed, want.vspeed);
  }
  static void expectrecord(int i, int reload, int pause, const char *ext, const char *dir,
                           const char *cmd) {
    const usraction &r = usrtable[i];
    EXPECT_EQ(r.reload, reload) << i;
    EXPECT_EQ(r.pause, pause) << i;
    EXPECT_STREQ(r.ext, ext) << i;
    EXPECT_STREQ(r.dir, dir) << i;
    EXPECT_STREQ(r.cmd, cmd) << i;
  }
};

TEST(getfield, fieldsseparatorsandcutting) {
  const struct {
    const char *text;
    char sep;
    int n, outsize;
    const char *out;
    int len;
  } rows[] = {
      {"a,b,c", ',', 2, 80, "b", 1},
      {"a,b,c", ',', 1, 80, "a", 1},
      {"a,,c", ',', 2, 80, "", 0},  // between adjacent separators
      {"a,,c", ',', 3, 80, "c", 1},
      {"a,b", ',', 3, 80, "", 0},  // past the end
      {"a,b,", ',', 3, 80, "", 0},
      {"", ',', 1, 80, "", 0},
      {"C:\\DOS;;C:\\TOOLS", ';', 3, 80, "C:\\TOOLS", 8},
      {"a b  c", ' ', 4, 80, "c", 1},
      {"0,0,JPEG,,X", ',', 3, 4, "JPE", 4},  // cut to fit; the length says so
      {"abcdef", ',', 1, 1, "", 6},
  };
  for (auto &r : rows) {
    char out[100];
    memset(out, 'Z', sizeof out);
    EXPECT_EQ(getfield(r.text, out, r.outsize, r.sep, r.n), r.len) << r.text << " " << r.n;
    EXPECT_STREQ(out, r.out) << r.text << " " << r.n;
    for (int i = r.outsize; i < (int)sizeof out; i++) ASSERT_EQ(out[i], 'Z') << r.text;
  }
}

TEST(hexbyte, oneortwodigits) {
  const struct {
    const char *text, *upper;
    int value;
  } rows[] = {
      {"1f", "1F", 0x1F}, {"7", "7", 0x07},   {"70", "70", 0x70},
      {"FF", "FF", 0xFF}, {"abc", "ABC", 10}, {"a", "A", 10},  // more than two: the first only
  };
  for (auto &r : rows) {
    char text[8];
    snprintf(text, sizeof text, "%s", r.text);
    EXPECT_EQ(hexbyte(text), r.value) << r.text;
    EXPECT_STREQ(text, r.upper);  // upper-cased in place
  }
}

// The search order of findconfig. Each candidate file holds one marker
// character; '?' means nothing was found and the console question came.
TEST(findconfig, searchorder) {
  const std::string longelem = "C:\\" + std::string(200, 'X');
  const struct {
    std::vector<std::pair<std::string, std::string>> files;
    const char *zoltdir, *prefix;
    std::string path;
    char found;
  } rows[] = {
      {{{"zolt.cnf", "1"}, {"cfg/zolt.cnf", "2"}}, "C:\\CFG", "C:\\CFG\\", "", '1'},
      {{{"cfg/zolt.cnf", "2"}, {"dos/zolt.cnf", "3"}}, "C:\\CFG", "C:\\CFG\\", "C:\\DOS", '2'},
      {{{"cfg/zolt.cnf", "2"}}, "C:\\CFG\\", "C:\\CFG\\", "", '2'},
      {{{"cfg/zolt.cnf", "2"}}, nullptr, "C:\\CFG\\", "", '?'},  // ZOLTDIR unset
      {{{"dos/zolt.cnf", "3"}, {"tools/zolt.cnf", "4"}}, nullptr, "", "C:\\DOS;C:\\TOOLS\\", '3'},
      {{{"tools/zolt.cnf", "4"}}, nullptr, "", "C:\\DOS;C:\\TOOLS\\", '4'},
      {{{"tools/zolt.cnf", "4"}}, nullptr, "", "C:\\DOS;;C:\\TOOLS", '?'},  // stops at ;;
      {{{"tools/zolt.cnf", "4"}}, nullptr, "", longelem + ";C:\\TOOLS", '4'},
      {{}, nullptr, "", "", '?'},
  };
  for (auto &r : rows) {
    hostdir c;
    for (auto &f : r.files) c.file(f.first, f.second);
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.hostenv = noenv;
    static const char *zoltdir, *prefix, *path;
    zoltdir = r.zoltdir;
    prefix = r.prefix;
    path = r.path.c_str();
    scriptstart(cfg, [] {
      dossetenv("ZOLTDIR", zoltdir);
      dossetenv("PATH", *path ? path : nullptr);
      int handle = findconfig(prefix);
      if (handle < 0) return 100;
      char marker = 0;
      unsigned got = 0;
      dosread(handle, &marker, 1, &got);
      dosclose(handle);
      return (int)marker;
    });
    if (r.found == '?') {
      EXPECT_TRUE(scriptrunning()) << r.path;
      EXPECT_NE(scriptconsole().find("Unable to find configuration file."), std::string::npos);
      scriptkey(KEYENTER);  // an empty answer: the defaults
      EXPECT_EQ(scriptexitcode(), 100) << r.path;
    } else {
      EXPECT_EQ(scriptexitcode(), r.found) << r.path << " " << (r.zoltdir ? r.zoltdir : "");
    }
  }
}

// The host PATH reaches findconfig with its empty elements: "a::b" stops
// after a, as the DOS search does at two adjacent semicolons.
TEST(findconfig, hostpathstopsatanemptyelement) {
  const struct {
    const char *sep;
    bool found;
  } rows[] = {{":", true}, {"::", false}};
  for (auto &r : rows) {
    hostdir c;
    c.dir("a");
    c.file("b/zolt.cnf", "B");
    static std::string pathvar;
    pathvar = "PATH=" + c / "a" + r.sep + c / "b";
    static char *env[] = {nullptr, nullptr};
    env[0] = pathvar.data();
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.hostenv = env;
    scriptstart(cfg, [] {
      statereset();
      int handle = findconfig("");
      return handle < 0 ? 100 : 0;
    });
    if (!r.found) {
      EXPECT_TRUE(scriptrunning()) << pathvar;  // the console question came
      scriptkey(KEYENTER);
    }
    EXPECT_EQ(scriptexitcode(), r.found ? 0 : 100) << pathvar;
  }
}

int questions() {
  const std::string &out = scriptconsole();
  int n = 0;
  for (size_t at = 0; (at = out.find("or hit <return> to use defaults: ", at)) != std::string::npos;
       at++)
    n++;
  return n;
}

// The program of the search scenarios: the first byte of the file found,
// or 100 for the defaults.
static int findmarker() {
  int handle = findconfig("");
  if (handle < 0) return 100;
  char marker = 0;
  unsigned got = 0;
  dosread(handle, &marker, 1, &got);
  return (int)marker;
}

TEST(findconfig, consolequestion) {
  hostdir c;
  c.file("sub/my.cnf", "M");
  pcconfig cfg;
  cfg.startdir = c.path;
  cfg.hostenv = noenv;
  scriptstart(cfg, findmarker);
  // How to configure once is said before the question, where it can be
  // read before the full screen takes over, and only once.
  const std::string hint = "To configure zolt once for every start";
  EXPECT_EQ(scriptconsole(),
            "\r\nTo configure zolt once for every start, run zinstall in ~/.config/zolt\r\n"
            "(scripts/configure-zolt does that).\r\n"
            "Unable to find configuration file.  Enter file path & name\r\n"
            "or hit <return> to use defaults: ");
  scripttype("nosuch.cnf");
  scriptkey(KEYENTER);
  EXPECT_EQ(questions(), 2);  // asked again, without a message
  EXPECT_NE(scriptconsole().find("nosuch.cnf\r\n\r\nUnable"), std::string::npos);
  EXPECT_EQ(scriptconsole().find(hint, scriptconsole().find(hint) + 1), std::string::npos);
  scripttype(std::string(300, 'a').c_str());
  EXPECT_GT(scriptbeeps(), 0);  // the keys beyond the line's room are refused
  scriptkey(KEYENTER);
  EXPECT_EQ(questions(), 3);
  EXPECT_EQ(scriptconsole().find(std::string(128, 'a')), std::string::npos);
  scripttype("SUB\\MY.CNF");
  scriptkey(KEYENTER);
  EXPECT_EQ(scriptexitcode(), 'M');
}

// The question takes a host path as the starting argument does, inside
// the drive or outside it; Enter alone takes the defaults; Ctrl-C ends the
// program. How to configure once is said before the question every time.
TEST(findconfig, questiontakeshostpaths) {
  hostdir c, outside;
  c.file("sub/my.cnf", "M");
  outside.file("my dir/other.cnf", "O");
  const struct {
    std::string typed;
    bool ctrlc;  // typed after the text instead of Enter
    int code;    // the file's marker, 100 for the defaults, 1 for Ctrl-C
  } rows[] = {
      {c / "sub/my.cnf", false, 'M'},
      {outside / "my dir/other.cnf", false, 'O'},  // a spare drive letter reaches it
      {"sub/my.cnf", false, 'M'},                  // no host path from here: the DOS one
      {"sub", true, 1},
      {"", false, 100},
  };
  for (auto &r : rows) {
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.hostenv = noenv;
    scriptstart(cfg, findmarker);
    scripttype(r.typed.c_str());
    scriptchar(r.ctrlc ? 3 : KEYENTER);
    EXPECT_EQ(scriptexitcode(), r.code) << r.typed << scriptconsole();
    EXPECT_EQ(questions(), 1) << r.typed;
    EXPECT_NE(scriptconsole().find("run zinstall in ~/.config/zolt"), std::string::npos);
  }
}

// An installed program finds its shipped file after PATH, before asking.
TEST(findconfig, shippedfile) {
  hostdir c, share;
  share.file("zolt.cnf", "S");
  pcconfig cfg;
  cfg.startdir = c.path;
  cfg.hostenv = noenv;
  cfg.sharedir = share.path;
  scriptstart(cfg, findmarker);
  EXPECT_EQ(scriptexitcode(), 'S') << scriptconsole();
  EXPECT_EQ(scriptconsole(), "");
}

// The settings line through both readers.
TEST_F(configtest, settingsline) {
  const struct {
    const char *line;
    int forinstall, mouse;
    settingsrec want;  // normal, reverse, flicker, sort key, locks, mouse use, speeds
  } rows[] = {
      {"1f,4e,1,d,2,1,1,4,32", 0, 1, {0x1F, 0x4E, 1, 'D', 2, 1, 1, 4, 32}},
      {"1f,4e,1,d,2,1,1,4,32", 1, 1, {0x1F, 0x4E, 1, 'D', 2, 1, 1, 4, 32}},
      {"7,70,0,S,0,0,1,8,16", 0, 1, {0x07, 0x70, 0, 'S', 0, 0, 1, 8, 16}},
      {"07,70,5,N,1,0,1,8,16", 0, 1, {0x07, 0x70, 1, 'N', 1, 0, 1, 8, 16}},   // not "0": on
      {"07,70,5,N,1,0,1,8,16", 1, 1, {0x07, 0x70, 0, 'N', 1, 0, 1, 8, 16}},   // no flag: default
      {"07,70,0,N,1,0,0,99,99", 0, 1, {0x07, 0x70, 0, 'N', 1, 0, 0, 8, 16}},  // mouse off
      {"07,70,0,N,1,0,1,4,32", 0, 0, {0x07, 0x70, 0, 'N', 1, 0, 0, 8, 16}},   // no driver
      {"07,70,0,N,1,0,1,4,32", 1, 0, {0x07, 0x70, 0, 'N', 1, 0, 0, 0, 0}},    // no driver
      {"07,70,0,N,1,0", 0, 1, {0x07, 0x70, 0, 'N', 1, 0, 1, 8, 16}},          // no mouse fields
      {"07,70,0,N,1,0", 1, 1, {0x07, 0x70, 0, 'N', 1, 0, 1, 8, 16}},
      {"07,70,0,N,1,0,1,99999999999,12x", 0, 1, {0x07, 0x70, 0, 'N', 1, 0, 1, 65535, 12}},
      // Bad fields: empty and out-of-range values keep the defaults.
      {"x,,Q,,9,Z,7,abc,-5", 0, 1, {0x21, 0x70, 1, 'N', 0, 0, 1, 8, 16}},
      {"x,,Q,,9,Z,7,abc,-5", 1, 1, {0x21, 0x70, 0, 'N', 1, 0, 1, 8, 16}},
      {"", 0, 1, {0x07, 0x70, 1, 'N', 0, 0, 1, 8, 16}},
      {",,,,,,1,,", 0, 1, {0x07, 0x70, 1, 'N', 0, 0, 1, 8, 16}},
  };
  for (auto &r : rows) {
    programstate(r.forinstall, r.mouse);
    EXPECT_EQ(readtext(std::string(r.line) + "\r\n", r.forinstall), 1);
    SCOPED_TRACE(std::string(r.line) + (r.forinstall ? " zinstall" : " zolt"));
    expectsettings(r.want);
  }
}

// Only the manager's reader hands the speeds to the driver and sets the locks.
TEST_F(configtest, managerappliesspeedsandlocks) {
  setlocks(0);
  programstate(1, 1);
  readtext(lines({"07,70,0,N,1,1,1,4,32"}), 1);
  EXPECT_EQ(msd.hspeed, 8);
  EXPECT_EQ(shiftstate() & 0x30, 0);
  programstate(0, 1);
  readtext(lines({"07,70,0,N,1,1,1,4,32"}), 0);
  EXPECT_EQ(msd.hspeed, 4);
  EXPECT_EQ(msd.vspeed, 32);
  EXPECT_EQ(shiftstate() & 0x30, 0x30);
}

TEST_F(configtest, recordlines) {
  const struct {
    std::string line;
    int reload, pause;
    std::string ext, dir, cmd;
  } rows[] = {
      {"2,1,TXT,,EDIT {F}", 2, 1, "TXT", "", "EDIT {F}"},
      // Taken as written: on this system "unzip -l" and "UNZIP -L" are two commands.
      {"0,1,doc,c:\\docs,unzip -l {f}", 0, 1, "doc", "c:\\docs", "unzip -l {f}"},
      {"3,1,TXT,,X", 0, 1, "TXT", "", "X"},  // reload not 0-2: 0
      {"A,1,TXT,,X", 0, 1, "TXT", "", "X"},
      {"1,x,TXT,,X", 1, 0, "TXT", "", "X"},  // pause not 0-1: 0
      {"1,2,TXT,,X", 1, 0, "TXT", "", "X"},
      {"12,1,TXT,,X", 1, 0, "TXT", "", "X"},             // pause is the third character
      {"0,0,TXT,,EDIT A,B", 0, 0, "TXT", "", "EDIT A"},  // a comma cuts the command
      {"1", 1, 0, "", "", ""},
      {"1,1", 1, 1, "", "", ""},
      {"", 0, 0, "", "", ""},
      {"0,0,,,C:\\" + std::string(76, 'A'), 0, 0, "", "", "C:\\" + std::string(76, 'A')},
      // A text longer than its field empties the record rather than being cut.
      {"1,1,JPEG,,VIEW {F}", 0, 0, "", "", ""},
      {"1,1,TXT,,C:\\" + std::string(77, 'A'), 0, 0, "", "", ""},
      {"1,1,TXT,C:\\" + std::string(77, 'A') + ",X", 0, 0, "", "", ""},
  };
  for (auto &r : rows) {
    programstate(0, 1);
    EXPECT_EQ(readtext(lines({SETTINGS, r.line, "0,1,BAT,,NEXT"}), 0), 1);
    SCOPED_TRACE(r.line);
    expectrecord(0, r.reload, r.pause, r.ext.c_str(), r.dir.c_str(), r.cmd.c_str());
    expectrecord(1, 0, 1, "BAT", "", "NEXT");
    expectrecord(2, 0, 0, "", "", "");
  }
}

TEST_F(configtest, recordcount) {
  std::vector<std::string> file = {SETTINGS};
  for (int i = 0; i < 30; i++) file.push_back("0,0,,,CMD" + std::to_string(i));
  EXPECT_EQ(readtext(lines(file), 1), 1);
  EXPECT_STREQ(usrtable[0].cmd, "CMD0");
  EXPECT_STREQ(usrtable[26].cmd, "CMD26");  // lines past the 27th are ignored

  snprintf(usrtable[5].cmd, sizeof usrtable[5].cmd, "LEFT OVER");
  EXPECT_EQ(readtext(lines({SETTINGS}), 1), 1);  // a settings line only: all records empty
  for (int i = 0; i < USRRECORDS; i++) expectrecord(i, 0, 0, "", "", "");

  programstate(0, 1);
  settings.normal = 0x1E;
  EXPECT_EQ(readtext("", 0), 0);  // an empty file keeps the defaults
  EXPECT_EQ(settings.normal, 0x1E);
}

// Files no writer makes: huge lines, binary bytes, no line ends.
TEST_F(configtest, badinput) {
  const std::string huge(5000, 'x');
  const struct {
    std::string text;
    int normal, vspeed;
    const char *cmd0, *cmd1;
  } rows[] = {
      {"1f,70,0,N,1,0,1,8,24" + huge + "\r\n0,0,,,A\r\n", 0x1F, 24, "A", ""},
      {std::string(SETTINGS) + "\r\n0,0,,," + huge + "\r\n0,0,,,B\r\n", 0x07, 16, "", "B"},
      {std::string(SETTINGS) + "\r\n0,0,,," + std::string(300, 'c') + "\r\n0,0,,,B", 0x07, 16, "",
       "B"},
      {"1f,70,0,N,1,0,1,8,24", 0x1F, 24, "", ""},
      {"1f,70,0,N,1,0,1,8,24\r\n0,0,,,EDIT", 0x1F, 24, "EDIT", ""},
      {"1f,70,0,N,1,0,1,8,24\n0,0,,,EDIT\n0,0,,,X\n", 0x1F, 24, "EDIT", "X"},  // LF only
      {std::string("1f,7\0,0", 7) + "\r\n" + std::string("0,0,,,A\0B\r\n", 11), 0x1F, 16, "A", ""},
      {"1f,70,0,N,1,0,1,8,24\r\n0,0,,,\xff\xfe\x1a\r\n0,0,,,\x01\r\n", 0x1F, 24, "\xff\xfe\x1a",
       "\x01"},
      {"\r\n\r\n", 0x07, 16, "", ""},
      {std::string(3000, '\n'), 0x07, 16, "", ""},
  };
  for (auto &r : rows) {
    for (int forinstall = 0; forinstall <= 1; forinstall++) {
      programstate(forinstall, 1);
      SCOPED_TRACE(r.text.substr(0, 40));
      EXPECT_EQ(readtext(r.text, forinstall), 1);
      EXPECT_EQ(settings.normal, r.normal);
      EXPECT_EQ(settings.vspeed, r.vspeed);
      EXPECT_STREQ(usrtable[0].cmd, r.cmd0);
      EXPECT_STREQ(usrtable[1].cmd, r.cmd1);
      for (auto &rec : usrtable) {
        EXPECT_LE(rec.reload, 2);
        EXPECT_LE(rec.pause, 1);
        ASSERT_NE(memchr(rec.ext, 0, sizeof rec.ext), nullptr);
        ASSERT_NE(memchr(rec.dir, 0, sizeof rec.dir), nullptr);
        ASSERT_NE(memchr(rec.cmd, 0, sizeof rec.cmd), nullptr);
      }
    }
  }
}

TEST_F(configtest, applylocks) {
  const struct {
    int scroll, num, before, after;
  } rows[] = {
      {1, 1, 0x00, 0x30},
      {0, 0, 0x30, 0x00},
      {1, 0, 0x20, 0x10},
      {0, 1, 0x10, 0x20},
      // Mode 2 leaves the lock as the user has it.
      {2, 2, 0x30, 0x30},
      {2, 2, 0x00, 0x00},
      {2, 0, 0x30, 0x10},
      {1, 2, 0x20, 0x30},
      {0, 0, 0x70, 0x40},  // other flags (Caps Lock) stay
  };
  for (auto &r : rows) {
    pokeb(SEGBIOS, BDAKBDFLAGS, (uint8_t)r.before);
    settings.scrollmode = (uint8_t)r.scroll;
    settings.nummode = (uint8_t)r.num;
    applylocks();
    EXPECT_EQ(shiftstate(), r.after) << r.scroll << r.num << " " << r.before;
  }
}

TEST_F(configtest, writeformat) {
  settingsinstalldefaults(1);
  usrtable[7] = {0, 1, "DOC", "", "C:\\UTILITY\\LIST.COM {F}"};
  usrtable[3] = {2, 0, "0", "", "EDIT"};
  EXPECT_EQ(writeconfig(), 0);
  std::vector<std::string> want = {SETTINGS};
  for (int i = 0; i < USRRECORDS; i++) want.push_back(EMPTY);
  want[1 + 3] = "2,0,0,,EDIT";
  want[1 + 7] = "0,1,DOC,,C:\\UTILITY\\LIST.COM {F}";
  EXPECT_EQ(c.read("zolt.cnf"), lines(want));
  EXPECT_EQ(screentext(0, 0, 16), "Writing file... ");
  EXPECT_FALSE(c.exists("zolt.old"));  // nothing to back up, and no error

  settingsinstalldefaults(0);  // no mouse driver: the mouse fields are written as 0
  readtext(lines({"1f,4e,1,D,2,2,1,4,32"}), 1);
  EXPECT_EQ(writeconfig(), 0);
  want.assign(1, "1f,4e,1,D,2,2,0,0,0");
  for (int i = 0; i < USRRECORDS; i++) want.push_back(EMPTY);
  EXPECT_EQ(c.read("zolt.cnf"), lines(want));
}

TEST_F(configtest, backup) {
  c.file("zolt.cnf", "previous");
  c.file("zolt.old", "older");
  EXPECT_EQ(writeconfig(), 0);
  EXPECT_EQ(c.read("zolt.old"), "previous");
  EXPECT_EQ(c.read("zolt.cnf").substr(0, 3), "07,");
  EXPECT_EQ(writeconfig(), 0);
  EXPECT_EQ(c.read("zolt.old").substr(0, 3), "07,");  // "previous" is gone
}

// writeconfig, then both readers give back what was written, letter case included.
TEST_F(configtest, roundtrip) {
  settingsinstalldefaults(1);
  settings = {0x1E, 0x4F, 1, 'T', 2, 1, 1, 12, 128};
  for (int i = 0; i < USRRECORDS; i++) {
    usraction &r = usrtable[i];
    r.reload = (uint8_t)(i % 3);
    r.pause = (uint8_t)(i % 2);
    snprintf(r.ext, sizeof r.ext, "e%02d", i);
    if (i % 4 == 0) snprintf(r.dir, sizeof r.dir, "c:\\dir%d", i);
    snprintf(r.cmd, sizeof r.cmd, "cmd%d {f} %s", i, std::string(60, 'z').c_str());
  }
  const settingsrec wrote = settings;
  EXPECT_EQ(writeconfig(), 0);
  for (int forinstall = 0; forinstall <= 1; forinstall++) {
    programstate(forinstall, 1);
    int handle = -1;
    ASSERT_EQ(dosopen("ZOLT.CNF", 0, &handle), 0);
    EXPECT_EQ(readconfig(handle, forinstall), 1);
    dosclose(handle);
    expectsettings(wrote);
    for (int i = 0; i < USRRECORDS; i++) {
      char ext[8], dir[16] = "", cmd[80];
      snprintf(ext, sizeof ext, "e%02d", i);
      if (i % 4 == 0) snprintf(dir, sizeof dir, "c:\\dir%d", i);
      snprintf(cmd, sizeof cmd, "cmd%d {f} %s", i, std::string(60, 'z').c_str());
      expectrecord(i, i % 3, i % 2, ext, dir, cmd);
    }
  }
}

// Creating the new file fails (no handle left), or writing it fails (the
// file-size limit of a full disk): the program ends with code 6, both old
// files as they were, no half file under either name.
TEST_F(configtest, writeabort) {
  c.file("zolt.cnf", "previous");
  c.file("zolt.old", "older");
  c.file("fill.txt");
  pcconfig cfg;
  cfg.startdir = c.path;
  cfg.hostenv = noenv;
  scriptstart(cfg, [] {
    int handle;
    while (dosopen("FILL.TXT", 0, &handle) == 0) {
    }
    writeconfig();
    return 0;
  });
  EXPECT_EQ(scriptexitcode(), 6);
  EXPECT_NE(scriptconsole().find("ABORT - Unable to open output file\r\n"), std::string::npos);
  EXPECT_EQ(c.read("zolt.cnf"), "previous");
  EXPECT_EQ(c.read("zolt.old"), "older");

  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = {100, old.rlim_max};
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  scriptstart(cfg, [] {
    writeconfig();
    return 0;
  });
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(scriptexitcode(), 6);
  EXPECT_NE(scriptconsole().find("ABORT - Unable to write output file\r\n"), std::string::npos);
  EXPECT_EQ(c.read("zolt.cnf"), "previous");
  EXPECT_EQ(c.read("zolt.old"), "older");
  EXPECT_FALSE(c.exists("zolt.new"));
}

}  // namespace
