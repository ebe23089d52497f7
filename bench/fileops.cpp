// The file operations beside their coreutils commands: zolt's copy, move
// and zap (the real program on the scripted front end, its keys as a user
// presses them) against cp, mv and rm -rf on the same files:
//   copy one file of 1 GiB              cp --reflink=auto
//   copy 500 tagged files of 64 KiB     cp
//   move 500 files within a drive       mv
//   move 500 files to another drive     mv (D: maps another directory of
//     letter on the same file system        the same host file system)
//   zap a tree of 10,000 files          rm -rf
// Each round runs every operation, both contenders in an order rotated
// each round (and the operations too), after a reset that is not timed and
// a sync, so no run pays for the write-back of another. zolt's time runs
// from the key that sets the operation going (Enter on the destination,
// D for the zap, whose questions are answered at once) until the program
// waits for a key again; its start-up is not timed. The command's time is
// its whole process, start included. Prints, per operation, the median and
// the spread (min-max) of each and the ratio of the medians.
// Usage: bench_fileops [RUNS [FOLDER [WORD]]] (7 runs, /var/tmp/zoltfileops;
// WORD: only the operations whose names hold it, e.g. copy or zap);
// needs about 3.2 GiB free there (less where blocks are shared).
#include "console/keys.h"
#include "top/zolt.h"
#include "support/program.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

double msince(clk::time_point t) {
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

// One operation: its reset before every run, zolt's run and the
// command's, each returning milliseconds.
struct operation {
  const char *name;
  std::string command;  // what the other column is
  std::function<void()> reset;
  std::function<double()> zolt, peer;
  std::function<bool()> done;  // after zolt's run: the work is there
  std::vector<double> ztimes = {}, ptimes = {};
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
       [=] {
         std::error_code e;
         return fs::file_size(one + "/sub/big.dat", e) == (uintmax_t)BIGMIB << 20;
       }});
  ops.push_back({"copy 500 x 64 KiB", "cp",
                 [=] {
                   files500(many + "/files");
                   emptydir(many + "/files/sub");
                   emptydir(many + "/cpdest");
                 },
                 [=] { return zoltcopymove(many + "/files", "", 'c', true, "sub"); },
                 [=] { return timedonfiles("cp", many + "/files", many + "/cpdest/"); },
                 [=] { return count(many + "/files/sub") == FILES; }});
  ops.push_back({"move 500, one drive", "mv",
                 [=] {
                   fs::create_directories(same + "/files/sub");
                   files500(same + "/files", {same + "/files/sub"});
                 },
                 [=] { return zoltcopymove(same + "/files", "", 'm', true, "sub"); },
                 [=] { return timedonfiles("mv", same + "/files", same + "/files/sub/"); },
                 [=] { return count(same + "/files/sub") == FILES; }});
  ops.push_back({"move 500, to D:", "mv",
                 [=] {
                   fs::create_directories(drives + "/d");
                   files500(drives + "/c", {drives + "/d"});
                 },
                 [=] { return zoltcopymove(drives + "/c", drives + "/d", 'm', true, "D:\\"); },
                 [=] { return timedonfiles("mv", drives + "/c", drives + "/d/"); },
                 [=] { return count(drives + "/d") == FILES; }});
  ops.push_back({"zap 10,000 files", "rm -rf", [=] { maketree(zap + "/tree"); },
                 [=] {
                   startzolt(zap);
                   treeto("\\TREE");
                   return timedkeys({'d', 'y', 'y'});
                 },
                 [=] {
                   return timedcommand({"rm", "-rf", zap + "/tree"});
                 },
                 [=] { return !fs::exists(zap + "/tree"); }});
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
  int runs = argc > 1 ? atoi(argv[1]) : 7;
  base = argc > 2 ? argv[2] : "/var/tmp/zoltfileops";
  config = base + "/config";
  fs::create_directories(config);
  std::ofstream(config + "/zolt.cnf") << "07,70,0,N,0,0,1,8,16\n";
  std::vector<operation> ops = operations();
  if (argc > 3)  // only the operations whose names hold this word
    std::erase_if(ops, [&](const operation &op) { return !strstr(op.name, argv[3]); });
  printf("%d runs in %s\n", runs, base.c_str());
  for (int r = 0; r < runs; r++) {
    for (size_t i = 0; i < ops.size(); i++) {
      operation &op = ops[(i + r) % ops.size()];
      for (int turn = 0; turn < 2; turn++) {
        op.reset();
        if ((turn + r) % 2 != 0) {
          op.ptimes.push_back(op.peer());
          continue;
        }
        op.ztimes.push_back(op.zolt());
        if (!op.done()) fprintf(stderr, "%s: zolt did not finish the work\n", op.name);
      }
    }
    fprintf(stderr, "round %d of %d\n", r + 1, runs);
  }
  printf("%-22s %28s   %-18s %28s   %s\n", "", "zolt ms: median (min-max)", "against",
         "ms: median (min-max)", "ratio");
  for (auto &op : ops) {
    double zm, zl, zh, pm, pl, ph;
    spread(op.ztimes, &zm, &zl, &zh);
    spread(op.ptimes, &pm, &pl, &ph);
    printf("%-22s %9.1f (%7.1f-%7.1f)   %-18s %9.1f (%7.1f-%7.1f)   %.2f\n", op.name, zm, zl, zh,
           op.command.c_str(), pm, pl, ph, zm / pm);
  }
  fs::remove_all(base);
  return 0;
}
