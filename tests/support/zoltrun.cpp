// Running the whole file manager as a user starts it, in scenarios.
#include "support/zoltrun.h"

#include "config/config.h"
#include "console/keys.h"
#include "top/zolt.h"
#include "files/filelist.h"
#include "install/zinstall.h"
#include "support/program.h"
#include "support/script.h"
#include "core/pane.h"
#include "tree/dirtree.h"

#include <cstring>
#include <sys/stat.h>

pcconfig zoltrun::config() {
  // envp points into env's strings, so it is rebuilt on each call and ends with the null a C
  // environment list needs.
  envp.clear();
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pcconfig cfg;
  cfg.startdir = startdir.empty() ? c.path : startdir;
  cfg.drives = drives;
  cfg.hostenv = envp.data();
  cfg.dosmajor = dosmajor;
  cfg.mouse = mouse;
  return cfg;
}

void zoltrun::run(const pcconfig &cfg, const std::string &arg) {
  // The lambda captures nothing, so the argument reaches it through this static, which each run
  // overwrites.
  static std::string argument;
  argument = arg;
  scriptstart(
      cfg,
      [] {
        freshstate();
        static char name[] = "zolt";
        // Static like name, so the pointers in argv point into storage that outlives this call.
        static std::vector<char> a;
        a.assign(argument.begin(), argument.end());
        a.push_back(0);
        char *argv[] = {name, a.data(), nullptr};
        // Without an argument argc is 1, so the empty string in argv[1] is never read.
        return zoltmain(argument.empty() ? 1 : 2, argv);
      },
      midwork);
}

void zoltrun::start(const char *arg) { run(config(), arg ? arg : ""); }

void zoltrun::starthost(const char *arg) {
  pcconfig cfg = config();
  // pcstartarg gets cfg's address, so it may change the configuration as well as giving the DOS
  // argument.
  std::string dosarg = pcstartarg(arg, &cfg);
  run(cfg, dosarg);
}

void zoltrun::startinstall() {
  scriptstart(
      config(),
      [] {
        freshstate();
        return zinstallmain();
      },
      midwork);
}

void cursorto(const char *name) {
  scriptkey(KEYHOME);
  scriptkey(KEYHOME);
  // One Down per entry before the match; with no match, count Downs leave the cursor on the last
  // entry.
  for (int i = 0; i < filelist.count && strcmp(filelist.entry[i]->name, name) != 0; i++)
    scriptkey(KEYDOWN);
}

void treeto(const char *path) {
  // Left makes the tree pane the active one before its cursor moves.
  scriptkey(KEYLEFT);
  scriptkey(KEYHOME);
  scriptkey(KEYHOME);
  // Stops after index treepane.last or at the first null node.
  for (int i = 0; i <= treepane.last && dirtree[i] && strcmp(dirtree[i]->path, path) != 0; i++)
    scriptkey(KEYDOWN);
}

void typedest(const std::string &dest) {
  // 80 Backspaces from the cursor, then 80 Dels from the start, clear the offered text wherever
  // the cursor stood.
  for (int i = 0; i < 80; i++) scriptkey(KEYBACKSPACE);  // the offered path goes
  scriptkey(KEYHOME);
  for (int i = 0; i < 80; i++) scriptkey(KEYDEL);
  scripttype(dest.c_str());
  scriptkey(KEYENTER);
}

void newname(const std::string &text) {
  // Fifteen keys each way clear the offered name from any cursor position.
  for (int i = 0; i < 15; i++) scriptkey(KEYDEL);
  for (int i = 0; i < 15; i++) scriptkey(KEYBACKSPACE);
  scripttype(text.c_str());
  scriptkey(KEYENTER);
}

void typeinto(int k, const std::string &entry) {
  scriptkey(k);
  scripttype(entry.c_str());
  scriptkey(KEYENTER);
}

std::string treepaths() {
  std::string all;
  for (int i = 0; i <= treepane.last && dirtree[i]; i++) all += std::string(dirtree[i]->path) + " ";
  return all;
}

std::string zoltconfig(const std::vector<std::pair<int, std::string>> &records) {
  // With records {{3, "2,0,0,,ed"}} the fourth record line is that text and the other lines are
  // "0,0,,,"; if an index is given twice, the last one wins. Lines end in CR LF.
  std::string text = "07,70,0,N,0,0,1,8,16\r\n";
  for (int i = 0; i < USRRECORDS; i++) {
    std::string line = "0,0,,,";
    for (auto &[index, record] : records)
      if (index == i) line = record;
    text += line + "\r\n";
  }
  return text;
}

std::string logscript(hostdir &c, const std::string &dir) {
  std::string name = dir.empty() ? "log.sh" : dir + "/log.sh";
  // Run with arguments a/b.txt and c, the script appends "[b.txt][c]" and a newline to the log.
  c.file(name, "#!/bin/sh\nfor a; do printf '[%s]' \"$(basename -- \"$a\")\"; done >> " + c.path +
                   "/log\necho >> " + c.path + "/log\n");
  // Mode 0755 lets the host run the script directly.
  chmod((c / name).c_str(), 0755);
  return c / name;
}
