// The file pane: time from start to the first full screen for a directory
// of 500 entries and for a host directory of 100,000 entries (the list
// stops at 500), and the bytes the terminal renderer sends for one Down and
// for one PgDn.
#include "config/config.h"
#include "config/settings.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/state.h"
#include "top/zolt.h"
#include "support/script.h"
#include "pc/screen.h"
#include "frontend/termdraw.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

static termshown shown;
static const termcaps caps{true, 16, false};

static size_t sent() {
  std::string out;
  termdrawcells(out, &shown, vram, false, caps);
  return out.size();
}

static void measure(int entries) {
  char tmpl[] = "/tmp/zoltpaneXXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::ofstream(dir + "/zolt.cnf") << "07,70,0,N,1,0,1,8,16\n";
  for (int i = 1; i < entries; i++) std::ofstream(dir + "/file" + std::to_string(i) + ".txt");
  pcconfig cfg;
  cfg.startdir = dir;
  auto t = clk::now();
  scriptstart(cfg, [] {
    static char name[] = "zolt";
    char *argv[] = {name, nullptr};
    return zoltmain(1, argv);
  });
  if (entries >= 500) scriptkey(13);  // the "Too many files!" message
  double ms = std::chrono::duration<double, std::milli>(clk::now() - t).count();
  terminvalidate(&shown);
  size_t first = sent();
  scriptkey(208);
  size_t down = sent();
  scriptkey(209);
  size_t pgdn = sent();
  scriptkey(207);  // the bottom of the page: the next Down scrolls
  sent();
  scriptkey(208);
  size_t scroll = sent();
  printf("%6d entries: start to first screen %7.1f ms, first screen %5zu bytes, "
         "Down %3zu bytes, Down that scrolls %3zu bytes, PgDn %4zu bytes\n",
         entries, ms, first, down, scroll, pgdn);
  scriptstop();
  fs::remove_all(dir);
}

int main() {
  measure(500);
  measure(100000);
  return 0;
}
