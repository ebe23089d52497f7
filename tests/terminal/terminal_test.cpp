// The real zolt binary in tmux: the frame, keys and the mouse decoded to the
// right codes, and the terminal left exactly as it was found.
#include "terminal/tmux.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

static const std::string zolt = ZOLT_BINARY;
static const std::string zinstall = ZINSTALL_BINARY;

// Runs zolt in an 80 x 25 pane from a shell that has printed a marker
// line; the terminal front end logs every event it decodes to keys.rec
// (an extension the default actions leave alone, so a click of both
// buttons on it starts no viewer).
// With config, the configuration file named at the question about it;
// cmdline: the shell's command line that starts zolt.
static void startzolt(tmuxsession &t, const std::string &config = "",
                      const std::string &cmdline = zolt) {
  t.type("export ZOLT_KEYLOG=$HOME/keys.rec; stty -g > before; echo marker-line");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("marker-line\n$")) << t.screen();
  t.type(cmdline);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("or hit <return> to use defaults:")) << t.screen();  // no zolt.cnf
  if (!config.empty()) t.type(config);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
}

static std::string hline(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "═";
  return s;
}

// What follows a program on the command line for expectterminalasfound.
// The quotes keep the command line itself from showing the words waited for.
static const std::string THENHEAD = "; echo program-'ended'; head -n1; echo head-'ended'";

// After the program started by a command line ending in THENHEAD has ended
// in any way: the shell's terminal is as it was before ("stty -g > before"):
// the same settings, the main screen, no mouse reports, and a blocking
// standard input, on which head waits for a line instead of failing.
static void expectterminalasfound(tmuxsession &t) {
  ASSERT_TRUE(t.waitfor("program-ended")) << t.screen();
  t.type("typed-line");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("typed-line\ntyped-line\nhead-ended\n$")) << t.screen();
  std::string modes = runcommand("tmux -L " + t.socket +
                                 " display -p -t 0 '#{alternate_on} #{mouse_any_flag}"
                                 "#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}'");
  EXPECT_EQ(modes, "0 0000\n");  // the main screen, no mouse reports
  t.type("stty -g > after; cmp before after && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
}

// Waits until the event log holds text.
static bool logged(tmuxsession &t, const std::string &text) {
  return waituntil([&] {
    return runcommand("cat " + t.dir + "/keys.rec 2>/dev/null").find(text) != std::string::npos;
  });
}

TEST(terminal, drawsthemainscreenanddecodeskeysandmouse) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  auto rows = t.capture();
  ASSERT_EQ(rows.size(), 25u) << t.screen();
  EXPECT_EQ(rows[0].rfind("╔" + hline(10), 0), 0u) << t.screen();
  EXPECT_NE(rows[0].find("[ C:\\*.* ]"), std::string::npos) << t.screen();
  EXPECT_EQ(rows[4].rfind("╟", 0), 0u);
  EXPECT_NE(rows[1].find("Total:"), std::string::npos);
  EXPECT_NE(rows[5].find("►BEFORE"), std::string::npos) << t.screen();  // the file list
  t.send("Down");
  EXPECT_TRUE(t.waitfor("║►KEYS     REC")) << t.screen();
  t.send("Home");
  EXPECT_TRUE(t.waitfor("║►BEFORE")) << t.screen();
  t.send("End");
  EXPECT_TRUE(t.waitfor("║►KEYS     REC")) << t.screen();
  EXPECT_EQ(rows[24].rfind("╚", 0), 0u);

  const struct {
    const char *keys;  // tmux key names, or raw bytes when it starts with ESC
    const char *log;
  } rows2[] = {
      {"F1", "key 187 extended"},
      {"M-c", "key 174 extended"},
      {"Down", "key 208 extended"},
      {"C-c", "key 3\n"},  // an ordinary key, never an interrupt
      {"F12", "lock scroll"},
      {"\x1b[<0;41;11M", "mouse 0 0 40 10"},
      {"\x1b[<0;41;11m", "mouse 0 1 40 10"},
      {"\x1b[<1;42;11M", "mouse 1 0 41 10"},
  };
  for (auto &r : rows2) {
    if (r.keys[0] == '\x1b')
      t.sendbytes(r.keys);
    else
      t.send(r.keys);
    EXPECT_TRUE(logged(t, r.log)) << r.keys;
  }
  t.send("Escape");
  EXPECT_TRUE(t.waitfor("Do you really want to exit in")) << t.screen();
  t.send("n");
  EXPECT_TRUE(t.waitgone("Do you really want to exit in")) << t.screen();
  ASSERT_TRUE(t.quit()) << t.screen();
  t.type("stty -g > after; cmp before after && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
  rows = t.capture();
  // The shell's screen is back as it was (with how to configure once and
  // the question about the configuration file), and the prompt follows
  // on the next line.
  EXPECT_EQ(rows[1], "marker-line");
  EXPECT_EQ(rows[2], "$ " + zolt) << t.screen();
  EXPECT_EQ(rows[4], "To configure zolt once for every start, run zinstall in ~/.config/zolt");
  EXPECT_EQ(rows[7], "or hit <return> to use defaults:") << t.screen();
  EXPECT_EQ(rows[8].rfind("$ stty -g > after", 0), 0u) << t.screen();
}

TEST(terminal, quitsaysthedirectory) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.send("q");
  EXPECT_TRUE(t.waitfor("remain in this directory (Y/N)?")) << t.screen();
  t.send("y");
  std::string here = "<<< You are currently in C:\\ (" + t.dir + ") >>>";
  ASSERT_TRUE(t.waitfor(here + "\n$")) << t.screen();
  auto rows = t.capture();
  EXPECT_EQ(rows[8], here) << t.screen();
  EXPECT_EQ(rows[9], "$") << t.screen();
}

// The host name of an entry that goes by an alias stands on the bottom
// frame line while the cursor is on it, beside the host directory.
TEST(terminal, hostnameofanalias) {
  tmuxsession t(80, 25);
  runcommand("touch '" + t.dir + "/my long caf\u00e9 name.txt'");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  EXPECT_TRUE(t.waitfor("MYLONG~1 TXT")) << t.screen();
  t.send("End");
  t.send("End");
  EXPECT_TRUE(t.waitfor("═ my long café name.txt ═")) << t.screen();
  auto rows = t.capture();
  EXPECT_EQ(rows[24].rfind("╚═ ", 0), 0u) << t.screen();
  std::string tail = t.dir.substr(t.dir.size() > 20 ? t.dir.size() - 20 : 0);
  EXPECT_NE(rows[24].find(tail), std::string::npos) << t.screen();  // the host directory
  t.send("Home");
  EXPECT_TRUE(t.waitgone("my long café name.txt")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

TEST(terminal, smallterminalshowsanoticeandrecovers) {
  tmuxsession t(60, 20);
  t.type(zolt);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("use defaults:")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("at least 80 x 24")) << t.screen();
  auto notice = t.capture();  // wrapped at a blank, each line centred, the block too
  EXPECT_EQ(notice[9], "This program needs a terminal of at least 80 x 24; this one") << t.screen();
  EXPECT_EQ(notice[10], std::string(24, ' ') + "is 60 x 20.") << t.screen();
  runcommand("tmux -L " + t.socket + " resize-window -x 100 -y 30");
  ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
  auto rows = t.capture();
  EXPECT_EQ(rows[2].rfind(std::string(10, ' ') + "╔", 0), 0u) << t.screen();  // centred
  ASSERT_TRUE(t.quit()) << t.screen();
  t.type("echo after-exit");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("after-exit\n$")) << t.screen();
}

// Quitting, and every kind of signal that ends the program, leave the
// shell's terminal as it was.
TEST(terminal, everywayoutrestoresterminal) {
  const std::string ways[] = {"quit", "TERM", "USR1", "ALRM", std::to_string(SIGRTMIN + 2)};
  for (auto &way : ways) {
    SCOPED_TRACE(way);
    tmuxsession t(80, 25);
    ASSERT_NO_FATAL_FAILURE(startzolt(t, "", zolt + THENHEAD));
    if (way == "quit") {
      ASSERT_TRUE(t.quit(false)) << t.screen();
    } else {
      std::string pid = t.programpid();
      ASSERT_FALSE(pid.empty());
      runcommand("kill -" + way + " " + pid);  // this session's zolt only, never another one
    }
    ASSERT_NO_FATAL_FAILURE(expectterminalasfound(t));
    EXPECT_TRUE(t.waitfor("marker-line")) << t.screen();
  }
}

// While the terminal is too small for the screen, only the notice shows:
// keys, clicks and the wheel are dropped, never kept for later.
TEST(terminal, inputwhiletoosmallisdropped) {
  tmuxsession t(80, 25);
  runcommand("printf keep > " + t.dir + "/aa.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();
  runcommand("tmux -L " + t.socket + " resize-window -x 60 -y 20");
  ASSERT_TRUE(t.waitfor("at least 80 x 24")) << t.screen();
  t.sendbytes("\x1b[<0;41;6M\x1b[<0;41;6m\x1b[<65;50;10M");  // a click on AA.TXT, the wheel
  t.send("d");
  t.send("y");
  ASSERT_TRUE(logged(t, "key 121")) << t.screen();  // the y has been read
  runcommand("tmux -L " + t.socket + " resize-window -x 80 -y 25");
  ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
  EXPECT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();  // the wheel did not move the cursor
  EXPECT_EQ(t.screen().find("delete AA.TXT"), std::string::npos) << t.screen();
  EXPECT_EQ(t.screen().find("1 Tagged"), std::string::npos) << t.screen();
  EXPECT_EQ(runcommand("cat " + t.dir + "/aa.txt"), "keep");
  EXPECT_TRUE(t.quit()) << t.screen();  // keys count again
}

// Under a file-size limit a copy fails as on a full disk, and the program
// goes on.
TEST(terminal, filesizelimitisafulldisk) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir + " && mkdir aasub && head -c 8192 /dev/zero > aabig.bin");
  ASSERT_NO_FATAL_FAILURE(startzolt(t, "", "(ulimit -f 4; " + zolt + ")"));
  ASSERT_TRUE(t.waitfor("║►AABIG    BIN")) << t.screen();
  t.send("C");
  ASSERT_TRUE(t.waitfor("where?")) << t.screen();
  t.send("Down");
  ASSERT_TRUE(t.waitfor("> \\AASUB")) << t.screen();
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("You may have run out of room.")) << t.screen();
  EXPECT_EQ(runcommand("ls -A " + t.dir + "/aasub"), "");  // no partial file
  t.send("Escape");
  ASSERT_TRUE(t.waitgone("You may have run out of room.")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

TEST(terminal, treepaneentersadirectory) {
  tmuxsession t(80, 25);
  runcommand("mkdir -p " + t.dir + "/alpha/inner " + t.dir + "/beta && touch " + t.dir +
             "/beta/inbeta.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  auto rows = t.capture();
  EXPECT_EQ(rows[5].rfind("║ C:\\ ", 0), 0u) << t.screen();
  EXPECT_NE(rows[6].find("╟─ ALPHA"), std::string::npos) << t.screen();
  EXPECT_NE(rows[7].find("║   ╙─ INNER"), std::string::npos) << t.screen();
  EXPECT_NE(rows[8].find("╙─ BETA"), std::string::npos) << t.screen();
  t.send("Left");
  t.send("Down");
  t.send("Down");
  t.send("Down");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("[ C:\\BETA\\*.* ]")) << t.screen();
  EXPECT_TRUE(t.waitfor("INBETA   TXT")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Started where a link leads out of the drive, zolt reaches its main screen
// without the link. Stopped from outside, it gives the terminal back as it
// found it and really stops; continued, it takes the terminal and redraws.
TEST(terminal, outwardlinkandsuspend) {
  tmuxsession t(80, 25);
  runcommand("mkdir -p " + t.dir + "/deep/er/est && ln -s /etc " + t.dir + "/deep/er/est/etclink");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  EXPECT_TRUE(t.waitfor("╙─ EST")) << t.screen();
  EXPECT_EQ(t.screen().find("ETCLINK"), std::string::npos) << t.screen();

  std::string pid = t.programpid();
  ASSERT_FALSE(pid.empty());
  runcommand("kill -TSTP " + pid);
  ASSERT_TRUE(t.waitfor("Stopped")) << t.screen();
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  std::string state = runcommand("ps -o stat= -p " + pid);
  EXPECT_EQ(state.substr(0, 1), "T") << state;  // stopped, not spinning
  t.type("stty -g > during; cmp before during && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();

  t.type("fg");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
  EXPECT_TRUE(t.waitfor("║►BEFORE")) << t.screen();
  t.send("Down");
  EXPECT_TRUE(t.waitfor("║►DEEP")) << t.screen();  // keys are read again
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Tagging, the lock indicator and the help in the real terminal.
TEST(terminal, tagsummarylocksandhelp) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.send("Space");
  EXPECT_TRUE(t.waitfor("  1 Tagged, ")) << t.screen();
  auto before = t.capture();
  std::string scroll = before[24].find("[SCROLL]") == std::string::npos ? "[SCROLL]" : "═══";
  t.send("F12");
  EXPECT_TRUE(t.waitfor(scroll + "╝")) << t.screen();
  t.send("F12");
  before = t.capture();
  t.send("F1");
  ASSERT_TRUE(t.waitfor("OTHER FUNCTION KEYS")) << t.screen();
  t.send("x");  // any key ends the help and is not a command
  ASSERT_TRUE(t.waitgone("OTHER FUNCTION KEYS")) << t.screen();
  EXPECT_EQ(t.capture(), before) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Copying two tagged files into a subdirectory picked in the tree, and a
// rename, in the real terminal.
TEST(terminal, copytaggedfilesandrename) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir + " && mkdir aasub && printf one > aa1.txt && printf two > aa2.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AA1      TXT")) << t.screen();
  t.send("Space");
  t.send("Down");
  t.send("Space");
  EXPECT_TRUE(t.waitfor("  2 Tagged, 6")) << t.screen();
  t.send("T");
  t.send("C");
  ASSERT_TRUE(t.waitfor("Copy tagged files where?")) << t.screen();
  t.send("Down");  // the tree cursor on AASUB fills the line
  ASSERT_TRUE(t.waitfor("> \\AASUB")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitgone("Copy tagged files where?")) << t.screen();
  EXPECT_EQ(runcommand("cat " + t.dir + "/aasub/aa1.txt " + t.dir + "/aasub/aa2.txt"), "onetwo");
  t.send("Home");
  t.send("R");
  ASSERT_TRUE(t.waitfor("Enter a new name for AA1.TXT")) << t.screen();
  t.type("zz1.txt");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("ZZ1      TXT")) << t.screen();
  EXPECT_EQ(runcommand("cat " + t.dir + "/zz1.txt"), "one");
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Deleting a file, a directory tree from the tree pane, and a new date, in
// the real terminal.
TEST(terminal, deleteandnewdate) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir +
             " && mkdir -p aadir/inner && printf x > aadir/inner/f && printf g > "
             "aagone.txt && printf d > aadate.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AADATE   TXT")) << t.screen();
  t.send("Down");
  t.send("Down");
  t.send("D");
  ASSERT_TRUE(t.waitfor("delete AAGONE.TXT (Y/N)?")) << t.screen();
  t.send("y");
  ASSERT_TRUE(t.waitgone("AAGONE")) << t.screen();
  EXPECT_EQ(runcommand("ls " + t.dir + " | grep -c aagone"), "0\n");
  t.send("Home");
  t.send("F9");
  ASSERT_TRUE(t.waitfor("Enter a new date for AADATE.TXT")) << t.screen();
  t.type("07/04/91");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("07-04-91")) << t.screen();
  EXPECT_EQ(runcommand("date -r " + t.dir + "/aadate.txt +%m/%d/%y"), "07/04/91\n");
  t.send("Left");
  t.send("Down");  // AADIR
  t.send("D");
  ASSERT_TRUE(t.waitfor("AADIR is not empty!")) << t.screen();
  t.send("y");
  ASSERT_TRUE(t.waitfor("Are you absolutely sure")) << t.screen();
  t.send("y");
  ASSERT_TRUE(t.waitgone("AADIR")) << t.screen();
  EXPECT_EQ(runcommand("ls " + t.dir + " | grep -c aadir"), "0\n");
  EXPECT_TRUE(t.quit()) << t.screen();
}

// The DOS command, a user action for the file's extension, the editor and
// the DOS shell, each with the screen handed over and taken back.
TEST(terminal, runsprograms) {
  tmuxsession t(80, 25);
  std::string records = "07,70,0,N,0,0,1,8,16\r\n";
  for (int i = 0; i < 27; i++) {
    if (i == 3)
      records += "2,0,0,," + t.dir + "/ed.sh\r\n";
    else if (i == 7)
      records += "0,1,TXT,,cat {F}\r\n";
    else
      records += "0,0,,,\r\n";
  }
  // ed.sh has no "#!" line: the shell runs it, as it would from a prompt.
  runcommand("cd " + t.dir + " && printf 'printf edited >> \"$1\"' > ed.sh && chmod +x ed.sh" +
             " && printf content-of-aa > aa.txt");
  runcommand("printf '" + records + "' > " + t.dir + "/setup.cnf");
  ASSERT_NO_FATAL_FAILURE(startzolt(t, "setup.cnf"));
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();

  t.type(">");
  ASSERT_TRUE(t.waitfor("Enter your DOS command below")) << t.screen();
  t.type("echo hello-from-dos");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("hello-from-dos\n\n*** Hit any key to return to ZOLT ***")) << t.screen();
  t.send("x");
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();

  // A child that leaves the terminal raw, on the alternate screen, with a
  // scroll region, origin mode, no wrapping and line-drawing characters.
  t.type(">");
  ASSERT_TRUE(t.waitfor("Enter your DOS command below")) << t.screen();
  t.type("stty raw -echo;printf '\\033[?1049h\\033[5;10r\\033[?6h\\033[?7lz\\055z\\033(0'");
  t.send("Enter");
  // The child's own mark first: the last child's prompt may still stand
  // in the console until this one runs.
  ASSERT_TRUE(t.waitfor("z-z")) << t.screen();
  ASSERT_TRUE(t.waitfor("*** Hit any key to return to ZOLT ***")) << t.screen();
  t.send("x");
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();
  auto rows = t.capture();
  EXPECT_EQ(rows[0].rfind("╔═", 0), 0u) << t.screen();
  EXPECT_EQ(rows[24].rfind("╚═", 0), 0u) << t.screen();
  EXPECT_NE(rows[3].find("File size:      13 ║"), std::string::npos) << t.screen();

  t.send("Enter");  // the action for .TXT, with a pause after it
  EXPECT_TRUE(t.waitfor("content-of-aa\n*** Hit any key to return to ZOLT ***")) << t.screen();
  t.send("x");
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();

  t.send("E");  // the editor; reload mode 2 shows the file's new size
  EXPECT_TRUE(t.waitfor("File size:      19")) << t.screen();
  EXPECT_EQ(runcommand("cat " + t.dir + "/aa.txt"), "content-of-aaedited");

  t.send("J");
  ASSERT_TRUE(t.waitfor("<<< To return to ZOLT, type 'exit' >>>")) << t.screen();
  t.type(zolt);  // the shell inherited the marker: no second manager
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("ZOLT is already running.  If you are currently at the\n"
                        "DOS prompt type 'exit' to return to the actual program."))
      << t.screen();
  t.type("exit");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("║►AA       TXT")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
  t.type("stty -g > after; cmp before after && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
}

// The file status flags of a process's standard input, from /proc.
static std::string inputflags(const std::string &pid) {
  std::string info = runcommand("cat /proc/" + pid + "/fdinfo/0");
  size_t at = info.find("flags:");
  return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

// A child that leaves the terminal non-blocking (its file status flags are
// shared with zolt and the shell): zolt takes the terminal back with the
// flags it started with, so that its writes wait for a slow terminal
// instead of failing and losing part of the screen. Keys still work, quit
// ends it normally, and the shell gets a blocking terminal back.
TEST(terminal, childleavesterminalnonblocking) {
  tmuxsession t(80, 25);
  runcommand("printf '%s' 'use Fcntl; fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK);"
             " print fcntl(STDIN, F_GETFL, 0) & O_NONBLOCK ? \"left-\" : \"not-\", "
             "\"nonblocking\\n\";' > " +
             t.dir + "/nb.pl");
  ASSERT_NO_FATAL_FAILURE(startzolt(t, "", zolt + THENHEAD));
  std::string pid = t.programpid(), flags = inputflags(pid);
  ASSERT_NE(flags, "") << pid;
  t.type(">");
  ASSERT_TRUE(t.waitfor("Enter your DOS command below")) << t.screen();
  t.type("perl nb.pl");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("left-nonblocking\n\n*** Hit any key to return to ZOLT ***")) << t.screen();
  t.send("x");
  ASSERT_TRUE(t.waitfor("║►BEFORE")) << t.screen();
  EXPECT_EQ(inputflags(pid), flags);
  t.send("Down");
  EXPECT_TRUE(t.waitfor("║►KEYS     REC")) << t.screen();
  t.send("q");
  ASSERT_TRUE(t.waitfor("remain in this directory (Y/N)?")) << t.screen();
  t.send("y");
  ASSERT_NO_FATAL_FAILURE(expectterminalasfound(t));
  EXPECT_TRUE(t.waitfor("<<< You are currently in C:\\ (")) << t.screen();
}

// Alt in xterm's default 8-bit meta form, as a UTF-8 locale sends it
// (U+00E3 for Alt-C), also through tmux and screen: the command on the
// tagged files.
TEST(terminal, altbyitsutf8metaform) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir + " && printf one > aa1.txt && mkdir aasub");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AA1      TXT")) << t.screen();
  t.send("Space");
  ASSERT_TRUE(t.waitfor("  1 Tagged, ")) << t.screen();
  t.sendbytes("\xc3\xa3");
  EXPECT_TRUE(t.waitfor("Copy tagged files where?")) << t.screen();
  EXPECT_TRUE(logged(t, "key 174 extended"));
  t.send("Escape");
  ASSERT_TRUE(t.waitgone("Copy tagged files where?")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Pasting into the DOS command's input area types the text: its line end
// is a blank, never Enter, and text longer than the field stops at the
// field's end instead of overwriting its start. Nothing runs.
TEST(terminal, bracketedpasterunsnothing) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.type(">");
  ASSERT_TRUE(t.waitfor("Enter your DOS command below")) << t.screen();
  t.paste("touch pasted1\necho x");
  EXPECT_TRUE(t.waitfor("> touch pasted1 echo x")) << t.screen();
  t.send("Home");
  t.paste("touch pasted2 " + std::string(61, 'a') + std::string(25, 'b') + "\n");
  EXPECT_TRUE(t.waitfor("║ > touch pasted2 " + std::string(61, 'a') + "║")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.waitgone("Enter your DOS command below")) << t.screen();
  EXPECT_EQ(runcommand("ls " + t.dir + " | grep -c pasted"), "0\n");
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Finding a file two directories down and going there; printing the
// listing to the printer file.
TEST(terminal, findandprint) {
  tmuxsession t(80, 25,
                {"ZOLT_PRINTER=" + std::string("/tmp/zoltprn-") + std::to_string(getpid())});
  std::string prn = "/tmp/zoltprn-" + std::to_string(getpid());
  runcommand("rm -f " + prn + "; cd " + t.dir +
             " && mkdir -p one/two && printf x > one/two/target.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.send("F");
  ASSERT_TRUE(t.waitfor("Enter the name of the file you wish to find")) << t.screen();
  t.type("target.txt");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("TARGET.TXT was found in \\ONE\\TWO")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.waitfor("[ C:\\ONE\\TWO\\*.* ]")) << t.screen();
  EXPECT_TRUE(t.waitfor("║►TARGET   TXT")) << t.screen();
  t.send("P");
  ASSERT_TRUE(t.waitfor("What do you want to print?")) << t.screen();
  t.send("D");
  ASSERT_TRUE(t.waitgone("What do you want to print?")) << t.screen();
  EXPECT_TRUE(waituntil(
      [&] { return runcommand("cat " + prn + " 2>/dev/null").find('\f') != std::string::npos; }));
  std::string printed = runcommand("cat " + prn);
  EXPECT_NE(printed.find("TARGET   TXT     1K"), std::string::npos) << printed;
  EXPECT_EQ(printed.substr(printed.size() - 3), "\r\n\f");
  runcommand("rm -f " + prn);
  EXPECT_TRUE(t.quit()) << t.screen();
}

// A first configuration answered by keys in the real terminal: zinstall
// draws on the visible screen, writes zolt.cnf, and zolt then starts with
// it (white on blue) without asking for a configuration file.
TEST(terminal, firstconfiguration) {
  tmuxsession t(80, 25);
  t.type("stty -g > before; " + zinstall + "; echo exit=$?" + THENHEAD);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Normal foreground (text) color number [7]?")) << t.screen();
  EXPECT_TRUE(t.waitfor("        0. black")) << t.screen();  // tabs as DOS expands them
  t.type("71");
  ASSERT_TRUE(t.waitfor("You want white text on a blue background [Y]?")) << t.screen();
  t.type("y");
  ASSERT_TRUE(t.waitfor("Reverse foreground (text) color number [0]?")) << t.screen();
  for (int i = 0; i < 7; i++) t.send("Enter");  // reverse colours, flicker, sort key, locks
  ASSERT_TRUE(t.waitfor("Would you like to use it with ZOLT [Y]?")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Hit <ESC> or <RETURN> when you are satisfied")) << t.screen();
  t.send("Up");
  EXPECT_TRUE(t.waitfor("[ ↑↓ =  17   <-> =   8 ]")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Do you want to use an Archive utility within ZOLT [Y]?")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Command?")) << t.screen();
  t.type("zip -q");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("1. Multiple files allowed")) << t.screen();
  t.type("1");
  for (const char *question : {"deArchive", "archive viewer", "editor", "file viewer",
                               "EXTERNAL file finding", "print files"}) {
    ASSERT_TRUE(t.waitfor(question)) << t.screen();
    t.type("n");
  }
  ASSERT_TRUE(t.waitfor("Do you want to define or revise the action procedures [Y]?"))
      << t.screen();
  t.type("n");
  ASSERT_TRUE(t.waitfor("Write the configuration file [Y]?")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("ZINSTALL complete.\nexit=0")) << t.screen();
  EXPECT_EQ(runcommand("head -2 " + t.dir + "/zolt.cnf"),
            "17,70,0,N,1,0,1,8,17\r\n2,0,1,,zip -q\r\n");
  ASSERT_NO_FATAL_FAILURE(expectterminalasfound(t));
  t.type("clear");
  t.send("Enter");

  t.type(zolt);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
  EXPECT_EQ(t.screen().find("Unable to find configuration file"), std::string::npos);
  EXPECT_NE(t.capturewithattrs().find("44m"), std::string::npos);  // a blue background
  EXPECT_TRUE(t.quit()) << t.screen();
}

// The row of the pane with its escape sequences, for the pointer's colours.
static std::string rowwithattrs(tmuxsession &t, int row) {
  std::string all = t.capturewithattrs();
  size_t at = 0;
  for (int r = 0; r < row && at != std::string::npos; r++) at = all.find('\n', at) + 1;
  return all.substr(at, all.find('\n', at) - at);
}

// Whether the mouse pointer (a cell on a light grey background) shows on a row.
static bool pointeron(tmuxsession &t, int row) {
  return rowwithattrs(t, row).find("47m") != std::string::npos;
}

// SGR mouse reports to the real binary: a press and release sent together
// tag a file, a middle click enters a directory, the pointer is drawn
// where the mouse is and goes with a key; a flood of motion reports and
// reports beside the screen leave it answering at once.
TEST(terminal, mouse) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir + " && mkdir aadir && printf 1 > ab.txt && printf 2 > ac.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AADIR")) << t.screen();
  // No pointer until the terminal has reported the mouse, after start and
  // after a resize: where the driver puts it is not where the mouse is.
  EXPECT_FALSE(pointeron(t, 24)) << rowwithattrs(t, 24);
  runcommand("tmux -L " + t.socket + " resize-window -x 81 -y 25");
  t.sendbytes("\x1b[<35;61;13M");
  EXPECT_TRUE(waituntil([&] { return pointeron(t, 12); })) << rowwithattrs(t, 12);
  runcommand("tmux -L " + t.socket + " resize-window -x 80 -y 25");
  EXPECT_TRUE(waituntil([&] { return !pointeron(t, 12); })) << rowwithattrs(t, 12);
  t.sendbytes("\x1b[<0;41;7M\x1b[<0;41;7m");  // AB.TXT on screen row 6
  EXPECT_TRUE(t.waitfor("  1 Tagged, 1")) << t.screen();

  for (int chunk = 0; chunk < 15; chunk++) {  // 3000 motion reports
    std::string flood;
    for (int i = 0; i < 200; i++)
      flood += "\x1b[<35;" + std::to_string(36 + i % 40) + ";" + std::to_string(6 + i % 15) + "M";
    t.sendbytes(flood);
  }
  t.sendbytes("\x1b[<35;300;300M\x1b[<0;300;300M\x1b[<0;300;300m");  // beside the screen: no click
  t.sendbytes("\x1b[<0;41;8m");                                      // a release never pressed
  t.sendbytes("\x1b[<0;41;8M\x1b[<0;41;8m");                         // AC.TXT
  EXPECT_TRUE(t.waitfor("  2 Tagged, 2")) << t.screen();

  t.sendbytes("\x1b[<35;61;13M");
  EXPECT_TRUE(waituntil([&] { return pointeron(t, 12); })) << rowwithattrs(t, 12);
  t.type(".");  // a key: the pointer goes
  EXPECT_TRUE(waituntil([&] { return !pointeron(t, 12); })) << rowwithattrs(t, 12);

  t.sendbytes("\x1b[<1;41;6M\x1b[<1;41;6m");  // the middle button on AADIR: both buttons
  EXPECT_TRUE(t.waitfor("[ C:\\AADIR\\*.* ]")) << t.screen();
  t.sendbytes("\x1b[<65;50;10M");  // the wheel down: the Down key
  EXPECT_TRUE(t.waitfor("║►<parent>")) << t.screen();
  t.sendbytes("\x1b[<64;10;10M");  // over the tree: its pane becomes the active one
  EXPECT_TRUE(t.waitfor("╠══════")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// A terminal of 24 rows leaves out the frame line under the header (the
// help's under its title) and shows every other row: all 19 lines of both
// panes, reachable and clicked on, the question of a copy, both pages of
// the help, the lock indicator and the host directory on the bottom line.
TEST(terminal, twentyfourrows) {
  tmuxsession t(80, 24);
  std::string make = "cd " + t.dir;
  for (int i = 1; i <= 20; i++) make += " && mkdir d" + std::to_string(100 + i);
  runcommand(make + " && touch zz1.txt zz2.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  auto rows = t.capture();
  ASSERT_EQ(rows.size(), 24u) << t.screen();
  EXPECT_NE(rows[3].find("Used:"), std::string::npos) << t.screen();
  EXPECT_EQ(rows[4].rfind("║ C:\\ ", 0), 0u) << t.screen();  // the panes right under the header
  EXPECT_NE(rows[4].find("║►BEFORE"), std::string::npos) << t.screen();
  EXPECT_NE(rows[22].find("╟─ D118"), std::string::npos) << t.screen();  // the 19th line of each
  EXPECT_NE(rows[22].find("║ D118"), std::string::npos) << t.screen();
  EXPECT_EQ(rows[23].rfind("╚═", 0), 0u) << t.screen();
  std::string tail = t.dir.substr(t.dir.size() - 12);
  EXPECT_NE(rows[23].find(tail), std::string::npos) << t.screen();  // the host directory

  t.send("End");
  EXPECT_TRUE(waituntil([&] { return t.capture()[22].find("║►D118") != std::string::npos; }))
      << t.screen();
  t.send("End");
  EXPECT_TRUE(waituntil([&] {
    return t.capture()[22].find("║►ZZ2      TXT") != std::string::npos;
  })) << t.screen();
  t.send("Left");
  t.send("End");
  t.send("End");
  EXPECT_TRUE(waituntil([&] {
    auto now = t.capture();
    return now[22].rfind("║►", 0) == 0 && now[22].find("╙─ D120") != std::string::npos;
  })) << t.screen();
  t.send("Right");
  t.sendbytes("\x1b[<0;41;22M\x1b[<0;41;22m");  // terminal row 21 shows screen row 22: ZZ1.TXT
  EXPECT_TRUE(t.waitfor("║►ZZ1      TXT")) << t.screen();
  EXPECT_TRUE(t.waitfor("  1 Tagged, 0")) << t.screen();
  t.send("F12");
  EXPECT_TRUE(waituntil([&] { return t.capture()[23].find("[SCROLL]") != std::string::npos; }))
      << t.screen();
  t.send("F12");

  t.send("C");
  ASSERT_TRUE(t.waitfor("Copy ZZ1.TXT where?")) << t.screen();
  EXPECT_NE(t.capture()[3].find("> \\"), std::string::npos) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.waitgone("where?")) << t.screen();
  auto before = t.capture();

  t.send("F1");
  ASSERT_TRUE(t.waitfor("OTHER FUNCTION KEYS")) << t.screen();
  rows = t.capture();
  EXPECT_NE(rows[1].find("ZOLT version"), std::string::npos) << t.screen();
  EXPECT_NE(rows[2].find("Archive options"), std::string::npos) << t.screen();
  EXPECT_NE(rows[23].find("[<SPACE> for mouse help]"), std::string::npos) << t.screen();
  t.send("Space");
  ASSERT_TRUE(t.waitfor("Click on path to change")) << t.screen();
  EXPECT_NE(t.capture()[23].find("[<SPACE> for main help]"), std::string::npos) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.waitgone("Click on path to change")) << t.screen();
  EXPECT_TRUE(waituntil([&] { return t.capture() == before; })) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// In a larger terminal the screen stands in the middle, and a click lands
// on the file under it; a resize places it again at once.
TEST(terminal, largerterminalcentres) {
  tmuxsession t(120, 40);
  runcommand("cd " + t.dir + " && printf 1 > ab.txt && printf 2 > ac.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  ASSERT_TRUE(t.waitfor("║►AB       TXT")) << t.screen();
  auto rows = t.capture();
  const std::string margin(20, ' ');
  EXPECT_EQ(rows[7].rfind(margin + "╔═", 0), 0u) << t.screen();
  EXPECT_EQ(rows[31].rfind(margin + "╚═", 0), 0u) << t.screen();
  EXPECT_EQ(rows[6], "") << t.screen();
  EXPECT_EQ(rows[32], "") << t.screen();
  t.sendbytes("\x1b[<0;61;14M\x1b[<0;61;14m");  // screen row 6, column 40: AC.TXT
  EXPECT_TRUE(t.waitfor("  1 Tagged, 1")) << t.screen();
  EXPECT_TRUE(t.waitfor("║►AC       TXT")) << t.screen();

  const struct {
    int cols, rows;
    std::string first;  // the start of the terminal's first row
  } sizes[] = {{80, 25, "╔═"}, {100, 24, std::string(10, ' ') + "╔═"}, {81, 26, "╔═"}};
  for (auto &s : sizes) {
    runcommand("tmux -L " + t.socket + " resize-window -x " + std::to_string(s.cols) + " -y " +
               std::to_string(s.rows));
    EXPECT_TRUE(waituntil([&] {
      auto now = t.capture();
      return now.size() == (size_t)s.rows && now[0].rfind(s.first, 0) == 0 &&
             now[s.rows - 1 - (s.rows > 25)].find("╝") != std::string::npos;
    })) << s.cols
        << " x " << s.rows << "\n"
        << t.screen();
  }
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Ctrl-Z stops zolt as a shell job with the terminal as it was before;
// fg brings back exactly the screen that was there, and keys work again.
TEST(terminal, ctrlzsuspendsandfgredraws) {
  tmuxsession t(80, 25);
  runcommand("cd " + t.dir + " && printf 1 > ab.txt");
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.send("Down");
  t.send("Space");
  ASSERT_TRUE(t.waitfor("  1 Tagged, ")) << t.screen();
  auto before = t.capture();
  t.send("C-z");
  ASSERT_TRUE(t.waitfor("Stopped")) << t.screen();
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  EXPECT_TRUE(logged(t, "suspend\n"));
  std::string state = runcommand("ps -o stat= -p " + t.programpid());
  EXPECT_EQ(state.substr(0, 1), "T") << state;
  std::string modes = runcommand("tmux -L " + t.socket +
                                 " display -p -t 0 '#{alternate_on} #{mouse_any_flag}"
                                 "#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}'");
  EXPECT_EQ(modes, "0 0000\n");
  t.type("stty -g > during; cmp before during && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
  t.type("fg");
  t.send("Enter");
  EXPECT_TRUE(waituntil([&] { return t.capture() == before; })) << t.screen();
  t.send("Down");
  EXPECT_TRUE(t.waitfor("║►KEYS     REC")) << t.screen();
  EXPECT_TRUE(t.quit()) << t.screen();
}

// Under GNU screen, outside or inside tmux, no mouse reports are asked
// for, so that an Esc arrives alone: it closes the help at once instead of
// with the next key. Leaving under screen without its alternate screen
// shows the leaving line on a clear screen.
TEST(terminal, escunderscreen) {
  if (runcommand("command -v screen").empty()) GTEST_SKIP() << "GNU screen is not installed here";
  for (bool innertmux : {false, true}) {
    SCOPED_TRACE(innertmux ? "tmux in screen" : "screen in tmux");
    std::string id = std::to_string(getpid()), screendir = "/tmp/zoltscreen" + id;
    runcommand("mkdir -p -m 700 " + screendir);
    tmuxsession t(80, 25, {"SCREENDIR=" + screendir});
    // No detaching when the terminal goes: the screen ends with the test.
    runcommand("printf 'autodetach off\\nstartup_message off\\n' > " + t.dir + "/screenrc");
    t.type("screen -S zolttest" + id + " -c " + t.dir + "/screenrc bash --norc --noprofile");
    t.send("Enter");
    ASSERT_TRUE(waituntil([&] { return t.capture()[0].rfind("$", 0) == 0; })) << t.screen();
    std::string inner = "inner" + id;
    if (innertmux) {
      t.type("tmux -f /dev/null -L " + inner + " new-session 'bash --norc --noprofile'");
      t.send("Enter");
      ASSERT_TRUE(t.waitfor("[0] 0:")) << t.screen();  // the inner tmux's status line
    }
    t.type("clear; cd " + t.dir + "; " + zolt);
    t.send("Enter");
    ASSERT_TRUE(t.waitfor("use defaults:")) << t.screen();
    t.send("Enter");
    ASSERT_TRUE(t.waitfor("Dir size:")) << t.screen();
    t.send("F1");
    ASSERT_TRUE(t.waitfor("OTHER FUNCTION KEYS")) << t.screen();
    t.send("Escape");
    EXPECT_TRUE(t.waitgone("OTHER FUNCTION KEYS")) << t.screen();
    t.send("q");
    ASSERT_TRUE(t.waitfor("remain in this directory (Y/N)?")) << t.screen();
    t.send("y");
    EXPECT_TRUE(t.waitfor("<<< You are currently in C:\\")) << t.screen();
    if (!innertmux) {
      EXPECT_EQ(t.capture()[0].rfind("<<< You are currently in C:\\", 0), 0u) << t.screen();
    }
    runcommand("tmux -L " + inner + " kill-server 2>/dev/null");
    runcommand("SCREENDIR=" + screendir + " screen -S zolttest" + id + " -X quit");
    runcommand("rm -rf " + screendir);
  }
}

// zolt on a pseudo-terminal whose other side is the test: all that zolt
// writes is kept, and the test answers as a terminal would.
struct ptyrun {
  int fd = -1;
  pid_t pid = -1;
  std::string out;  // everything written so far

  explicit ptyrun(const std::string &dir) {
    struct winsize ws = {25, 80, 0, 0};
    pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("TMUX");
      unsetenv("STY");
      execl(zolt.c_str(), "zolt", (char *)nullptr);
      _exit(127);
    }
  }
  ~ptyrun() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) close(fd);
  }
  // Reads until out holds text (true) or the program has ended (false).
  bool readuntil(const std::string &text) {
    return waituntil([&] {
      char buf[4096];
      struct pollfd p = {fd, POLLIN, 0};
      while (poll(&p, 1, 0) > 0) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return out.find(text) != std::string::npos;
        out.append(buf, n);
      }
      return out.find(text) != std::string::npos;
    });
  }
  void write(const std::string &bytes) { (void)!::write(fd, bytes.data(), bytes.size()); }
};

// The cursor's style that the terminal reported when asked at the start,
// or its default when it did not answer, and the cursor's blink saved at
// the start come back at the end.
TEST(terminal, cursorstylecomesback) {
  const struct {
    std::string answer;  // what the terminal answers to the question about its cursor
    std::string style;   // what zolt sends at the end
  } rows[] = {
      {"\x1bP1$r3 q\x1b\\", "\x1b[3 q"},
      {"\x1bP0$r\x1b\\", "\x1b[0 q"},
      {"", "\x1b[0 q"},
  };
  for (auto &r : rows) {
    SCOPED_TRACE(r.style.substr(1));
    char tmpl[] = "/tmp/zoltcursorXXXXXX";
    std::string dir = mkdtemp(tmpl);
    runcommand("printf '07,70,0,N,1,0,1,8,16\\r\\n' > " + dir + "/zolt.cnf");
    {
      ptyrun p(dir);
      ASSERT_TRUE(p.readuntil("\x1bP$q q\x1b\\")) << p.out;
      ASSERT_TRUE(p.readuntil("Dir size:")) << p.out;
      EXPECT_LT(p.out.find("\x1b[?12s"), p.out.find("Dir size:"));  // saved before drawing
      p.write(r.answer + "q");
      ASSERT_TRUE(p.readuntil("remain in this directory")) << p.out;
      size_t asked = p.out.size();
      p.write("y");
      ASSERT_TRUE(p.readuntil("You are currently in")) << p.out;
      std::string end = p.out.substr(asked);
      size_t style = end.find(r.style), blink = end.find("\x1b[?12r");
      EXPECT_NE(style, std::string::npos) << end;
      EXPECT_NE(blink, std::string::npos) << end;
      EXPECT_LT(style, blink);  // the style first: it would set the blink too
      EXPECT_LT(blink, end.find("\x1b[?1049l"));
    }
    runcommand("rm -rf " + dir);
  }
}

// After "--" a name that begins with '-' is where zolt starts, as when
// written ./-name; arguments after it are ignored.
TEST(terminal, doubledashendsoptions) {
  for (std::string args : {" -- -dash more", " ./-dash"}) {
    SCOPED_TRACE(args);
    tmuxsession t(80, 25);
    runcommand("mkdir " + t.dir + "/-dash && touch " + t.dir + "/-dash/inside.txt");
    ASSERT_NO_FATAL_FAILURE(startzolt(t, "", zolt + args));
    EXPECT_TRUE(t.waitfor("║►INSIDE   TXT")) << t.screen();  // the directory is drive C:
    EXPECT_NE(t.capture()[24].find("/-dash "), std::string::npos) << t.screen();
    EXPECT_TRUE(t.quit()) << t.screen();
  }
}
