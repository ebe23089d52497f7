// Copy throughput: zolt's copy command (the real program on the scripted
// front end: C, the destination, Enter) beside cp, for one file of 1 GiB
// and for 500 tagged files of 64 KiB, medians of interleaved runs, and
// their ratio. Usage: bench_copy [RUNS] (5 by default). Needs about 3 GiB
// free in /tmp.
#include "core/zolt.h"
#include "support/script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

static double msince(clk::time_point t) {
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

static double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs zolt in dir and copies everything tagged (or the file under the
// cursor) to SUB; returns the milliseconds of the copy command.
static double zoltcopy(const std::string &dir, bool tagged) {
  pcconfig cfg;
  cfg.startdir = dir;
  scriptstart(cfg, [] {
    static char name[] = "zolt";
    char *argv[] = {name, nullptr};
    return zoltmain(1, argv);
  });
  if (tagged) {
    scriptkey(13);   // "Too many files!": the list holds the 500 files
    scriptkey(191);  // F5: tag all
    scriptkey('t');
  }
  scriptkey('c');
  for (int i = 0; i < 80; i++) scriptkey(211);  // Del: an empty line to type on
  scripttype("sub");
  sync();  // every run starts with nothing left to write back
  auto t = clk::now();
  scriptkey(13);
  double ms = msince(t);
  scriptstop();
  return ms;
}

static double cpcopy(const std::string &from, const std::string &to) {
  sync();
  auto t = clk::now();
  if (system(("cp " + from + " " + to).c_str()) != 0) fprintf(stderr, "cp failed\n");
  return msince(t);
}

int main(int argc, char **argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 5;
  std::string base = "/tmp/zoltcopybench";
  fs::remove_all(base);
  std::string one = base + "/one", many = base + "/many";
  fs::create_directories(one + "/sub");
  fs::create_directories(one + "/cpdest");
  fs::create_directories(many + "/sub");
  fs::create_directories(many + "/cpdest");
  std::ofstream(one + "/zolt.cnf") << "07,70,0,N,0,0,1,8,16\n";
  std::ofstream(many + "/zolt.cnf") << "07,70,0,N,0,0,1,8,16\n";
  std::string chunk(1 << 20, 'z');
  for (size_t i = 0; i < chunk.size(); i++) chunk[i] = (char)(i * 2654435761u >> 24);
  {
    std::ofstream big(one + "/big.dat", std::ios::binary);
    for (int i = 0; i < 1024; i++) big.write(chunk.data(), (std::streamsize)chunk.size());
  }
  for (int i = 0; i < 500; i++)
    std::ofstream(many + "/f" + std::to_string(i) + ".dat", std::ios::binary)
        .write(chunk.data(), 65536);
  std::vector<double> zbig, cbig, zmany, cmany;
  for (int r = 0; r < runs; r++) {
    fs::remove(one + "/sub/big.dat");
    zbig.push_back(zoltcopy(one, false));
    fs::remove(one + "/cpdest/big.dat");
    cbig.push_back(cpcopy(one + "/big.dat", one + "/cpdest/"));
    fs::remove_all(many + "/sub");
    fs::create_directories(many + "/sub");
    zmany.push_back(zoltcopy(many, true));
    fs::remove_all(many + "/cpdest");
    fs::create_directories(many + "/cpdest");
    cmany.push_back(cpcopy(many + "/f*.dat", many + "/cpdest/"));
  }
  printf("1 GiB file:        zolt %7.0f ms, cp %7.0f ms, ratio %.2f\n", median(zbig), median(cbig),
         median(zbig) / median(cbig));
  printf("500 x 64 KiB:      zolt %7.0f ms, cp %7.0f ms, ratio %.2f\n", median(zmany),
         median(cmany), median(zmany) / median(cmany));
  fs::remove_all(base);
  return 0;
}
