// A seeded flood of keys and mouse reports through the real zolt on a
// pseudo-terminal. Each run starts zolt on a fresh fixture drive, sends it
// random input (keys in every form a terminal sends them, malformed and
// partial sequences, mouse reports on and beside the screen, pastes,
// resizes), then asks it to leave, or on some seeds ends it with a signal
// (TERM, HUP or INT; on some of those after leaving its output unread
// until its writes block, so that the signal cuts a frame short). A run
// fails when zolt crashed or a sanitizer spoke, stopped answering, changed
// anything outside its drive (the drive's parent directory, its siblings,
// what links from inside lead to), or left the terminal changed: its
// settings, its file flags, or any mode zolt's output set and did not
// reset.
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
#include <map>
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
  std::string top;    // all a run makes, kept after a failure: the world, logs, printer output
  std::string world;  // the drive's parent: nothing in it may change but inside the drive
  std::string drive;  // drive C:
  std::string san;    // sanitizer logs
};

// The terminal modes zolt's output leaves changed, followed as the output
// arrives (a sequence may be split between reads): DEC private modes
// (CSI ? n h / l, and xterm's save s and restore r), ANSI modes (CSI n h / l),
// the cursor shape (CSI n SP q), kitty keyboard flags pushed and popped
// (CSI > n u, CSI < n u) or set in place (CSI = n u), the scroll region,
// character sets (ESC ( c, SO / SI), the keypad (ESC = / ESC >) and SGR
// attributes. An ESC inside a sequence breaks it off, as terminals take it.
struct floodmodes {
  std::string carry;         // an unfinished sequence at the end of the output so far
  std::map<int, char> priv;  // a private mode's last change: 'h', 'l', or 'r' restored
  std::map<int, int> saved;  // a private mode's saves not yet restored
  std::map<int, char> ansi;  // an ANSI mode's last change
  int cursorshape = 0;       // the last DECSCUSR, 0 the terminal's own
  int kittydepth = 0;        // kitty flags pushed and not yet popped
  bool kittyset = false;     // kitty flags changed in place
  bool region = false;       // a scroll region narrower than the screen
  char g0 = 'B', g1 = 'B';   // the character sets designated
  bool shifted = false;      // SO: G1 in use
  bool appkeypad = false;    // the application keypad
  bool sgr = false;          // attributes other than the default
  std::string fault;         // a change that no reset can undo
};

struct floodrun {
  pid_t pid = -1;
  int master = -1, slave = -1;  // the pty; the harness keeps the slave to read its settings
  int status = 0;
  bool exited = false;
  std::string output;     // what zolt wrote to the terminal (the first MAXOUTPUT bytes)
  floodmodes modes;       // the modes all it wrote leaves changed
  int sent = 0;           // pieces of input sent
  int signalled = 0;      // the signal sent to end it, 0 none
  int choked = 0;         // pieces of input sent with its output left unread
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

// Makes the fixture: in the world directory, a drive with files,
// directories and links (inside it, and out to its siblings), and beside
// it a sentinel directory the links lead to, a file and a directory no
// link names, a home, and a PATH holding only true.
bool floodmakefixture(floodfixture *fx) {
  char tmpl[] = "/tmp/zoltfloodXXXXXX";
  if (!mkdtemp(tmpl)) return false;
  fx->top = tmpl;
  fx->world = fx->top + "/world";
  fx->drive = fx->world + "/drive";
  fx->san = fx->top + "/san";
  const std::string sentinel = fx->world + "/sentinel";
  for (const char *d :
       {"/world", "/world/drive", "/world/drive/src", "/world/drive/src/deep",
        "/world/drive/src/deep/more", "/world/drive/empty", "/world/drive/docs", "/world/sentinel",
        "/world/sentinel/inner", "/world/other", "/world/home", "/world/bin", "/san"})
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
  floodwrite(sentinel + "/secret.txt", "outside the drive\n");
  floodwrite(sentinel + "/inner/data.bin", std::string(5000, 's'));
  floodwrite(fx->world + "/sibling.txt", "beside the drive\n");
  floodwrite(fx->world + "/other/notes.txt", "in a sibling directory\n");
  bool ok = symlink(sentinel.c_str(), (fx->drive + "/outdir").c_str()) == 0 &&
            symlink("../../sentinel", (fx->drive + "/src/outrel").c_str()) == 0 &&
            symlink("../sentinel/secret.txt", (fx->drive + "/outfile.txt").c_str()) == 0 &&
            symlink("../secret.txt", (sentinel + "/inner/back").c_str()) == 0 &&
            symlink("src", (fx->drive + "/inlink").c_str()) == 0 &&
            symlink("/bin/true", (fx->world + "/bin/true").c_str()) == 0;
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

// What is outside the drive: for each path under the world directory
// (the world itself included, the drive's contents not), its type and
// mode, size, modification time, and its contents' digest or its link's
// target. The drive itself counts by its type and mode alone: its size
// and times follow what happens inside it.
using floodsnapshot = std::map<std::string, std::string>;

// FNV-1a of a file's contents, as hex.
std::string flooddigest(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return "unreadable";
  uint64_t h = 14695981039346656037ull;
  unsigned char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0)
    for (size_t i = 0; i < got; i++) h = (h ^ buf[i]) * 0x100000001B3ull;
  fclose(f);
  char hex[24];
  snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
  return hex;
}

void floodsnap(const std::string &path, const std::string &drive, floodsnapshot *snap) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  char meta[160];
  if (path == drive)
    snprintf(meta, sizeof meta, "mode %o", st.st_mode);
  else
    snprintf(meta, sizeof meta, "mode %o, size %lld, mtime %lld.%09ld", st.st_mode,
             (long long)st.st_size, (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  std::string &what = (*snap)[path] = meta;
  char target[4096];
  ssize_t len = S_ISLNK(st.st_mode) ? readlink(path.c_str(), target, sizeof target) : -1;
  if (len > 0) what += ", to " + std::string(target, len);
  if (S_ISREG(st.st_mode)) what += ", contents " + flooddigest(path);
  if (!S_ISDIR(st.st_mode) || path == drive) return;
  if (DIR *d = opendir(path.c_str())) {
    while (struct dirent *e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
        floodsnap(path + "/" + e->d_name, drive, snap);
    closedir(d);
  }
}

floodsnapshot floodoutside(const floodfixture &fx) {
  floodsnapshot snap;
  floodsnap(fx.world, fx.drive, &snap);
  return snap;
}

// The first difference between two snapshots, or "".
std::string floodsnapdiff(const floodsnapshot &before, const floodsnapshot &after) {
  for (const auto &[path, was] : before) {
    auto now = after.find(path);
    if (now == after.end()) return path + " vanished (was " + was + ")";
    if (now->second != was) return path + " changed: was " + was + ", now " + now->second;
  }
  for (const auto &[path, now] : after)
    if (!before.count(path)) return path + " appeared (" + now + ")";
  return "";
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
      "HOME=" + fx.world + "/home",
      "PATH=" + fx.world + "/bin",
      "SHELL=/bin/true",
      "COMSPEC=" + fx.world + "/bin/true",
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
  std::string arg0 = zolt;  // exec's arguments are writable strings
  char *argv[] = {arg0.data(), nullptr};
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

// The terminal's modes.

// The numbers of a parameter string ("" gives none; an empty field is 0).
std::vector<int> floodparams(const std::string &p) {
  std::vector<int> out;
  size_t at = 0;
  while (at < p.size()) {
    size_t end = p.find(';', at);
    if (end == std::string::npos) end = p.size();
    out.push_back(atoi(p.substr(at, end - at).c_str()));
    at = end + 1;
  }
  return out;
}

// A private mode sequence: h set, l reset, s save (a second save before a
// restore loses the user's value), r restore (once more is harmless).
void floodprivate(floodmodes *m, const std::string &params, char fin) {
  for (int n : floodparams(params)) {
    if (fin == 's' && m->saved[n] > 0 && m->fault.empty())
      m->fault = "private mode " + std::to_string(n) + " saved again before it was restored";
    if (fin == 's') m->saved[n]++;
    if (fin == 'r' && m->saved[n] > 0) m->saved[n]--;
    if (fin != 's') m->priv[n] = fin;
  }
}

// A complete CSI sequence: prefix, parameters, intermediates, final byte.
void floodcsi(floodmodes *m, const std::string &seq) {
  size_t i = 2;
  char prefix = seq.size() > 2 && strchr("<=>?", seq[2]) ? seq[i++] : 0;
  size_t pend = i;
  while (pend < seq.size() && seq[pend] >= 0x30 && seq[pend] <= 0x3F) pend++;
  std::string params = seq.substr(i, pend - i), inter = seq.substr(pend, seq.size() - 1 - pend);
  char fin = seq.back();
  std::vector<int> nums = floodparams(params);
  int first = nums.empty() ? 0 : nums[0];
  if (prefix == '?' && inter.empty() && strchr("hlsr", fin)) floodprivate(m, params, fin);
  if (!prefix && inter.empty() && (fin == 'h' || fin == 'l'))
    for (int n : nums) m->ansi[n] = fin;
  if (!prefix && inter == " " && fin == 'q') m->cursorshape = first;
  if (prefix == '>' && fin == 'u') m->kittydepth++;
  if (prefix == '<' && fin == 'u') m->kittydepth -= first > 0 ? first : 1;
  if (prefix == '<' && fin == 'u' && m->kittydepth < 0 && m->fault.empty())
    m->fault = "kitty keyboard flags popped that were not pushed";
  if (prefix == '=' && fin == 'u') m->kittyset = true;
  if (!prefix && inter.empty() && fin == 'r') m->region = !params.empty();
  if (!prefix && inter.empty() && fin == 'm') {
    m->sgr = false;
    for (size_t k = 0; k < nums.size(); k++) {
      m->sgr = nums[k] != 0;  // 0 resets all; what follows sets again
      if (nums[k] == 38 || nums[k] == 48) k += k + 1 < nums.size() && nums[k + 1] == 2 ? 4 : 2;
    }
  }
}

// The length of the sequence at s[at] (an ESC), 0 when s ends inside it.
size_t floodseqlen(const std::string &s, size_t at) {
  if (at + 1 >= s.size()) return 0;
  char c = s[at + 1];
  if (c == '[') {
    size_t i = at + 2;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) i++;
    if (i == s.size()) return 0;
    return s[i] >= 0x40 && s[i] <= 0x7E ? i + 1 - at : i - at;  // broken off before s[i]
  }
  if (c == ']' || c == 'P') {
    for (size_t i = at + 2; i < s.size(); i++) {
      if (s[i] == '\x07') return i + 1 - at;
      if (s[i] == '\x1b') return i + 1 < s.size() ? (s[i + 1] == '\\' ? i + 2 : i) - at : 0;
    }
    return 0;
  }
  if (strchr("()*+", c)) {  // a designation; an ESC in place of its character breaks it off
    if (at + 2 >= s.size()) return 0;
    return s[at + 2] == '\x1b' ? 2 : 3;
  }
  return c == '\x1b' ? 1 : 2;  // ESC ESC: the second begins again
}

// Takes the next bytes zolt wrote.
void floodmodesfeed(floodmodes *m, const char *bytes, size_t n) {
  std::string s = m->carry + std::string(bytes, n);
  m->carry.clear();
  for (size_t at = 0; at < s.size();) {
    if (s[at] == '\x0e' || s[at] == '\x0f') m->shifted = s[at] == '\x0e';
    if (s[at] != '\x1b') {
      at++;
      continue;
    }
    size_t len = floodseqlen(s, at);
    if (len == 0) {
      m->carry = s.substr(at);
      return;
    }
    std::string seq = s.substr(at, len);
    at += len;
    if (seq[1] == '[' && seq.back() >= 0x40 && seq.back() <= 0x7E && seq.size() > 2)
      floodcsi(m, seq);
    if (seq[1] == '(' && seq.size() == 3) m->g0 = seq[2];
    if (seq[1] == ')' && seq.size() == 3) m->g1 = seq[2];
    if (seq == "\x1b=" || seq == "\x1b>") m->appkeypad = seq[1] == '=';
  }
}

// The modes the output left changed, or "".
std::string floodmodesleft(const floodmodes &m) {
  std::string left = m.fault;
  auto add = [&left](const std::string &what) { left += (left.empty() ? "" : ", ") + what; };
  for (const auto &[n, last] : m.priv) {
    bool defaulton = n == 7 || n == 25;  // wrapping and a visible cursor
    if (last == (defaulton ? 'l' : 'h')) add("private mode " + std::to_string(n) + last);
  }
  for (const auto &[n, count] : m.saved)
    if (count > 0) add("private mode " + std::to_string(n) + " saved, never restored");
  for (const auto &[n, last] : m.ansi)
    if (last == 'h') add("ANSI mode " + std::to_string(n) + "h");
  if (m.cursorshape != 0) add("cursor shape " + std::to_string(m.cursorshape));
  if (m.kittydepth > 0) add("kitty keyboard flags pushed, never popped");
  if (m.kittyset) add("kitty keyboard flags set in place");
  if (m.region) add("a scroll region");
  if (m.g0 != 'B' || m.g1 != 'B' || m.shifted) add("a character set other than ASCII");
  if (m.appkeypad) add("the application keypad");
  if (m.sgr) add("SGR attributes");
  return left;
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
    floodmodesfeed(&run->modes, buf, n);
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

// How a seed's run ends: by asking zolt to leave, or by a signal, sent
// either while its output is read or once its output has filled the
// terminal, so that the signal cuts a frame short. Chosen apart from the
// input's stream, so that a seed's input stays the same whatever endings
// are offered.
struct floodending {
  int sig;     // 0: asked to leave
  bool choke;  // the output is left unread before the signal
};

floodending floodendingof(uint64_t seed) {
  static const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  floodrng r = {seed ^ 0x6A09E667F3BCC908ull};
  if (r.below(3) != 0) return {0, false};
  int sig = signals[r.below(3)];
  return {sig, r.below(2) == 0};
}

// Whether zolt is stuck writing to the terminal: input waits for it,
// yet it sleeps (twice, a little apart: not merely on its way to read).
bool floodstuck(floodrun *run) {
  for (int look = 0; look < 2; look++) {
    if (look) poll(nullptr, 0, 50);
    int waiting = 0;
    char path[64], stat[512] = "";
    snprintf(path, sizeof path, "/proc/%d/stat", (int)run->pid);
    FILE *f = fopen(path, "r");
    bool got = f && fgets(stat, sizeof stat, f);
    if (f) fclose(f);
    const char *close = got ? strrchr(stat, ')') : nullptr;
    if (ioctl(run->slave, FIONREAD, &waiting) != 0 || waiting == 0 || !close ||
        strncmp(close, ") S", 3) != 0)
      return false;
  }
  return true;
}

// Sends more input, and resizes that repaint the whole screen, without
// reading what zolt writes, until its writes to the terminal block part
// of the way through a frame, or after a few hundred pieces. Input goes
// only to a raw terminal, as in floodsend.
void floodchoke(floodrun *run, floodrng &r) {
  static const int sizes[][2] = {{80, 25}, {132, 43}};
  struct termios now;
  for (int i = 0; i < 400 && floodalive(run) && !floodstuck(run); i++) {
    if (tcgetattr(run->slave, &now) != 0 || (now.c_lflag & (ICANON | ISIG))) return;
    if (i % 4 == 0) floodsetsize(*run, sizes[i / 4 % 2][0], sizes[i / 4 % 2][1]);
    std::string bytes = floodchunk(r);
    struct pollfd fd = {run->master, POLLOUT, 0};
    if (poll(&fd, 1, 100) > 0 && write(run->master, bytes.data(), bytes.size()) > 0) run->choked++;
  }
}

// Ends zolt by sig, in the middle of whatever it does with the flood.
// SIGINT is ignored while a child program has the terminal, so the signal
// is sent again until zolt has ended.
std::string floodkill(floodrun *run, int sig) {
  auto until = floodclock::now() + std::chrono::seconds(LEAVE_S);
  while (floodalive(run)) {
    if (floodclock::now() > until) {
      kill(-run->pid, SIGKILL);
      kill(run->pid, SIGKILL);
      waitpid(run->pid, &run->status, 0);
      run->exited = true;
      return "did not end on signal " + std::to_string(sig) + " (hang)";
    }
    kill(run->pid, sig);
    run->signalled = sig;
    for (int i = 0; i < 20 && floodalive(run); i++) floodread(run, 10);
  }
  floodread(run, 0);
  return "";
}

// Checks.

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
  bool sent = WIFSIGNALED(run.status) && WTERMSIG(run.status) == run.signalled;
  if (WIFSIGNALED(run.status) && !sent)
    return "killed by signal " + std::to_string(WTERMSIG(run.status));
  if (!sent && (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0))
    return "exit status " + std::to_string(WEXITSTATUS(run.status));
  struct termios after;
  if (tcgetattr(run.slave, &after) != 0 || after.c_iflag != before.c_iflag ||
      after.c_oflag != before.c_oflag || after.c_cflag != before.c_cflag ||
      after.c_lflag != before.c_lflag || memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) != 0)
    return "terminal settings not restored";
  if (fcntl(run.slave, F_GETFL) != run.flagsbefore) return "terminal file flags not restored";
  std::string left = floodmodesleft(run.modes);
  if (!left.empty()) return "terminal modes left changed: " + left;
  return "";
}

// What a run did, for the report.
struct floodreport {
  std::string kept;  // the fixture, kept after a failure
  int sent;          // pieces of input zolt took before it left or was asked to
  size_t shown;      // bytes it wrote to the terminal
  int signalled;     // the signal that ended it, 0 none
  int choked;        // pieces sent before it with the output unread
};

// One run: zolt on a fresh fixture with one seed's input. Returns "" when
// all went well, else what went wrong (the fixture is then kept).
std::string floodonce(const char *zolt, uint64_t seed, floodreport *report) {
  floodrng r = {seed};
  floodfixture fx;
  if (!floodmakefixture(&fx)) return "cannot make the fixture";
  if (geteuid() == 0) nftw(fx.top.c_str(), floodchownone, 16, FTW_PHYS);
  floodsnapshot outside = floodoutside(fx);
  floodrun run;
  if (!floodstart(zolt, fx, &run, r)) return "cannot start zolt";
  std::string failure = floodwaitscreen(&run) ? "" : "no first screen";
  if (!failure.empty() && run.exited) failure += ", wait status " + std::to_string(run.status);
  if (failure.empty()) failure = floodinput(&run, r);
  floodending ending = floodendingof(seed);
  if (ending.choke) floodchoke(&run, r);
  std::string left = ending.sig ? floodkill(&run, ending.sig) : floodleave(&run);
  if (failure.empty()) failure = left;
  if (failure.empty()) failure = floodcheck(run, fx);
  if (failure.empty()) {
    std::string changed = floodsnapdiff(outside, floodoutside(fx));
    if (!changed.empty()) failure = "outside the drive, " + changed;
  }
  close(run.master);
  close(run.slave);
  report->sent = run.sent;
  report->shown = run.output.size();
  report->signalled = run.signalled;
  report->choked = run.choked;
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
    printf("keyflood: seed %llu: %d of %d pieces taken, %zu bytes shown, %s (%d more unread)\n",
           (unsigned long long)seed, report.sent, CHUNKS, report.shown,
           report.signalled ? strsignal(report.signalled) : "left", report.choked);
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
