// Child programs: the command interpreter, program lookup, command-line
// translation with hostile host names, the environment children see, the
// directory and signals they start with; the printer; the directory-on-exit
// file.
#include "dos/doserror.h"
#include "dos/dosexec.h"
#include "dos/dosprinter.h"
#include "dos/dosfile.h"
#include "dos/dosnames.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/watchdog.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Drive C: over a temporary directory; a tools directory first on the host
// PATH, holding "argdump", which writes its arguments, each ended by a NUL,
// to the file $ARGOUT.
struct execfixture {
  hostdir c, tools, tools2;
  std::vector<std::string> vars;
  std::vector<char *> ptrs;

  execfixture() {
    tool(tools, "argdump", "printf '%s\\0' \"$@\" > \"$ARGOUT\"");
    tool(tools, "myshell", "exit 42");
    for (char **e = environ; *e; e++) {
      std::string v = *e;
      if (v.rfind("PATH=", 0) != 0 && v.rfind("SHELL=", 0) != 0) vars.push_back(v);
    }
    vars.push_back("PATH=" + tools.path + ":" + tools2.path + ":/usr/bin:/bin");
    vars.push_back("SHELL=" + tools / "myshell");
    for (std::string &s : vars) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.hostenv = ptrs.data();
    pcreset(cfg);
    dossetenv("ARGOUT", (c / "args.out").c_str());
  }
  ~execfixture() { pcreset({}); }

  static void tool(hostdir &d, const std::string &name, const std::string &body) {
    d.file(name, "#!/bin/sh\n" + body + "\n");
    chmod((d / name).c_str(), 0755);
  }

  // The DOS name of a host entry in a directory of C:.
  std::string alias(const std::string &host, const std::string &dir = "") {
    int err = 0;
    const dosdirtable *t = dosnametable(dir.empty() ? c.path : c / dir, &err);
    const dosentry *e = t ? doslookuphost(t, host) : nullptr;
    return e ? e->dos : "(none)";
  }

  // What argdump received in its last run, one string per argument.
  std::vector<std::string> args() {
    std::string all = c.read("args.out");
    std::vector<std::string> out;
    for (size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
      out.push_back(all.substr(at, end - at));
    return out;
  }
};

std::string q(const std::string &s) { return "'" + s + "'"; }

}  // namespace

TEST(dosexec, interpreterandexitcodes) {
  execfixture f;
  execfixture::tool(f.c, "dos/command.com", "exit 9");
  execfixture::tool(f.c, "command.com", "exit 9");
  const struct {
    const char *program, *tail;
    int code;
  } rows[] = {
      {"COMMAND.COM", "/c exit 3", 3},  // bare: never a file of the current directory
      {"command.com", "  /C   exit 4", 4},
      {"C:\\NODOS\\COMMAND.COM", "/c exit 5", 5},  // a path that names no file
      {"C:\\DOS\\COMMAND.COM", "/c exit 5", 9},    // a real file of that name runs
      {"COMMAND.COM", "/c kill -TERM $$", 128 + SIGTERM},
      {"COMMAND.COM", "/c", 0},
      {"COMMAND.COM", "", 42},   // the user's $SHELL
      {"bash", "/c exit 6", 6},  // a shell named by COMSPEC takes /c as -c
      {"/bin/sh", "/c exit 7", 7},
      {"myshell", "", 42},
  };
  for (auto &r : rows) {
    int code = -1;
    EXPECT_EQ(dosexec(r.program, r.tail, &code), 0) << r.program << " " << r.tail;
    EXPECT_EQ(code, r.code) << r.program << " " << r.tail;
  }
}

TEST(dosexec, programsthatcannotstart) {
  execfixture f;
  f.c.file("data.txt", "not a program");
  f.c.file("badint", "#!/nonexistent/interpreter\n");
  chmod((f.c / "badint").c_str(), 0755);
  f.c.dir("sub");
  const struct {
    const char *program;
    int err;
    bool handedover;  // the terminal goes to the child only when a file was found
  } rows[] = {
      {"NOSUCHPROG", DOSENOFILE, false},        {"C:\\NOSUCH.EXE", DOSENOFILE, false},
      {"C:\\NOSUCH\\X.EXE", DOSENOFILE, false}, {"C:\\SUB", DOSENOFILE, false},
      {"DATA.TXT", DOSENOFILE, false},  // a bare name is looked for on the PATH only
      {"C:\\DATA.TXT", DOSENOFILE, true},       {"C:\\BADINT", DOSENOFILE, true},
  };
  for (auto &r : rows) {
    int before = scripthandoffs(), code = -1;
    EXPECT_EQ(dosexec(r.program, "", &code), r.err) << r.program;
    EXPECT_EQ(scripthandoffs() - before, r.handedover ? 1 : 0) << r.program;
  }
  ASSERT_EQ(doschdir("SUB"), 0);
  f.c.remove("sub");
  int code = -1;
  EXPECT_EQ(dosexec("COMMAND.COM", "/c true", &code), DOSENOPATH);
}

TEST(dosexec, commandlinetranslation) {
  execfixture f;
  execfixture::tool(f.tools, "Prog", "");
  execfixture::tool(f.tools2, "prog", "");
  f.tools.file("notexec");
  execfixture::tool(f.tools2, "NOTEXEC", "");
  f.c.file("readme.txt");
  f.c.file("sub/inner.txt");
  f.c.file("x'y");
  f.c.file("b\\s");
  f.c.file("-l");  // host names that look like an option or a home directory
  f.c.file("~");
  // A plain name becomes the host name alone (the child runs in the current
  // directory); a path, the whole host path.
  std::string readme = q("readme.txt"), echo = q("/usr/bin/echo");
  std::string xy = f.alias("x'y"), bs = f.alias("b\\s");
  const struct {
    std::string line, want;
    bool fish = false;
  } rows[] = {
      {"argdump README.TXT", q(f.tools / "argdump") + " " + readme},
      {"ARGDUMP  readme.txt\tSUB\\INNER.TXT ",
       q(f.tools / "argdump") + "  " + readme + "\t" + q(f.c / "sub/inner.txt") + " "},
      {"prog", q(f.tools2 / "prog")},  // the exact name anywhere on the PATH first
      {"PROG", q(f.tools / "Prog")},
      {"NotExec", q(f.tools2 / "NOTEXEC")},
      {"echo C:README.TXT C:\\ .\\README.TXT c:\\sub",
       echo + " " + q(f.c / "readme.txt") + " " + q(f.c.path) + " " + q(f.c / "readme.txt") + " " +
           q(f.c / "sub")},
      // Everything else is the user's own shell syntax and stays.
      {"nosuch -l /tmp NOSUCH.TXT $HOME 'README.TXT' \"README.TXT\" README.TXT|wc >OUT ~ ~/x",
       "nosuch -l /tmp NOSUCH.TXT $HOME 'README.TXT' \"README.TXT\" README.TXT|wc >OUT ~ ~/x"},
      {"README.TXT -x", "README.TXT -x"},  // never a program of the current directory
      // A new file named by a path: its host path, the name in lower case;
      // a missing directory on the way, or a bare new name, stays.
      {"echo C:\\SUB\\NEW.ZIP .\\New NEW.ZIP \\NOPE\\X.ZIP",
       echo + " " + q(f.c / "sub/new.zip") + " " + q(f.c / "new") + " NEW.ZIP \\NOPE\\X.ZIP"},
      {"echo " + xy, echo + " 'x'\\''y'"},
      {"echo " + xy + " " + bs, echo + " 'x\\'y' 'b\\\\s'", true},
      {"", ""},
  };
  for (auto &r : rows) EXPECT_EQ(dosexecline(r.line.c_str(), r.fish), r.want) << r.line;
}

TEST(dosexec, hostilenamesreachthecommandwhole) {
  execfixture f;
  const char *hostile[] = {
      "a;touch pwned", "$(touch pwned)", "`touch pwned`", "x'y", "b c",
      "new\nline",     "back\\slash",    "--help",        "*",   "a|touch pwned",
      "\"q\"",         "a&&touch pwned"};
  for (const char *h : hostile) f.c.file(h);
  for (const char *h : hostile) {
    std::string dos = f.alias(h), host = h[0] == '-' ? std::string("./") + h : h;
    ASSERT_NE(dos, "(none)") << h;
    const struct {
      const char *program;
      std::string tail;
      bool vector;
    } ways[] = {
        {"COMMAND.COM", "/c argdump " + dos, false},  // /bin/sh with the translated line
        {"bash", "/c argdump " + dos, false},         // a shell as COMSPEC
        {"ARGDUMP", dos, false},                      // a program with a tail: no shell
        {"argdump", dos, true},                       // an argument vector
    };
    for (auto &w : ways) {
      unlink((f.c / "args.out").c_str());
      int code = -1;
      int err = w.vector ? dosexecargs(w.program, {w.tail}, &code)
                         : dosexec(w.program, w.tail.c_str(), &code);
      EXPECT_EQ(err, 0) << w.program << " " << w.tail;
      EXPECT_EQ(code, 0) << w.program << " " << w.tail;
      EXPECT_EQ(f.args(), std::vector<std::string>{host}) << w.program << " " << w.tail;
    }
  }
  EXPECT_FALSE(f.c.exists("pwned"));
}

TEST(dosexec, programsgetwordsasarguments) {
  execfixture f;
  f.c.file("readme.txt");
  int code = -1;
  ASSERT_EQ(dosexec("ARGDUMP", " README.TXT  -x /c $HOME * 'q' ", &code), 0);
  std::vector<std::string> want = {"readme.txt", "-x", "/c", "$HOME", "*", "'q'"};
  EXPECT_EQ(f.args(), want);
  ASSERT_EQ(dosexecargs("argdump", {"a b", "README.TXT", "", "-x"}, &code), 0);
  want = {"a b", "readme.txt", "", "-x"};
  EXPECT_EQ(f.args(), want);
}

TEST(dosexec, childrenseetheenvironment) {
  execfixture f;
  ASSERT_EQ(dossetenv("{ZOLT}", "1"), 0);
  ASSERT_EQ(dossetenv("ZOLTVAR", "a b"), 0);
  const struct {
    const char *program, *tail;
  } rows[] = {
      {"COMMAND.COM", "/c env -0 > env1"},                        // sh (dash) -> env
      {"COMMAND.COM", "/c bash -c 'env -0 > env2'"},              // dash -> bash -> env
      {"bash", "/c env -0 > env3"},                               // bash -> env
      {"bash", "/c dash -c 'env -0 > env4'"},                     // bash -> dash -> env
      {"COMMAND.COM", "/c dash -c \"bash -c 'env -0 > env5'\""},  // three shells
  };
  for (auto &r : rows) {
    int code = -1;
    ASSERT_EQ(dosexec(r.program, r.tail, &code), 0) << r.tail;
    ASSERT_EQ(code, 0) << r.tail;
  }
  std::string hostpath = "PATH=" + f.tools.path + ":" + f.tools2.path + ":/usr/bin:/bin";
  for (int i = 1; i <= 5; i++) {
    // A nested start reads the grandchild's environment, as a second
    // program started from the shell would.
    std::string all = f.c.read("env" + std::to_string(i));
    std::vector<std::string> vars;
    for (size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
      vars.push_back(all.substr(at, end - at));
    EXPECT_NE(std::find(vars.begin(), vars.end(), hostpath), vars.end()) << i;
    std::vector<char *> ptrs;
    for (std::string &s : vars) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
    dosenvinit(ptrs.data());
    EXPECT_STREQ(dosgetenv("{ZOLT}"), "1") << i;
    EXPECT_STREQ(dosgetenv("ZOLTVAR"), "a b") << i;
  }
  // bash passes the name on as it is.
  EXPECT_NE((std::string(1, '\0') + f.c.read("env3")).find(std::string("\0{ZOLT}=1\0", 10)),
            std::string::npos);
}

TEST(dosexec, directoryandsignals) {
  execfixture f;
  f.c.dir("sub");
  ASSERT_EQ(doschdir("SUB"), 0);
  int code = -1;
  ASSERT_EQ(dosexec("COMMAND.COM", "/c pwd > where", &code), 0);
  char real[PATH_MAX];
  ASSERT_TRUE(realpath((f.c / "sub").c_str(), real));
  EXPECT_EQ(f.c.read("sub/where"), std::string(real) + "\n");

  // Signals the parent ignores or blocks reach the child with their
  // default action.
  struct sigaction ignore = {}, oldint, oldpipe, oldxfsz;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldint);
  sigaction(SIGPIPE, &ignore, &oldpipe);
  sigaction(SIGXFSZ, &ignore, &oldxfsz);
  sigset_t term, oldmask;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &oldmask);
  for (int sig : {SIGINT, SIGPIPE, SIGXFSZ, SIGTERM}) {
    std::string tail = "/c kill -" + std::to_string(sig) + " $$; exit 7";
    EXPECT_EQ(dosexec("COMMAND.COM", tail.c_str(), &code), 0);
    EXPECT_EQ(code, 128 + sig) << sig;
  }
  pthread_sigmask(SIG_SETMASK, &oldmask, nullptr);
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGPIPE, &oldpipe, nullptr);
  sigaction(SIGXFSZ, &oldxfsz, nullptr);
}

TEST(dosprinter, jobsreachthedestinationexactly) {
  execfixture f;
  const std::string job1("ab\0\r\n\xff", 6), job2("\x0c", 1);
  unsigned put = 0;
  const struct {
    std::string dest, file;
  } rows[] = {
      {f.c / "prn.txt", "prn.txt"},
      {"|cat > '" + f.c / "cmd.out'", "cmd.out"},
  };
  for (auto &r : rows) {
    hostvar dest("ZOLT_PRINTER", r.dest.c_str());
    EXPECT_EQ(dosprinterwrite(job1.data(), job1.size(), &put), 0);
    EXPECT_EQ(put, job1.size());
    EXPECT_EQ(dosprinterwrite(job2.data(), job2.size(), &put), 0);
    EXPECT_FALSE(f.c.exists(r.file)) << r.dest;  // nothing before the job ends
    unsigned long asked = pcinputgen;
    pcidle(&asked);  // the program waits for input: the job ends
    EXPECT_EQ(f.c.read(r.file), job1 + job2) << r.dest;
    dosprinterflush();  // no job: nothing happens
    EXPECT_EQ(f.c.read(r.file), job1 + job2) << r.dest;
  }
  {
    hostvar dest("ZOLT_PRINTER", (f.c / "prn.txt").c_str());
    dosprinterwrite("more", 4, &put);
    dosprinterflush();
    EXPECT_EQ(f.c.read("prn.txt"), job1 + job2 + "more");  // a file gets jobs appended
  }
  {
    // A command that stops reading ends the job without harm.
    hostvar dest("ZOLT_PRINTER", ("|head -c 3 > '" + f.c / "head.out'").c_str());
    std::string big(1 << 20, 'x');
    dosprinterwrite(big.data(), big.size(), &put);
    dosprinterflush();
    EXPECT_EQ(f.c.read("head.out"), "xxx");
  }
  {
    // A printer that takes UTF-8: box lines converted, control bytes kept.
    hostvar dest("ZOLT_PRINTER", (f.c / "utf8.txt").c_str()), utf8("ZOLT_PRINTER_UTF8", "1");
    dosprinterwrite("\xC9\xCD a\x82\r\n\x0c", 8, &put);
    dosprinterflush();
    EXPECT_EQ(f.c.read("utf8.txt"), "\u2554\u2550 a\u00e9\r\n\x0c");
  }
}

// A printer that fails, a file that cannot be written: the commit says so
// and the job is dropped. (The long deadline gives a slow machine all the
// time it needs to see the command end; nothing waits for it otherwise.)
TEST(dosprinter, failuresarereported) {
  execfixture f;
  hostvar deadline("ZOLT_PRINTER_TIMEOUT", "60000");
  unsigned put = 0;
  for (const char *bad : {"|exit 3", "|nosuchprinter", "/nonexistent/dir/prn.txt"}) {
    hostvar dest("ZOLT_PRINTER", bad);
    dosprinterwrite("lost", 4, &put);
    EXPECT_EQ(doscommit(DOSSTDPRN), DOSEWRITEFAULT) << bad;
    EXPECT_EQ(doscommit(DOSSTDPRN), 0) << bad;  // the job is gone
  }
}

// A printer that takes no data is given up after the deadline: a FIFO
// nobody reads, one whose reader never reads, a command that never reads.
// Without the deadline each would wait forever: the watchdog fails the test.
TEST(dosprinter, aprinterthattakesnodataisgivenup) {
  execfixture f;
  hostvar deadline("ZOLT_PRINTER_TIMEOUT", "200");
  watchdog dog("printing to printers that take no data");
  ASSERT_EQ(mkfifo((f.c / "fifo").c_str(), 0600), 0);
  const std::string big(1 << 20, 'x');
  unsigned put = 0;
  {
    hostvar dest("ZOLT_PRINTER", (f.c / "fifo").c_str());
    dosprinterwrite("job", 3, &put);
    EXPECT_EQ(doscommit(DOSSTDPRN), DOSENOTREADY);
    int reader = open((f.c / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    dosprinterwrite(big.data(), big.size(), &put);
    EXPECT_EQ(doscommit(DOSSTDPRN), DOSENOTREADY);
    close(reader);
  }
  hostvar dest("ZOLT_PRINTER", "|sleep 30");
  dosprinterwrite(big.data(), big.size(), &put);
  EXPECT_EQ(doscommit(DOSSTDPRN), DOSENOTREADY);
}

// A command gets its job and is not waited for: it still runs when the
// commit returns, and is reaped at a later idle once it ends.
TEST(dosprinter, acommandisnotwaitedfor) {
  execfixture f;
  ASSERT_EQ(mkfifo((f.c / "gate").c_str(), 0600), 0);
  std::string cmd = "|cat > '" + f.c / "job.out" + "'; cat '" + f.c / "gate" + "' >/dev/null";
  hostvar dest("ZOLT_PRINTER", cmd.c_str()), deadline("ZOLT_PRINTER_TIMEOUT", "500");
  unsigned put = 0;
  dosprinterwrite("job", 3, &put);
  EXPECT_EQ(doscommit(DOSSTDPRN), 0);  // the command waits at its gate meanwhile
  int gate = open((f.c / "gate").c_str(), O_WRONLY);
  ASSERT_GE(gate, 0);
  close(gate);  // the command ends
  EXPECT_EQ(f.c.read("job.out"), "job");
  siginfo_t info;
  int left = 0;
  for (int i = 0; i < 3000; i++) {
    unsigned long asked = pcinputgen;
    pcidle(&asked);
    memset(&info, 0, sizeof info);
    left = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
    if (left < 0) break;  // no child left, not even a zombie
    usleep(10000);
  }
  EXPECT_LT(left, 0);
}

TEST(dosprinter, defaultdestinations) {
  execfixture f;
  hostvar dest("ZOLT_PRINTER", nullptr), home("HOME", f.c.path.c_str());
  unsigned put = 0;
  {
    hostvar path("PATH", f.tools2.path.c_str());  // no lpr
    dosprinterwrite("one", 3, &put);
    dosprinterflush();
    EXPECT_EQ(f.c.read("zolt-printer.txt"), "one");
  }
  {
    execfixture::tool(f.tools, "lpr", "/bin/cat > \"$HOME/lpr.out\"");
    hostvar path("PATH", f.tools.path.c_str());
    dosprinterwrite("two", 3, &put);
    dosprinterflush();
    EXPECT_EQ(f.c.read("lpr.out"), "two");
    EXPECT_EQ(f.c.read("zolt-printer.txt"), "one");
  }
}

TEST(dosexec, leavinginthedirectoryshown) {
  execfixture f;
  f.c.dir("we ird\ndir");
  f.c.file("cwd.txt", "an older and longer content");
  ASSERT_EQ(doschdir(f.alias("we ird\ndir").c_str()), 0);
  {
    hostvar unset("ZOLT_CWD_FILE", nullptr);
    dosleavehere();
    EXPECT_EQ(f.c.read("cwd.txt"), "an older and longer content");
  }
  hostvar set("ZOLT_CWD_FILE", (f.c / "cwd.txt").c_str());
  dosleavehere();
  char real[PATH_MAX];
  ASSERT_TRUE(realpath((f.c / "we ird\ndir").c_str(), real));
  EXPECT_EQ(f.c.read("cwd.txt"), real);
}
