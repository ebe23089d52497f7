// A seeded flood of keys and mouse reports through the real zolt on a
// pseudo-terminal. Each run starts zolt on a fresh fixture drive, sends it
// random input (keys in every form a terminal sends them, malformed and
// partial sequences, mouse reports on and beside the screen, pastes,
// resizes), then asks it to leave, and fails when zolt crashed or a
// sanitizer spoke, stopped answering, changed a file outside its drive
// (reached through links from inside it), or left the terminal changed.
//
// Usage: zolt_keyflood [ZOLT]. ZOLT_FLOOD_SECONDS: the time for new seeds
// (20); ZOLT_FLOOD_SEED: replay that seed alone. Started as root, zolt runs
// as user and group 65534 on a fixture that user owns. Commands zolt could
// start (the DOS command and shell, actions, utilities) all reach
// /bin/true.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <climits>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CHUNKS = 400;             // pieces of input one run sends before asking zolt to leave
constexpr int ANSWER_S = 15;            // how long zolt may leave its input unread
constexpr int LEAVE_S = 40;             // how long leaving may take, from the first Esc
constexpr uid_t NOBODY = 65534;         // the unprivileged user and group a root run uses
constexpr size_t MAXOUTPUT = 64 << 20;  // terminal output kept per run

// Seeds that once failed, replayed first on every run.
const std::vector<uint64_t> regressionseeds = {
    577965392556823664ull,   // zolt leaves mid-flood: later input must not reach a cooked terminal
    5620970653713241882ull,  // a directory renamed in the tree under an empty file list
};

using floodclock = std::chrono::steady_clock;

// splitmix64: the same input for the same seed on every machine.
struct floodrng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return (int)(next() % (uint64_t)n); }
};

struct floodfixture {
  std::string top, drive, sentinel, san;  // the fixture, drive C:, outside files, sanitizer logs
};

struct floodrun {
  pid_t pid = -1;
  int master = -1, slave = -1;  // the pty; the harness keeps the slave to read its settings
  int status = 0;
  bool exited = false;
  std::string output;     // everything zolt wrote to the terminal
  int sent = 0;           // pieces of input sent
  struct termios before;  // the terminal's settings before zolt started
  int flagsbefore = 0;    // and its file status flags
};

// Input pieces.

std::string floodnum(floodrng &r, int below) { return std::to_string(r.below(below)); }

std::string floodprintable(floodrng &r) {
  static const char keys[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .*+-\\<>?/:;,=_~'\"$&|";
  std::string s;
  for (int n = 1 + r.below(6); n > 0; n--) s += keys[r.below(sizeof keys - 1)];
  return s;
}

// A function, cursor or editing key in one of the xterm, rxvt, Linux
// console or SS3 forms, with or without a modifier.
std::string floodfunctionkey(floodrng &r) {
  static const char finals[] = "ABCDEFHPQRS";
  std::string mod = std::to_string(2 + r.below(7));
  switch (r.below(5)) {
  case 0: return "\x1b[" + floodnum(r, 35) + "~";
  case 1: return "\x1b[" + floodnum(r, 35) + ";" + mod + "~";
  case 2: return std::string("\x1bO") + finals[r.below(sizeof finals - 1)];
  case 3: return "\x1b[1;" + mod + finals[r.below(sizeof finals - 1)];
  default: return std::string("\x1b[[") + (char)('A' + r.below(5));
  }
}

// A sequence that is cut short, unknown, too long, or a terminal string.
std::string floodmalformed(floodrng &r) {
  static const char intro[][4] = {"\x1b[", "\x1bO", "\x1b]", "\x1bP", "\x1b[?", "\x1b[<", "\x1b"};
  std::string s = intro[r.below(7)];
  for (int n = r.below(r.below(4) ? 8 : 300); n > 0; n--) s += (char)(0x20 + r.below(0x20));
  if (r.below(2)) s += (char)(0x40 + r.below(0x3F));
  if (r.below(4) == 0) s += r.below(2) ? "\x07" : "\x1b\\";
  return s;
}

// A mouse report: SGR or X10, on the screen or beside it, any button.
std::string floodmouse(floodrng &r) {
  static const int buttons[] = {0, 1, 2, 3, 32, 33, 34, 35, 64, 65, 66, 67, 4, 8, 16, 128};
  int b = r.below(8) ? buttons[r.below(16)] : r.below(256);
  int x = 1 + (r.below(6) ? r.below(82) : r.below(400));
  int y = 1 + (r.below(6) ? r.below(27) : r.below(400));
  if (r.below(3)) {
    return "\x1b[<" + std::to_string(b) + ";" + std::to_string(x) + ";" + std::to_string(y) +
           (r.below(2) ? "M" : "m");
  }
  std::string s = "\x1b[M";
  for (int v : {b, x, y}) s += (char)(unsigned char)std::min(255, 32 + v);
  return s;
}

std::string floodpaste(floodrng &r) {
  std::string s = "\x1b[200~";
  for (int n = r.below(4); n >= 0; n--) s += r.below(5) ? floodprintable(r) : "\r\x1b\t";
  if (r.below(8)) s += "\x1b[201~";
  return s;
}

// Text in UTF-8, or bytes that only look like it.
std::string floodutf8(floodrng &r) {
  static const char *const texts[] = {
      "é", "█", "═", "→", "😀", "\xc3", "\xe2\x94", "\xf0\x9f", "\xff", "\xc0\x80", "\xed\xa0\x80"};
  return texts[r.below(11)];
}

// A command key of the main screen and an answer to what it may ask, so
// that the flood reaches the questions, boxes and file operations.
std::string floodcommand(floodrng &r) {
  static const char commands[] = "DCMRFNPAELVJIHSTW>.\\+-1234* ";
  static const char *const answers[] = {"y", "Y", "n", "g", "\r", "\x1b", "\x1b[B\r", "\t"};
  std::string s(1, commands[r.below(sizeof commands - 1)]);
  if (r.below(2)) s += "\x1b[" + std::string(1, "ABCD"[r.below(4)]);
  s += r.below(3) ? answers[r.below(8)] : floodprintable(r) + "\r";
  return s;
}

// One piece of input of a random kind.
std::string floodchunk(floodrng &r) {
  switch (r.below(16)) {
  case 0:
  case 1: return floodprintable(r);
  case 2: return std::string(1, (char)(r.below(8) ? r.below(32) : 0x7F));
  case 3:
  case 4: return floodfunctionkey(r);
  case 5: return "\x1b" + floodprintable(r).substr(0, 1);                // Alt, ESC-prefixed
  case 6: return std::string(1, (char)(0x80 | (0x20 + r.below(0x5F))));  // Alt, 8-bit meta
  case 7: return floodmalformed(r);
  case 8:
  case 9: return floodmouse(r);
  case 10: return floodpaste(r);
  case 11: return floodutf8(r);
  case 12: return "\x1b[" + floodnum(r, 60000) + ";" + floodnum(r, 9) + "u";  // kitty keys
  case 13: return "\x1b";
  default: return floodcommand(r);
  }
}

// The fixture.

void floodwrite(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// zolt.cnf with the default settings, no utilities and no actions.
std::string floodconfig() {
  std::string records = "07,70,0,N,0,0,1,8,16\r\n";
  for (int i = 0; i < 27; i++) records += "0,0,,,\r\n";
  return records;
}

// Makes the fixture: a drive with files, directories and links (inside it,
// and out to the sentinel directory), a home, a PATH holding only true.
bool floodmakefixture(floodfixture *fx) {
  char tmpl[] = "/tmp/zoltfloodXXXXXX";
  if (!mkdtemp(tmpl)) return false;
  fx->top = tmpl;
  fx->drive = fx->top + "/drive";
  fx->sentinel = fx->top + "/sentinel";
  fx->san = fx->top + "/san";
  for (const char *d :
       {"/drive", "/drive/src", "/drive/src/deep", "/drive/src/deep/more", "/drive/empty",
        "/drive/docs", "/sentinel", "/sentinel/inner", "/san", "/home", "/bin"})
    mkdir((fx->top + d).c_str(), 0755);
  floodwrite(fx->drive + "/zolt.cnf", floodconfig());
  floodwrite(fx->drive + "/readme.txt", "hello\n");
  floodwrite(fx->drive + "/LongFileName.text", "long name\n");
  floodwrite(fx->drive + "/odd name.txt", "odd\n");
  floodwrite(fx->drive + "/big.dat", std::string(40000, 'b'));
  floodwrite(fx->drive + "/src/main.c", "int main(void) { return 0; }\n");
  floodwrite(fx->drive + "/src/deep/more/x.dat", "x");
  floodwrite(fx->drive + "/docs/ro.doc", "read only\n");
  chmod((fx->drive + "/docs/ro.doc").c_str(), 0444);
  floodwrite(fx->sentinel + "/secret.txt", "outside the drive\n");
  floodwrite(fx->sentinel + "/inner/data.bin", std::string(5000, 's'));
  bool ok = symlink((fx->sentinel).c_str(), (fx->drive + "/outdir").c_str()) == 0 &&
            symlink("../../sentinel", (fx->drive + "/src/outrel").c_str()) == 0 &&
            symlink("../sentinel/secret.txt", (fx->drive + "/outfile.txt").c_str()) == 0 &&
            symlink("../secret.txt", (fx->sentinel + "/inner/back").c_str()) == 0 &&
            symlink("src", (fx->drive + "/inlink").c_str()) == 0 &&
            symlink("/bin/true", (fx->top + "/bin/true").c_str()) == 0;
  return ok;
}

int floodchownone(const char *path, const struct stat *, int, struct FTW *) {
  return lchown(path, NOBODY, NOBODY) == 0 ? 0 : -1;
}

int floodremoveone(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  return 0;
}

void floodremovefixture(const floodfixture &fx) {
  nftw(fx.top.c_str(), floodremoveone, 16, FTW_DEPTH | FTW_PHYS);
}

// A digest of everything under dir: names, types, modes, sizes, times,
// contents and link targets (FNV-1a over all of it, in name order).
uint64_t floodhashbytes(uint64_t h, const std::string &s) {
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

uint64_t floodhashtree(const std::string &dir, uint64_t h) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (struct dirent *e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (const std::string &n : names) {
    std::string path = dir + "/" + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    char meta[128];
    snprintf(meta, sizeof meta, "%o %lld %lld.%ld", st.st_mode, (long long)st.st_size,
             (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    h = floodhashbytes(floodhashbytes(h, n), meta);
    char target[4096];
    ssize_t len = S_ISLNK(st.st_mode) ? readlink(path.c_str(), target, sizeof target) : -1;
    if (len > 0) h = floodhashbytes(h, std::string(target, len));
    if (S_ISDIR(st.st_mode)) h = floodhashtree(path, h);
    if (S_ISREG(st.st_mode)) {
      FILE *f = fopen(path.c_str(), "rb");
      char buf[4096];
      size_t got;
      while (f && (got = fread(buf, 1, sizeof buf, f)) > 0)
        h = floodhashbytes(h, std::string(buf, got));
      if (f) fclose(f);
    }
  }
  return h;
}

// Starting zolt.

// The child's side: the pty as its controlling terminal, the fixture's
// environment, and no root rights.
[[noreturn]] void floodchild(const char *zolt, const floodfixture &fx, floodrun *run, floodrng &r) {
  setsid();
  ioctl(run->slave, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; fd++) dup2(run->slave, fd);
  close(run->master);
  close(run->slave);
  if (chdir(fx.drive.c_str()) != 0) _exit(126);
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
    _exit(126);
  std::vector<std::string> env = {
      "HOME=" + fx.top + "/home",
      "PATH=" + fx.top + "/bin",
      "SHELL=/bin/true",
      "COMSPEC=" + fx.top + "/bin/true",
      "ZOLT_PRINTER=" + fx.top + "/printer.txt",
      std::string("TERM=") + (r.below(4)   ? "xterm-256color"
                              : r.below(2) ? "linux"
                                           : "vt100"),
      std::string("LANG=") + (r.below(4) ? "C.UTF-8" : "C"),
      std::string("ZOLT_KITTYKEYS=") + (r.below(4) ? "0" : "1"),
      "ASAN_OPTIONS=detect_leaks=1:log_path=" + fx.san + "/asan",
      "UBSAN_OPTIONS=print_stacktrace=1:log_path=" + fx.san + "/ubsan",
  };
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char *argv[] = {(char *)zolt, nullptr};
  execve(zolt, argv, envp.data());
  _exit(127);
}

void floodsetsize(const floodrun &run, int cols, int rows) {
  struct winsize ws = {};
  ws.ws_col = cols;
  ws.ws_row = rows;
  ioctl(run.master, TIOCSWINSZ, &ws);
}

bool floodstart(const char *zolt, const floodfixture &fx, floodrun *run, floodrng &r) {
  struct winsize ws = {};
  ws.ws_col = 80;
  ws.ws_row = 25;
  if (openpty(&run->master, &run->slave, nullptr, nullptr, &ws) != 0) return false;
  fcntl(run->master, F_SETFL, fcntl(run->master, F_GETFL) | O_NONBLOCK);
  fcntl(run->master, F_SETFD, FD_CLOEXEC);
  fcntl(run->slave, F_SETFD, FD_CLOEXEC);
  tcgetattr(run->slave, &run->before);
  run->flagsbefore = fcntl(run->slave, F_GETFL);
  run->pid = fork();
  if (run->pid == 0) floodchild(zolt, fx, run, r);
  return run->pid > 0;
}

// Talking to it.

bool floodalive(floodrun *run) {
  if (!run->exited && waitpid(run->pid, &run->status, WNOHANG) == run->pid) run->exited = true;
  return !run->exited;
}

// Reads what zolt wrote for up to wait_ms.
void floodread(floodrun *run, int wait_ms) {
  struct pollfd fd = {run->master, POLLIN, 0};
  while (poll(&fd, 1, wait_ms) > 0 && (fd.revents & POLLIN)) {
    char buf[65536];
    ssize_t n = read(run->master, buf, sizeof buf);
    if (n <= 0) break;
    if (run->output.size() < MAXOUTPUT) run->output.append(buf, n);
    wait_ms = 0;
  }
}

// Waits while the terminal is not in raw mode: a child program has it, or
// zolt gave it back on leaving. Input then would reach the child, or the
// line discipline, where Ctrl-C ends a process that has finished
// correctly. False when zolt stays alive and does not take it back.
bool floodwaitraw(floodrun *run) {
  auto until = floodclock::now() + std::chrono::seconds(ANSWER_S);
  struct termios now;
  while (floodalive(run) && tcgetattr(run->slave, &now) == 0 && (now.c_lflag & (ICANON | ISIG))) {
    if (floodclock::now() > until) return false;
    floodread(run, 10);
  }
  return true;
}

// Sends bytes while the terminal is raw, reading the output meanwhile;
// false when zolt left them unread for ANSWER_S seconds.
bool floodsend(floodrun *run, const std::string &bytes) {
  size_t at = 0;
  auto since = floodclock::now();
  while (at < bytes.size() && floodalive(run)) {
    if (!floodwaitraw(run)) return false;
    struct pollfd fd = {run->master, POLLIN | POLLOUT, 0};
    poll(&fd, 1, 100);
    floodread(run, 0);
    ssize_t n =
        (fd.revents & POLLOUT) ? write(run->master, bytes.data() + at, bytes.size() - at) : -1;
    if (n > 0) {
      at += n;
      since = floodclock::now();
    } else if (floodclock::now() - since > std::chrono::seconds(ANSWER_S)) {
      return false;
    }
  }
  return true;
}

// Waits for zolt's first screen: the alternate screen switched on.
bool floodwaitscreen(floodrun *run) {
  auto until = floodclock::now() + std::chrono::seconds(ANSWER_S);
  while (floodclock::now() < until && floodalive(run)) {
    floodread(run, 50);
    if (run->output.find("\x1b[?1049h") != std::string::npos) return true;
  }
  return false;
}

// The flood itself, now and then with a pause, or the terminal resized.
std::string floodinput(floodrun *run, floodrng &r) {
  static const int sizes[][2] = {{80, 25}, {60, 20}, {132, 43}, {80, 24}, {79, 25}};
  for (int i = 0; i < CHUNKS && floodalive(run); i++) {
    if (r.below(40) == 0) {
      const int *size = sizes[r.below(5)];
      floodsetsize(*run, size[0], size[1]);
    }
    if (!floodsend(run, floodchunk(r))) return "stopped taking input (hang)";
    run->sent++;
    floodread(run, r.below(4) ? 0 : 20);
  }
  floodsetsize(*run, 80, 25);
  return "";
}

// Asks zolt to leave: Esc (out of a box or question), Esc, x, y, again and
// again, each with time for the program to take it.
std::string floodleave(floodrun *run) {
  auto until = floodclock::now() + std::chrono::seconds(LEAVE_S);
  while (floodalive(run)) {
    if (floodclock::now() > until) {
      kill(-run->pid, SIGKILL);
      kill(run->pid, SIGKILL);
      waitpid(run->pid, &run->status, 0);
      run->exited = true;
      return "did not leave on Esc, x, y (hang)";
    }
    for (const char *key : {"\x1b", "\x1b", "x", "y"}) {
      if (!floodsend(run, key)) continue;
      floodread(run, 150);
    }
  }
  floodread(run, 0);
  return "";
}

// Checks.

// Where the output left a mode: the last of its set and reset sequences.
bool floodmodeleftset(const std::string &out, const std::string &mode) {
  size_t on = out.rfind("\x1b[?" + mode + "h"), off = out.rfind("\x1b[?" + mode + "l");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

std::string floodsanitizerlogs(const floodfixture &fx) {
  std::string logs;
  if (DIR *d = opendir(fx.san.c_str())) {
    while (struct dirent *e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      FILE *f = fopen((fx.san + "/" + e->d_name).c_str(), "r");
      char buf[4096];
      size_t n;
      while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) logs.append(buf, n);
      if (f) fclose(f);
    }
    closedir(d);
  }
  return logs;
}

// What went wrong with a run that ended, or "".
std::string floodcheck(const floodrun &run, const floodfixture &fx) {
  const struct termios &before = run.before;
  std::string logs = floodsanitizerlogs(fx);
  if (!logs.empty()) return "sanitizer report:\n" + logs.substr(0, 8000);
  for (const char *word : {"Sanitizer", "runtime error:"})
    if (run.output.find(word) != std::string::npos) return std::string("terminal shows ") + word;
  if (WIFSIGNALED(run.status)) return "killed by signal " + std::to_string(WTERMSIG(run.status));
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(run.status));
  struct termios after;
  if (tcgetattr(run.slave, &after) != 0 || after.c_iflag != before.c_iflag ||
      after.c_oflag != before.c_oflag || after.c_cflag != before.c_cflag ||
      after.c_lflag != before.c_lflag || memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) != 0)
    return "terminal settings not restored";
  if (fcntl(run.slave, F_GETFL) != run.flagsbefore) return "terminal file flags not restored";
  if (floodmodeleftset(run.output, "1049")) return "alternate screen left on";
  if (floodmodeleftset(run.output, "1000") || floodmodeleftset(run.output, "1003"))
    return "mouse reports left on";
  return "";
}

// What a run did, for the report.
struct floodreport {
  std::string kept;  // the fixture, kept after a failure
  int sent;          // pieces of input zolt took before it left or was asked to
  size_t shown;      // bytes it wrote to the terminal
};

// One run: zolt on a fresh fixture with one seed's input. Returns "" when
// all went well, else what went wrong (the fixture is then kept).
std::string floodonce(const char *zolt, uint64_t seed, floodreport *report) {
  floodrng r = {seed};
  floodfixture fx;
  if (!floodmakefixture(&fx)) return "cannot make the fixture";
  if (geteuid() == 0) nftw(fx.top.c_str(), floodchownone, 16, FTW_PHYS);
  uint64_t outside = floodhashtree(fx.sentinel, 14695981039346656037ull);
  floodrun run;
  if (!floodstart(zolt, fx, &run, r)) return "cannot start zolt";
  std::string failure = floodwaitscreen(&run) ? "" : "no first screen";
  if (!failure.empty() && run.exited) failure += ", wait status " + std::to_string(run.status);
  if (failure.empty()) failure = floodinput(&run, r);
  std::string left = floodleave(&run);
  if (failure.empty()) failure = left;
  if (failure.empty()) failure = floodcheck(run, fx);
  if (failure.empty() && floodhashtree(fx.sentinel, 14695981039346656037ull) != outside)
    failure = "a file outside the drive changed";
  close(run.master);
  close(run.slave);
  report->sent = run.sent;
  report->shown = run.output.size();
  if (failure.empty()) {
    floodremovefixture(fx);
  } else {
    report->kept = fx.top;
    floodwrite(fx.top + "/terminal.out", run.output);
  }
  return failure;
}

uint64_t floodnewseed() {
  uint64_t seed = 0;
  int fd = open("/dev/urandom", O_RDONLY);
  if (fd < 0 || read(fd, &seed, sizeof seed) != (ssize_t)sizeof seed)
    seed = (uint64_t)floodclock::now().time_since_epoch().count();
  if (fd >= 0) close(fd);
  return seed;
}

// Runs one seed and reports it (every run with ZOLT_FLOOD_VERBOSE set);
// false when it failed.
bool floodseed(const char *zolt, uint64_t seed) {
  floodreport report = {};
  std::string failure = floodonce(zolt, seed, &report);
  if (getenv("ZOLT_FLOOD_VERBOSE"))
    printf("keyflood: seed %llu: %d of %d pieces taken, %zu bytes shown\n",
           (unsigned long long)seed, report.sent, CHUNKS, report.shown);
  if (!failure.empty())
    printf("keyflood: seed %llu FAILED: %s\n  fixture kept in %s; replay with "
           "ZOLT_FLOOD_SEED=%llu\n",
           (unsigned long long)seed, failure.c_str(), report.kept.c_str(),
           (unsigned long long)seed);
  fflush(stdout);
  return failure.empty();
}

}  // namespace

int main(int argc, char **argv) {
  char zolt[PATH_MAX];  // absolute: zolt starts in the fixture's drive
  if (!realpath(argc > 1 ? argv[1] : ZOLT_BINARY, zolt)) {
    perror("keyflood: zolt");
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  if (const char *replay = getenv("ZOLT_FLOOD_SEED")) {
    uint64_t seed = strtoull(replay, nullptr, 10);
    printf("keyflood: replaying seed %llu\n", (unsigned long long)seed);
    bool ok = floodseed(zolt, seed);
    printf("keyflood: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
  }
  const char *secs = getenv("ZOLT_FLOOD_SECONDS");
  int seconds = secs && *secs ? atoi(secs) : 20;
  bool ok = true;
  int runs = 0;
  for (uint64_t seed : regressionseeds) ok = floodseed(zolt, seed) && ok, runs++;
  uint64_t seed = floodnewseed();
  printf("keyflood: seed %llu, %d s, %s\n", (unsigned long long)seed, seconds, zolt);
  fflush(stdout);
  auto until = floodclock::now() + std::chrono::seconds(seconds);
  for (; ok && floodclock::now() < until; seed++, runs++) ok = floodseed(zolt, seed);
  printf("keyflood: %s, %d runs\n", ok ? "ok" : "FAILED", runs);
  return ok ? 0 : 1;
}
