// Running the whole file manager as a user starts it, in scenarios.
#pragma once

#include "dos/pcboot.h"
#include "support/hostdir.h"

#include <string>
#include <utility>
#include <vector>

// The whole file manager (or its configuration program) on the scripted
// front end, started from its entry as a user starts it: drive C: over a
// temporary directory, an environment and a starting argument.
struct zoltrun {
  hostdir c;                                              // drive C:
  std::vector<std::string> env = {"PATH=/usr/bin:/bin"};  // the host environment
  int dosmajor = 5;
  std::string startdir;  // host directory started in; "" = the root of C:
  std::string drives;    // ZOLT_DRIVES
  bool mouse = true;
  bool midwork = false;  // the test gets control back between slices of background work

  // Starts zolt with the given DOS argument (or none).
  void start(const char *arg = nullptr);
  // Starts zolt with an argument as the host shell gives it.
  void starthost(const char *arg);
  // Starts the configuration program instead, in the same place.
  void startinstall();

private:
  std::vector<char *> envp;
  void run(const pcconfig &cfg, const std::string &arg);
  pcconfig config();
};

// The configuration file most scenarios start with: the settings line
// alone (Scroll Lock off), no records.
constexpr char PLAINCONFIG[] = "07,70,0,N,0,0,1,8,16\n";

// Moves the file cursor to the entry called name (DOS name), from the top
// of the list, with the keys a user presses; to the last entry when no
// entry is called so.
void cursorto(const char *name);

// Moves the tree cursor to the node of path (DOS path), the tree pane
// active, with the keys a user presses.
void treeto(const char *path);

// Types a destination over the one the copy and move prompt offers, and
// Enter.
void typedest(const std::string &dest);

// Answers the rename prompt with text in place of the name it offers.
void newname(const std::string &text);

// Opens the input box of the key k (N a path or mask, F a name to find,
// Ins a new directory, > a DOS command, F9 and F10 a date and a time),
// types entry into it and presses Enter.
void typeinto(int k, const std::string &entry);

// The paths of the tree's nodes in order, each followed by a blank.
std::string treepaths();

// A configuration file's text: the settings line (Scroll Lock off), then
// the 27 records, each "reload,pause,ext,dir,command"; the records given by
// index, empty ones elsewhere.
std::string zoltconfig(const std::vector<std::pair<int, std::string>> &records = {});

// Writes the script dir/log.sh (dir relative to drive C:, "" its root) that
// appends one line to C:'s file "log" for each run: every argument's last
// path component in brackets. Returns the script's host path.
std::string logscript(hostdir &c, const std::string &dir = "");
