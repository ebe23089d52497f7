// Driving a program in a tmux session.
#include "terminal/tmux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

// Collects the command's whole standard output until end of file. When popen fails the result is
// empty, and the exit status returned by pclose is discarded.
std::string runcommand(const std::string &cmd) {
  std::string out;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
static std::string quote(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

tmuxsession::tmuxsession(int width, int height, const std::vector<std::string> &env) {
  static int count;
  // The process id plus a per-process counter gives each session its own tmux server, so sessions
  // never share one. For example, the third session in pid 4242 gets zolttest4242_2.
  socket = "zolttest" + std::to_string(getpid()) + "_" + std::to_string(count++);
  char tmpl[] = "/tmp/zolttermXXXXXX";
  dir = mkdtemp(tmpl);
  // env -i clears the inherited environment, so only these variables and the quoted extras reach
  // bash.
  std::string shell =
      "env -i PATH=/usr/bin:/bin HOME=" + dir + " HISTFILE= TERM=screen-256color LANG=C.UTF-8";
  for (auto &e : env) shell += " " + quote(e);
  shell += " PS1='$ ' bash --norc --noprofile";
  runcommand("tmux -f /dev/null -L " + socket + " new-session -d -x " + std::to_string(width) +
             " -y " + std::to_string(height) + " -c " + dir + " " + quote(shell));
  // The constructor returns once a "$" shows or 20 seconds pass; the result is not checked.
  waitfor("$", 20);
}

tmuxsession::~tmuxsession() {
  runcommand("tmux -L " + socket + " kill-server 2>/dev/null");
  // The directory is removed only after the server that used it as the working directory is
  // killed.
  runcommand("rm -rf " + quote(dir));
}

void tmuxsession::send(const std::string &keys) {
  // keys goes in unquoted, so the shell splits it into separate key names such as "C-c Enter".
  runcommand("tmux -L " + socket + " send-keys -t 0 " + keys);
}

void tmuxsession::type(const std::string &text) {
  runcommand("tmux -L " + socket + " send-keys -t 0 -l " + quote(text));
}

void tmuxsession::sendbytes(const std::string &bytes) {
  std::string hex;
  char buf[8];
  for (unsigned char c : bytes) {
    // Each byte becomes a space and two hex digits, so ESC [ A gives " 1b 5b 41", the form
    // send-keys -H takes.
    snprintf(buf, sizeof buf, " %02x", c);
    hex += buf;
  }
  runcommand("tmux -L " + socket + " send-keys -t 0 -H" + hex);
}

void tmuxsession::paste(const std::string &text) {
  runcommand("tmux -L " + socket + " set-buffer -b zolttest -- " + quote(text));
  // The -d flag deletes the named buffer after pasting, so the next paste starts fresh.
  runcommand("tmux -L " + socket + " paste-buffer -p -d -b zolttest -t 0");
}

std::vector<std::string> tmuxsession::capture() {
  std::string all = runcommand("tmux -L " + socket + " capture-pane -p -t 0");
  std::vector<std::string> rows;
  size_t at = 0;
  // Splits on newlines. The final newline adds no empty row, but blank rows inside the pane are
  // kept.
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    rows.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

std::string tmuxsession::capturewithattrs() {
  return runcommand("tmux -L " + socket + " capture-pane -p -e -t 0");
}

std::string tmuxsession::screen() {
  std::string all;
  for (auto &row : capture()) all += row + "\n";
  return all;
}

bool waituntil(const std::function<bool()> &done, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // One last check after the deadline, so a state reached during the final sleep still counts as
  // success.
  return done();
}

bool tmuxsession::waitfor(const std::string &text, int seconds) {
  return waituntil([&] { return screen().find(text) != std::string::npos; }, seconds);
}

bool tmuxsession::waitgone(const std::string &text, int seconds) {
  return waituntil([&] { return screen().find(text) == std::string::npos; }, seconds);
}

bool tmuxsession::waitprompt(int seconds) {
  return waituntil(
      [&] {
        auto rows = capture();
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return !rows.empty() && rows.back() == "$";
      },
      seconds);
}

bool tmuxsession::quit(bool toprompt) {
  send("x");
  if (!waitfor("the original directory (Y/N)?")) return false;
  send("y");
  return !toprompt || waitprompt();
}

std::string tmuxsession::programpid() {
  // The first pane's pid is the shell's. pgrep -P lists its children and only the first is kept,
  // giving "" when the shell runs nothing.
  std::string shell = runcommand("tmux -L " + socket + " list-panes -F '#{pane_pid}'");
  std::string pid = runcommand("pgrep -P " + shell.substr(0, shell.find('\n')));
  return pid.substr(0, pid.find('\n'));
}
