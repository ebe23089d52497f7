// A temporary drive C: for fuzz targets, and their failure check.
#include "fuzzdrive.h"

#include "dos/pcboot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

static std::string drivedir;       // host directory of drive C:, removed at exit
static const char *targetname;     // the fuzz target, for messages
static char *noenv[] = {nullptr};  // the DOS environment starts empty

static void removedrive() {
  std::error_code ec;
  std::filesystem::remove_all(drivedir, ec);
}

void fuzzdriveinit(const char *name) {
  targetname = name;
  const char *tmp = getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/zoltfuzzXXXXXX";
  if (!mkdtemp(tmpl.data())) {
    perror("mkdtemp");
    exit(1);
  }
  drivedir = tmpl;
  atexit(removedrive);
  pcconfig cfg;
  cfg.startdir = drivedir;
  cfg.hostenv = noenv;
  pcreset(cfg);
}

void fuzzcheck(bool ok, const char *what) {
  if (ok) return;
  fprintf(stderr, "%s: %s\n", targetname, what);
  abort();
}
