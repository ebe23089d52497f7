// A program under test on a pseudo-terminal of its own of 80 x 25 whose
// output feeds a terminal emulator (libvterm): started, fed keys, its
// screen read, its CPU time asked. Shared by the benchmarks that run
// whole programs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <dirent.h>

extern "C" {
#include <vterm.h>
}

struct ptysession {
  pid_t pid = -1;
  int fd = -1;
  VTerm *vt = nullptr;
  VTermScreen *screen = nullptr;
  size_t bytes = 0;  // output read so far

  // Runs argv (found on PATH) in dir with env added to the environment.
  ptysession(const std::vector<std::string> &argv, const std::string &dir,
             const std::vector<std::string> &env) {
    struct winsize ws = {25, 80, 0, 0};
    pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("PWD", dir.c_str(), 1);
      for (auto &e : env) putenv(strdup(e.c_str()));
      std::vector<char *> args;
      for (auto &a : argv) args.push_back(strdup(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ptysession(const ptysession &) = delete;
  ptysession &operator=(const ptysession &) = delete;
  ~ptysession() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) close(fd);
    if (vt) vterm_free(vt);
  }

  // Reads what arrives within ms milliseconds into the emulator. Returns
  // the bytes.
  size_t pump(int ms) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return 0;
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return 0;
    vterm_input_write(vt, buf, (size_t)n);
    bytes += (size_t)n;
    return (size_t)n;
  }

  // The screen's rows, each ended by a line feed.
  std::string text() {
    std::string all;
    for (int r = 0; r < 25; r++) {
      char buf[400];
      VTermRect rect = {r, r + 1, 0, 80};
      size_t n = vterm_screen_get_text(screen, buf, sizeof buf, rect);
      all.append(buf, n);
      all += '\n';
    }
    return all;
  }

  bool shows(const std::string &want) { return text().find(want) != std::string::npos; }

  void send(const std::string &keys) {
    if (write(fd, keys.data(), keys.size()) < 0) perror("write");
  }

  // Sends a key encoded as the terminal would in the program's keypad mode.
  void key(VTermKey k) {
    vterm_keyboard_key(vt, k, VTERM_MOD_NONE);
    char buf[64];
    size_t n = vterm_output_read(vt, buf, sizeof buf);
    send(std::string(buf, n));
  }

  // Nanoseconds the process's threads have run (their schedstat).
  long long cpuns() {
    long long sum = 0;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(dir + "/" + e->d_name + "/schedstat");
      long long ns = 0;
      in >> ns;
      sum += ns;
    }
    closedir(d);
    return sum;
  }
};
