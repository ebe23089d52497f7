// Running the whole file manager as a user starts it, in scenarios.
#include "support/zoltrun.h"

#include "core/zolt.h"
#include "support/program.h"
#include "support/script.h"

pcconfig zoltrun::config() {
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
  static std::string argument;
  argument = arg;
  scriptstart(cfg, [] {
    freshstate();
    static char name[] = "zolt";
    static std::vector<char> a;
    a.assign(argument.begin(), argument.end());
    a.push_back(0);
    char *argv[] = {name, a.data(), nullptr};
    return zoltmain(argument.empty() ? 1 : 2, argv);
  });
}

void zoltrun::start(const char *arg) { run(config(), arg ? arg : ""); }

void zoltrun::starthost(const char *arg) {
  pcconfig cfg = config();
  std::string dosarg = pcstartarg(arg, &cfg);
  run(cfg, dosarg);
}
