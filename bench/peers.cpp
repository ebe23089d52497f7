// zolt beside other terminal file managers (nnn, mc), each on a pseudo-
// terminal of its own of 80 x 25 whose output feeds a terminal emulator
// (libvterm): for every program the time to the first complete frame and
// to completion (every entry read and the process idle: the end of its
// last busy moment, found from its CPU time, before a quiet spell), peak
// memory and the bytes sent until then (medians and spreads of interleaved
// runs, each round started by another program), bytes and latency of a
// Down that scrolls the list and of a PgDn, and CPU time and wake-ups
// while idle. A benchmark, not a test.
//
// Usage: bench_peers /path/to/zolt [RUNS [FOLDER]] (FOLDER: part of a
// folder's name, to measure only that one)   (bench/peers.sh builds, installs the
// peers when missing and calls it)
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ptysession.h"

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

namespace {

// One program under test, running on its own pseudo-terminal.
struct session : ptysession {
  using ptysession::ptysession;

  // Reads until no output came for quiet_ms; returns the bytes.
  size_t settle(int quiet_ms = 150) {
    size_t total = 0;
    for (size_t n; (n = pump(quiet_ms)) > 0;) total += n;
    return total;
  }

  // Waits until the screen shows text; the milliseconds from since, or -1.
  double waitfor(const std::string &want, clk::time_point since, int limit_ms = 20000) {
    while (clk::now() - since < std::chrono::milliseconds(limit_ms)) {
      pump(5);
      if (text().find(want) != std::string::npos)
        return std::chrono::duration<double, std::milli>(clk::now() - since).count();
    }
    return -1;
  }

  // Sends keys and returns the milliseconds until the last byte of the
  // answer arrived (100 ms of quiet end it), or -1 when none came.
  double answer(const std::string &keys) {
    auto t = clk::now(), lastbyte = t;
    bool any = false;
    send(keys);
    while (pump(100) > 0) {
      lastbyte = clk::now();
      any = true;
    }
    return any ? std::chrono::duration<double, std::milli>(lastbyte - t).count() : -1;
  }

  // Waits until the program is idle: neither output nor more than a fifth
  // of a 5 ms sample on the CPU for quiet_ms. Returns the milliseconds
  // from since to the end of its last busy sample.
  double untilidle(clk::time_point since, int quiet_ms = 300, int limit_ms = 120000) {
    long long last = cpuns();
    auto prev = clk::now(), busy = prev;
    while (clk::now() - busy < std::chrono::milliseconds(quiet_ms) &&
           clk::now() - since < std::chrono::milliseconds(limit_ms)) {
      bool out = pump(5) > 0;
      auto now = clk::now();
      long long cpu = cpuns();
      long long dt = std::chrono::duration_cast<std::chrono::nanoseconds>(now - prev).count();
      if (out || cpu - last > dt / 5) busy = now;
      last = cpu;
      prev = now;
    }
    return std::chrono::duration<double, std::milli>(busy - since).count();
  }

  long status(const char *field) {  // a figure of /proc/pid/status, in its unit
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long sum = 0;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) sum += atol(line.c_str() + strlen(field));
    return sum;
  }

  long cputicks() {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    size_t close = s.rfind(')');
    std::vector<std::string> f;
    size_t at = close + 2;
    while (at < s.size()) {
      size_t sp = s.find(' ', at);
      f.push_back(s.substr(at, sp - at));
      if (sp == std::string::npos) break;
      at = sp + 1;
    }
    return atol(f[11].c_str()) + atol(f[12].c_str());  // utime + stime
  }
};

struct peer {
  const char *name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::function<std::string(const std::string &)> marker;  // what the first frame shows
};

struct folder {
  std::string name, path;
  bool dirs;     // directories in the root: the peers list them first
  bool big;      // thousands of entries: the keys are timed here too
  bool cached;   // zolt with its tree cache (ZOLTDIR)
  bool bigtree;  // thousands of directories: zolt's whole tree is timed (its cache file appears)
};

void touch(const std::string &path) { std::ofstream(path) << ""; }

// The folders measured, made once under base.
// million: also a folder of 1,000,000 files (made only when measured).
std::vector<folder> makefolders(const std::string &base, bool million) {
  std::vector<folder> out;
  auto make = [&](const std::string &name, int dirs, int files, int wide) {
    std::string p = base + "/" + name;
    if (!fs::exists(p + "/aaa.txt")) {
      fs::create_directories(p);
      std::vector<std::string> dirlist = {p};
      for (int d = 0; d < dirs; d++) {
        std::string parent = wide ? dirlist[d / wide] : p;  // a tree so wide, or all in the root
        std::string sub = parent + "/dir" + std::to_string(d);
        fs::create_directories(sub);
        dirlist.push_back(sub);
      }
      for (int f = 0; f < files; f++)
        touch(dirlist[f % dirlist.size()] + "/file" + std::to_string(f) + ".txt");
      touch(p + "/aaa.txt");
      std::ofstream(p + "/zolt.cnf") << "07,70,0,N,1,0,1,8,16\r\n";  // no question at the start
    }
    return p;
  };
  out.push_back({"40 dirs, 300 files", make("small", 40, 300, 0), true, false, false, false});
  out.push_back({"500 files", make("500", 0, 500, 0), false, true, false, false});
  out.push_back({"1,000 files", make("1k", 0, 1000, 0), false, true, false, false});
  out.push_back({"10,000 files", make("10k", 0, 10000, 0), false, true, false, false});
  out.push_back({"100,000 files", make("100k", 0, 100000, 0), false, true, false, false});
  if (million)
    out.push_back({"1,000,000 files", make("1m", 0, 1000000, 0), false, true, false, false});
  std::string tree = make("tree", 149, 10000, 4);
  out.push_back({"149 dirs, 10,000 files, no cache", tree, true, false, false, false});
  out.push_back({"the same with the tree cache", tree, true, false, true, false});
  out.push_back(
      {"20,000 dirs, no cache", make("20kdirs", 20000, 100, 100), true, false, false, true});
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

struct figures {
  std::vector<double> frame_ms, complete_ms, peak_mb, bytes;  // per run, until complete
  double down_bytes = -1, pgdn_bytes = -1, down_ms = -1;
  long idle_ticks = -1, idle_wakeups = -1;
  std::vector<double> tree_ms, find_ms;            // zolt's whole tree, and find -type d, per run
  double end_ms = -1, pgdn_ms = -1, sort_ms = -1;  // zolt's answers in a big list
};

// Milliseconds of `find DIR -maxdepth 7 -type d` over the folder.
double timefind(const std::string &dir) {
  auto t = clk::now();
  std::string cmd = "find '" + dir + "' -maxdepth 7 -type d > /dev/null";  // zolt's depth
  if (system(cmd.c_str()) != 0) return -1;
  return std::chrono::duration<double, std::milli>(clk::now() - t).count();
}

// zolt's answers to End (twice: the page's end, then the list's), PgDn
// and a change of the sort key, from the top of the list.
void timekeys(session &s, figures *fig) {
  auto since = clk::now();  // the list read whole first: its bytes appear in the header
  while (s.text().find("Dir size:         ") != std::string::npos &&
         clk::now() - since < std::chrono::seconds(20))
    s.pump(20);
  s.answer("\x1b[H");
  s.answer("\x1b[H");
  s.answer("\x1b[F");
  fig->end_ms = s.answer("\x1b[F");
  s.answer("\x1b[H");
  s.answer("\x1b[H");
  fig->pgdn_ms = s.answer("\x1b[6~");
  s.answer("s");
  fig->sort_ms = s.answer("e");
  s.answer("s");
  s.answer("n");
}

// One run: start, wait for the first frame; on the first run of a folder
// also the keys, memory and idleness.
void run(const peer &p, const folder &f, const std::string &home, bool full, figures *fig) {
  std::vector<std::string> env = p.env;
  env.push_back("HOME=" + home);
  env.push_back("TERM=xterm-256color");
  bool zolt = std::string(p.name) == "zolt";
  if (zolt && f.cached) env.push_back("ZOLTDIR=" + home + "/zoltdir");
  std::string scandir = home + "/scan";  // where a big tree's cache file shows the scan ended
  if (zolt && f.bigtree) {
    fs::remove_all(scandir);
    fs::create_directories(scandir);
    std::ofstream(scandir + "/zolt.cnf") << "07,70,0,N,1,0,1,8,16\r\n";  // for a folder without one
    env.push_back("ZOLTDIR=" + scandir);
  }
  auto start = clk::now();
  session s(p.argv, f.path, env);
  std::string marker = p.marker(f.big ? "big" : f.dirs ? "dirs" : "files");
  double ms = s.waitfor(marker, start, 60000);
  if (ms < 0) {
    fprintf(stderr, "%s in %s: no first frame\n%s\n", p.name, f.path.c_str(), s.text().c_str());
    return;
  }
  fig->frame_ms.push_back(ms);
  // The whole tree: watched for from the first frame on (completion, which
  // waits for a quiet spell to be sure, would add that spell).
  double treems = -1;
  if (zolt && f.bigtree) {
    while (!fs::exists(scandir + "/zoltdirc.zlt") && clk::now() - start < std::chrono::seconds(30))
      s.pump(1);
    treems = std::chrono::duration<double, std::milli>(clk::now() - start).count();
  }
  fig->complete_ms.push_back(s.untilidle(start));
  fig->peak_mb.push_back(s.status("VmHWM:") / 1024.0);
  fig->bytes.push_back((double)s.bytes);
  if (treems >= 0) {
    fig->tree_ms.push_back(treems);
    fig->find_ms.push_back(timefind(f.path));
  }
  if (!full) return;
  s.settle();
  if (zolt && f.big) {
    timekeys(s, fig);
    s.answer("\x1b[H");
    s.answer("\x1b[H");
  }
  for (int i = 0; i < 40; i++) {  // to the bottom of the list's page, and on
    s.key(VTERM_KEY_DOWN);
    s.settle(60);
  }
  std::vector<double> bytes, lat;
  for (int i = 0; i < 5; i++) {
    auto t = clk::now();
    s.key(VTERM_KEY_DOWN);
    size_t n = s.pump(1000);
    lat.push_back(std::chrono::duration<double, std::milli>(clk::now() - t).count());
    bytes.push_back((double)(n + s.settle(60)));
  }
  fig->down_bytes = median(bytes);
  fig->down_ms = median(lat);
  s.key(VTERM_KEY_PAGEDOWN);
  fig->pgdn_bytes = (double)s.settle();
  long t0 = s.cputicks(),
       w0 = s.status("voluntary_ctxt_switches:") + s.status("nonvoluntary_ctxt_switches:");
  sleep(3);
  fig->idle_ticks = s.cputicks() - t0;
  fig->idle_wakeups =
      s.status("voluntary_ctxt_switches:") + s.status("nonvoluntary_ctxt_switches:") - w0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argv[1][0] != '/') {
    fprintf(stderr, "usage: bench_peers /path/to/zolt [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? atoi(argv[2]) : 7;
  std::string base = "/tmp/zoltpeers";
  std::string home = base + "/home";
  fs::create_directories(home + "/zoltdir");
  std::ofstream(home + "/zoltdir/zolt.cnf")
      << "07,70,0,N,1,0,1,8,16\r\n";  // for a folder without one
  bool million = argc > 3 && std::string("1,000,000 files").find(argv[3]) != std::string::npos;
  // A folder of the machine's own (FOLDER an absolute path, /usr say):
  // its first frame, completion and zolt's whole tree beside find.
  bool real = argc > 3 && argv[3][0] == '/';
  // Its first subdirectory and first entry by name ("" when it has none):
  // what the peers show of it first.
  std::string firstdir, firstname;
  auto keepleast = [](std::string *least, const std::string &name) {
    if (least->empty() || name < *least) *least = name;
  };
  if (real)
    for (const auto &e : fs::directory_iterator(argv[3])) {
      keepleast(&firstname, e.path().filename().string());
      if (e.is_directory() && !e.is_symlink()) keepleast(&firstdir, e.path().filename().string());
    }
  std::vector<folder> folders = real ? std::vector<folder>{{argv[3], argv[3], true, false,
                                                            firstdir.empty(), !firstdir.empty()}}
                                     : makefolders(base, million);
  // In a folder of the machine's own: zolt's list shows its cursor, the
  // peers the first subdirectory by name, else the first entry.
  std::string realmark = firstdir.empty() ? firstname : firstdir;
  auto peermark = [real, realmark](const std::string &m) {
    return real ? realmark : m == "dirs" ? "dir0" : "aaa.txt";
  };
  std::vector<peer> peers = {
      {"zolt",
       {argv[1]},
       {},
       [real](const std::string &) { return real ? "\u25ba" : "AAA      TXT"; }},
      {"nnn", {"nnn"}, {}, peermark},
      {"mc", {"mc", "--nosubshell", "--nomouse"}, {}, peermark},
  };

  for (const folder &f : folders) {
    if (argc > 3 && !real && f.name.find(argv[3]) == std::string::npos) continue;
    std::vector<figures> figs(peers.size());
    for (int r = 0; r < runs; r++)  // interleaved, a different program first each round
      for (size_t k = 0; k < peers.size(); k++) {
        size_t i = (k + (size_t)r) % peers.size();
        run(peers[i], f, home, r == runs - 1, &figs[i]);
      }
    printf("\n%s (%s)\n", f.name.c_str(), f.path.c_str());
    printf("  %-5s %20s %20s %16s %9s %7s %7s %7s %8s %7s\n", "", "first ms (spread)",
           "complete ms (spread)", "peak MB (spread)", "bytes", "Down B", "Down ms", "PgDn B",
           "idle CPU", "wakeups");
    // The median and spread of v, with digits after the point.
    auto cell = [](const std::vector<double> &v, int digits) {
      char out[48] = "-";
      if (v.empty()) return std::string(out);
      auto mm = std::minmax_element(v.begin(), v.end());
      snprintf(out, sizeof out, "%.*f (%.*f-%.*f)", digits, median(v), digits, *mm.first, digits,
               *mm.second);
      return std::string(out);
    };
    for (size_t i = 0; i < peers.size(); i++) {
      const figures &g = figs[i];
      printf("  %-5s %20s %20s %16s %9.0f %7.0f %7.2f %7.0f %6ldms %7ld\n", peers[i].name,
             cell(g.frame_ms, 0).c_str(), cell(g.complete_ms, 0).c_str(),
             cell(g.peak_mb, 1).c_str(), median(g.bytes), g.down_bytes, g.down_ms, g.pgdn_bytes,
             g.idle_ticks * 1000 / sysconf(_SC_CLK_TCK), g.idle_wakeups);
    }
    double z = median(figs[0].frame_ms);
    printf("  zolt / nnn: first %.2f, complete %.2f, memory %.2f; zolt / best peer: Down bytes "
           "%.2f, PgDn %.2f\n",
           z / median(figs[1].frame_ms), median(figs[0].complete_ms) / median(figs[1].complete_ms),
           median(figs[0].peak_mb) / median(figs[1].peak_mb),
           figs[0].down_bytes / std::min(figs[1].down_bytes, figs[2].down_bytes),
           figs[0].pgdn_bytes / std::min(figs[1].pgdn_bytes, figs[2].pgdn_bytes));
    const figures &zf = figs[0];
    if (f.big)
      printf("  zolt's answers: End %.1f ms, PgDn %.1f ms, sort key change %.1f ms\n", zf.end_ms,
             zf.pgdn_ms, zf.sort_ms);
    if (f.bigtree) {
      auto lo = std::minmax_element(zf.tree_ms.begin(), zf.tree_ms.end());
      double t = median(zf.tree_ms), d = median(zf.find_ms);
      printf("  zolt's whole tree %.1f ms (%.1f-%.1f), find -type d %.1f ms: ratio %.2f\n", t,
             zf.tree_ms.empty() ? -1 : *lo.first, zf.tree_ms.empty() ? -1 : *lo.second, d, t / d);
    }
  }
  return 0;
}
