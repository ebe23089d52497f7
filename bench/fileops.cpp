// The file operations beside their coreutils commands: zolt's copy, move
// and zap against cp, mv and rm -rf on the same files:
//   copy one file of 1 GiB              cp --reflink=auto
//   copy 500 tagged files of 64 KiB     cp
//   move 500 files within a drive       mv
//   move 500 files to another drive     mv (D: maps another directory of
//     letter on the same file system        the same host file system)
//   zap a tree of 10,000 files          rm -rf
// Three figures per operation, each in milliseconds:
// - zolt as a user sees it: the program started on an 80 x 25 pseudo-
//   terminal (its output read into a terminal emulator, libvterm), its
//   keys sent as the terminal sends them once the screen shows what they
//   act on, from the start of the process until the work is on disk and
//   zolt idle (the end of its last busy moment: output, more than a fifth
//   of a 5 ms sample on the CPU or a wait on the disk, before 300 ms of
//   quiet);
// - the command: its whole process, from its start until it ended;
// - zolt in-process: the real program on the scripted front end, from the
//   key that sets the operation going (Enter on the destination, the last
//   Y of the zap) until it waits for a key again; start-up, keys and
//   screen output not timed. Shows what the operation itself costs.
// Each round runs every operation, the three in an order rotated each
// round (and the operations too), each after a reset that is not timed and
// a sync, so no run pays for the write-back of another. Prints, per
// operation, the median and the spread (min-max) of each and the ratio of
// zolt's whole run to the command.
// Usage: bench_fileops /path/to/zolt [RUNS [FOLDER [WORD]]] (7 runs,
// /var/tmp/zoltfileops; WORD: only the operations whose names hold it,
// e.g. copy or zap); needs about 3.2 GiB free there (less where blocks are
// shared).
#include "console/keys.h"
#include "top/zolt.h"
#include "support/program.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ptysession.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

constexpr int FILES = 500;          // files of the copy and the moves
constexpr int FILESIZE = 64 << 10;  // bytes in each
constexpr int TREEDIRS = 100;       // directories of the zapped tree ...
constexpr int TREEFILES = 100;      // ... and files in each
constexpr int BIGMIB = 1024;        // MiB of the large file

std::string base;    // the folder everything is made in
std::string config;  // the folder of zolt.cnf and the tree cache (ZOLTDIR)
std::string binary;  // the zolt run on a pseudo-terminal

double msince(clk::time_point t) {
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

// One operation: its reset before every run, zolt's run and the
// command's, each returning milliseconds.
struct operation {
  const char *name;
  std::string command;  // what the other column is
  std::function<void()> reset;
  std::function<double()> zolt, peer;  // zolt in-process, the command
  std::function<bool()> done;          // the work is there
  std::function<double()> whole;       // zolt on a pseudo-terminal
  std::vector<double> ztimes = {}, ptimes = {}, wtimes = {};
};

// zolt on a pseudo-terminal of 80 x 25 whose output feeds a terminal
// emulator, started in dir with env added to the environment.
struct session : ptysession {
  session(const std::string &dir, const std::vector<std::string> &env)
      : ptysession({binary}, dir, withterm(env)) {}

  static std::vector<std::string> withterm(std::vector<std::string> env) {
    env.insert(env.begin(), "TERM=xterm-256color");
    return env;
  }

  // Waits until the screen shows want (20 s at most).
  void waitfor(const char *want) {
    auto t = clk::now();
    while (!shows(want))
      if (pump(5) == 0 && clk::now() - t > std::chrono::seconds(20)) {
        fprintf(stderr, "zolt never showed \"%s\"\n", want);
        return;
      }
  }

  // Whether the process waits in the kernel (state D: on the disk, or held
  // back while the page cache writes back): busy, though off the CPU.
  bool waiting() {
    char s[512] = "";
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return false;
    size_t n = fread(s, 1, sizeof s - 1, f);
    fclose(f);
    s[n] = 0;
    const char *close = strrchr(s, ')');
    return close && close[1] == ' ' && close[2] == 'D';
  }

  // Waits until done() holds and zolt is idle: neither output nor more
  // than a fifth of a 5 ms sample on the CPU nor a wait in the kernel for
  // 300 ms. Returns the
  // milliseconds from start to the later of the work's being there and the
  // end of zolt's last busy sample.
  double finish(clk::time_point start, const std::function<bool()> &done) {
    long long last = cpuns();
    auto prev = clk::now(), busy = prev, there = clk::time_point::max();
    while (there == clk::time_point::max() ||
           clk::now() - std::max(busy, there) < std::chrono::milliseconds(300)) {
      bool out = pump(5) > 0;
      auto now = clk::now();
      long long cpu = cpuns();
      long long dt = std::chrono::duration_cast<std::chrono::nanoseconds>(now - prev).count();
      if (out || cpu - last > dt / 5 || waiting()) busy = now;
      if (there == clk::time_point::max() && done()) there = now;
      last = cpu;
      prev = now;
      if (now - start > std::chrono::minutes(5)) {
        fprintf(stderr, "zolt did not finish the work\n");
        there = now;
        break;
      }
    }
    return std::chrono::duration<double, std::milli>(std::max(busy, there) - start).count();
  }
};

// Starts zolt with C: (and D:, when given) over host directories.
void startzolt(const std::string &c, const std::string &d = "") {
  static std::vector<std::string> env;
  static std::vector<char *> envp;
  env = {"PATH=/usr/bin:/bin", "ZOLTDIR=" + config};
  envp.clear();
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto &e : fs::directory_iterator(config))
    if (e.path().extension() == ".zlt") fs::remove(e.path());  // every run scans anew
  pcconfig cfg;
  cfg.startdir = c;
  cfg.drives = d.empty() ? "" : "D=" + d;
  cfg.hostenv = envp.data();
  scriptstart(cfg, [] {
    freshstate();
    static char name[] = "zolt";
    char *argv[] = {name, nullptr};
    return zoltmain(1, argv);
  });
}

// The destination typed over the one offered, without the Enter.
void typeonly(const char *dest) {
  for (int i = 0; i < 80; i++) scriptkey(KEYBACKSPACE);
  scriptkey(KEYHOME);
  for (int i = 0; i < 80; i++) scriptkey(KEYDEL);
  scripttype(dest);
}

// Presses the last key of an operation after a sync; its milliseconds.
double timedkeys(const std::vector<int> &keys) {
  sync();
  auto t = clk::now();
  for (int k : keys) scriptkey(k);
  double ms = msince(t);
  if (!scriptrunning()) fprintf(stderr, "zolt ended during the run\n");
  scriptstop();
  return ms;
}

// Copies or moves what command asks in zolt: the file under the cursor or
// every file (tagged), to dest.
double zoltcopymove(const std::string &c, const std::string &d, int command, bool tagged,
                    const char *dest) {
  startzolt(c, d);
  if (!tagged) cursorto("BIG.DAT");
  if (tagged) {
    scriptkey(KEYF5);
    scriptkey('t');
  }
  scriptkey(command);
  typeonly(dest);
  return timedkeys({KEYENTER});
}

// The environment of zolt on a pseudo-terminal, D: over d when given; its
// tree cache goes, so every run scans anew.
std::vector<std::string> zoltenv(const std::string &d) {
  for (auto &e : fs::directory_iterator(config))
    if (e.path().extension() == ".zlt") fs::remove(e.path());
  std::vector<std::string> env = {"ZOLTDIR=" + config, "HOME=" + config};
  if (!d.empty()) env.push_back("ZOLT_DRIVES=D=" + d);
  return env;
}

// Copies or moves in zolt on a pseudo-terminal: the file
// under the cursor or every file (tagged), to dest, once the screen shows
// ready. Its milliseconds from the start until done() and zolt idle.
double wholecopymove(const std::string &c, const std::string &d, const char *ready, char command,
                     bool tagged, const char *dest, const std::function<bool()> &done) {
  std::vector<std::string> env = zoltenv(d);
  sync();
  auto t = clk::now();
  session s(c, env);
  s.waitfor(ready);
  if (tagged) {
    s.key((VTermKey)VTERM_KEY_FUNCTION(5));  // every file tagged, then tag mode
    s.send("t");
  }
  s.send(std::string(1, command));
  s.waitfor("where?");
  for (int i = 0; i < 80; i++) s.key(VTERM_KEY_BACKSPACE);
  s.key(VTERM_KEY_HOME);
  for (int i = 0; i < 80; i++) s.key(VTERM_KEY_DEL);
  s.send(dest);
  s.key(VTERM_KEY_ENTER);
  return s.finish(t, done);
}

// Zaps \TREE in zolt on a pseudo-terminal, both questions answered as they
// come; its milliseconds from the start until the tree is gone and zolt idle.
double wholezap(const std::string &c, const std::string &tree) {
  std::vector<std::string> env = zoltenv("");
  sync();
  auto t = clk::now();
  session s(c, env);
  s.waitfor("TREE");
  s.key(VTERM_KEY_LEFT);
  s.key(VTERM_KEY_HOME);
  s.key(VTERM_KEY_HOME);
  s.key(VTERM_KEY_DOWN);
  s.send("d");
  s.waitfor("is not empty!");
  s.send("y");
  s.waitfor("absolutely sure");
  s.send("y");
  return s.finish(t, [&] { return !fs::exists(tree); });
}

// Runs a command after a sync; its milliseconds, start included.
double timedcommand(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  sync();
  auto t = clk::now();
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || status != 0)
    fprintf(stderr, "%s failed\n", argv[0]);
  return msince(t);
}

int count(const std::string &dir) {
  int n = 0;
  for (auto &e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// Times a command given every file of a 500-file folder and then dest
// ("cp FILES... DEST/").
double timedonfiles(const char *command, const std::string &dir, const std::string &dest) {
  std::vector<std::string> args = {command};
  for (int i = 0; i < FILES; i++) args.push_back(dir + "/f" + std::to_string(i) + ".dat");
  args.push_back(dest);
  return timedcommand(args);
}

// Makes the files of a 500-file folder, or brings them back from where a
// move left them.
void files500(const std::string &dir, const std::vector<std::string> &movedto = {}) {
  static std::string chunk;
  if (chunk.empty()) {
    chunk.resize(FILESIZE);
    for (size_t i = 0; i < chunk.size(); i++) chunk[i] = (char)(i * 2654435761u >> 24);
  }
  fs::create_directories(dir);
  for (int i = 0; i < FILES; i++) {
    std::string name = "/f" + std::to_string(i) + ".dat";
    bool back = false;
    for (auto &from : movedto)
      if (!back && fs::exists(from + name)) back = (fs::rename(from + name, dir + name), true);
    if (!back && !fs::exists(dir + name))
      std::ofstream(dir + name, std::ios::binary).write(chunk.data(), FILESIZE);
  }
}

void emptydir(const std::string &dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void makebig(const std::string &path) {
  if (fs::exists(path) && fs::file_size(path) == (uintmax_t)BIGMIB << 20) return;
  fs::create_directories(fs::path(path).parent_path());
  std::string chunk(1 << 20, 0);
  for (size_t i = 0; i < chunk.size(); i++) chunk[i] = (char)(i * 2654435761u >> 24);
  std::ofstream big(path, std::ios::binary);
  for (int i = 0; i < BIGMIB; i++) {
    chunk[0] = (char)i;  // no two MiB alike
    big.write(chunk.data(), (std::streamsize)chunk.size());
  }
}

void maketree(const std::string &dir) {
  fs::remove_all(dir);
  std::string kib(1024, 'z');
  for (int d = 0; d < TREEDIRS; d++) {
    std::string sub = dir + "/d" + std::to_string(d);
    fs::create_directories(sub);
    for (int f = 0; f < TREEFILES; f++)
      std::ofstream(sub + "/f" + std::to_string(f) + ".txt", std::ios::binary) << kib;
  }
}

std::vector<operation> operations() {
  std::vector<operation> ops;
  std::string one = base + "/one", many = base + "/many", same = base + "/same",
              drives = base + "/drives", zap = base + "/zap";
  auto bigthere = [=] {
    std::error_code e;
    return fs::file_size(one + "/sub/big.dat", e) == (uintmax_t)BIGMIB << 20;
  };
  ops.push_back(
      {"copy 1 GiB file", "cp --reflink=auto",
       [=] {
         makebig(one + "/big.dat");
         emptydir(one + "/sub");
         emptydir(one + "/cpdest");
       },
       [=] { return zoltcopymove(one, "", 'c', false, "sub"); },
       [=] {
         return timedcommand({"cp", "--reflink=auto", one + "/big.dat", one + "/cpdest/"});
       },
       bigthere,
       [=] { return wholecopymove(one, "", "BIG      DAT", 'c', false, "sub", bigthere); }});
  // 500 files and the subdirectory: the list read whole
  const char *listed501 = "Files:     501", *listed500 = "Files:     500";
  auto copied = [=] { return count(many + "/files/sub") == FILES; };
  ops.push_back(
      {"copy 500 x 64 KiB", "cp",
       [=] {
         files500(many + "/files");
         emptydir(many + "/files/sub");
         emptydir(many + "/cpdest");
       },
       [=] { return zoltcopymove(many + "/files", "", 'c', true, "sub"); },
       [=] { return timedonfiles("cp", many + "/files", many + "/cpdest/"); }, copied,
       [=] { return wholecopymove(many + "/files", "", listed501, 'c', true, "sub", copied); }});
  auto moved = [=] { return count(same + "/files/sub") == FILES; };
  ops.push_back(
      {"move 500, one drive", "mv",
       [=] {
         fs::create_directories(same + "/files/sub");
         files500(same + "/files", {same + "/files/sub"});
       },
       [=] { return zoltcopymove(same + "/files", "", 'm', true, "sub"); },
       [=] { return timedonfiles("mv", same + "/files", same + "/files/sub/"); }, moved,
       [=] { return wholecopymove(same + "/files", "", listed501, 'm', true, "sub", moved); }});
  auto onD = [=] { return count(drives + "/d") == FILES; };
  ops.push_back({"move 500, to D:", "mv",
                 [=] {
                   fs::create_directories(drives + "/d");
                   files500(drives + "/c", {drives + "/d"});
                 },
                 [=] { return zoltcopymove(drives + "/c", drives + "/d", 'm', true, "D:\\"); },
                 [=] { return timedonfiles("mv", drives + "/c", drives + "/d/"); }, onD,
                 [=] {
                   return wholecopymove(drives + "/c", drives + "/d", listed500, 'm', true, "D:\\",
                                        onD);
                 }});
  ops.push_back({"zap 10,000 files", "rm -rf", [=] { maketree(zap + "/tree"); },
                 [=] {
                   startzolt(zap);
                   treeto("\\TREE");
                   return timedkeys({'d', 'y', 'y'});
                 },
                 [=] {
                   return timedcommand({"rm", "-rf", zap + "/tree"});
                 },
                 [=] { return !fs::exists(zap + "/tree"); },
                 [=] { return wholezap(zap, zap + "/tree"); }});
  return ops;
}

void spread(const std::vector<double> &v, double *median, double *low, double *high) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  *median = s[s.size() / 2];
  *low = s.front();
  *high = s.back();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argv[1][0] != '/') {
    fprintf(stderr, "usage: bench_fileops /path/to/zolt [RUNS [FOLDER [WORD]]]\n");
    return 2;
  }
  binary = argv[1];
  int runs = argc > 2 ? atoi(argv[2]) : 7;
  base = argc > 3 ? argv[3] : "/var/tmp/zoltfileops";
  config = base + "/config";
  fs::create_directories(config);
  std::ofstream(config + "/zolt.cnf") << "07,70,0,N,0,0,1,8,16\n";
  std::vector<operation> ops = operations();
  if (argc > 4)  // only the operations whose names hold this word
    std::erase_if(ops, [&](const operation &op) { return !strstr(op.name, argv[4]); });
  printf("%d runs in %s\n", runs, base.c_str());
  for (int r = 0; r < runs; r++) {
    for (size_t i = 0; i < ops.size(); i++) {
      operation &op = ops[(i + r) % ops.size()];
      for (int turn = 0; turn < 3; turn++) {
        op.reset();
        switch ((turn + r) % 3) {
        case 0: op.wtimes.push_back(op.whole()); break;
        case 1: op.ptimes.push_back(op.peer()); break;
        default:
          op.ztimes.push_back(op.zolt());
          if (!op.done()) fprintf(stderr, "%s: zolt did not finish the work\n", op.name);
        }
      }
    }
    fprintf(stderr, "round %d of %d\n", r + 1, runs);
  }
  printf("ms: median (min-max). zolt: started on a pseudo-terminal, keys sent, until the work\n"
         "is on disk and zolt idle; the command: its whole process; in-process: zolt from\n"
         "the last key until it waits for the next, its start, keys and output not timed.\n");
  printf("%-20s %25s   %-18s %25s  %5s   %25s\n", "", "zolt, whole", "against", "", "ratio",
         "zolt in-process");
  for (auto &op : ops) {
    double wm, wl, wh, pm, pl, ph, zm, zl, zh;
    spread(op.wtimes, &wm, &wl, &wh);
    spread(op.ptimes, &pm, &pl, &ph);
    spread(op.ztimes, &zm, &zl, &zh);
    printf("%-20s %8.1f (%7.1f-%7.1f)   %-18s %8.1f (%7.1f-%7.1f)  %5.2f   %8.1f (%7.1f-%7.1f)\n",
           op.name, wm, wl, wh, op.command.c_str(), pm, pl, ph, wm / pm, zm, zl, zh);
  }
  fs::remove_all(base);
  return 0;
}
