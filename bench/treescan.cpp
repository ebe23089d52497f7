// The directory tree at start-up: time from start to the first screen on a
// drive of 149 directories and 10,000 files, once scanning the drive with
// no program directory, then with ZOLTDIR set for the first start (scan,
// then the tree cache file is written) and a second start (the cache file
// is read in place of the scan).
#include "top/zolt.h"
#include "dos/pcboot.h"
#include "support/script.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

constexpr int TOPDIRS = 10;   // directories in the root
constexpr int SUBDIRS = 12;   // subdirectories of each of them
constexpr int FILES = 10000;  // files spread among all directories

// Makes the tree under root: TOPDIRS directories of SUBDIRS each, the first
// subdirectory of each holding a chain two deep (one deep for the last),
// 149 directories in all so that the tree with its root fills the table.
static std::vector<std::string> maketree(const std::string &root) {
  std::vector<std::string> dirs;
  for (int t = 0; t < TOPDIRS; t++) {
    std::string top = root + "/DIR" + std::to_string(t);
    dirs.push_back(top);
    for (int s = 0; s < SUBDIRS; s++) dirs.push_back(top + "/SUB" + std::to_string(s));
    std::string deep = top + "/SUB0/DEEP";
    dirs.push_back(deep);
    if (t < TOPDIRS - 1) dirs.push_back(deep + "/DEEPER");
  }
  for (const std::string &d : dirs) fs::create_directories(d);
  for (int i = 0; i < FILES; i++)
    std::ofstream(dirs[i % dirs.size()] + "/F" + std::to_string(i) + ".TXT") << "x";
  return dirs;
}

// Starts the program on the drive with the given host environment and
// returns the milliseconds to its first screen.
static double startms(const std::string &dir, char **env) {
  pcconfig cfg;
  cfg.startdir = dir;
  cfg.hostenv = env;
  auto t = clk::now();
  scriptstart(cfg, [] {
    static char name[] = "zolt";
    char *argv[] = {name, nullptr};
    return zoltmain(1, argv);
  });
  double ms = std::chrono::duration<double, std::milli>(clk::now() - t).count();
  scriptstop();
  return ms;
}

int main() {
  char tmpl[] = "/tmp/zolttreeXXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::ofstream(dir + "/zolt.cnf") << "07,70,0,N,1,0,1,8,16\n";
  size_t ndirs = maketree(dir).size();
  static char path[] = "PATH=C:\\";
  static char zoltdir[] = "ZOLTDIR=C:\\";
  char *plain[] = {path, nullptr};
  char *withdir[] = {zoltdir, path, nullptr};
  printf("%zu directories, %d files\n", ndirs, FILES);
  printf("no cache file (scan):           start to first screen %7.1f ms\n", startms(dir, plain));
  printf("ZOLTDIR, first start (writes):  start to first screen %7.1f ms\n", startms(dir, withdir));
  bool cached = fs::exists(dir + "/ZOLTDIRC.ZLT") || fs::exists(dir + "/zoltdirc.zlt");
  printf("ZOLTDIR, second start (reads):  start to first screen %7.1f ms%s\n",
         startms(dir, withdir), cached ? "" : " (no cache file was written!)");
  fs::remove_all(dir);
  return 0;
}
