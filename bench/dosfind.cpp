// Find first / find next over host directories of 1,000 and 100,000
// entries: the first entry (the name table built), a full listing, and a
// second listing with the table reused. Names are long enough that every
// entry needs an alias, so alias building is in the figures.
#include "dos/dosfind.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

static double msince(clk::time_point t) {
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

static void measure(int entries) {
  char tmpl[] = "/tmp/zoltbenchXXXXXX";
  std::string dir = mkdtemp(tmpl);
  for (int i = 0; i < entries; i++)
    std::ofstream(dir + "/a long file name " + std::to_string(i) + ".text");
  pcconfig cfg;
  cfg.startdir = dir;
  pcreset(cfg);
  dosfindrec rec;
  dossetdta(&rec);
  auto t = clk::now();
  int err = dosfindfirst("*.*", 0);
  double first = msince(t);
  int count = err == 0;
  while (dosfindnext() == 0) count++;
  double full = msince(t);
  t = clk::now();
  dossetdta(&rec);
  for (err = dosfindfirst("*.*", 0); err == 0; err = dosfindnext()) {
  }
  double again = msince(t);
  printf("%7d entries: first entry %8.1f ms, full listing %8.1f ms (%d names), "
         "again %8.1f ms, %.2f us per entry\n",
         entries, first, full, count, again, full * 1000 / entries);
  fs::remove_all(dir);
}

int main() {
  measure(1000);
  measure(100000);
  return 0;
}
