// Temporary host directories for tests of the DOS world.
#include "support/hostdir.h"

#include "dos/dosturn.h"

#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Removes a directory and everything in it, the directories a test left
// without permissions too.
void removeall(const std::string &path) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return;
  chmod(path.c_str(), 0700);
  for (const auto &entry : fs::directory_iterator(path, ec))
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) removeall(entry.path());
  fs::remove_all(path, ec);
}

// The folder the hostdirs of a test process lie in, made as it starts and
// removed when it ends, with what its children left there: a scenario run
// in a child (a death test, one that drops root's privileges) ends with
// _exit, often as another user, and cannot remove its own. A child finds
// its parent's folder in ZOLT_TEST_TMP. Open to every user, like /tmp.
struct runfolder {
  std::string path = "/tmp";
  pid_t owner = 0;

  runfolder() {
    if (const char *inherited = getenv("ZOLT_TEST_TMP"); inherited && *inherited) {
      path = inherited;
      return;
    }
    char tmpl[] = "/tmp/zoltXXXXXX";
    if (!mkdtemp(tmpl)) return;
    chmod(tmpl, 01777);
    path = tmpl;
    owner = getpid();
    setenv("ZOLT_TEST_TMP", tmpl, 1);
  }
  ~runfolder() {
    if (owner == getpid()) removeall(path);
  }
};

const std::string &runpath() {
  static runfolder folder;
  return folder.path;
}

// Made as the process starts, so that it is the test process's own and
// not that of the first child to need one.
[[maybe_unused]] const std::string &runfolderpath = runpath();

}  // namespace

hostdir::hostdir() {
  std::string tmpl = runpath() + "/dXXXXXX";  // kept short: the screen shows it
  path = mkdtemp(tmpl.data());
}

hostdir::~hostdir() { removeall(path); }

void hostdir::unseen(const std::string &rel, const std::string &content) {
  fs::path p = fs::path(path) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

void hostdir::file(const std::string &rel, const std::string &content) {
  unseen(rel, content);
  dosnewturn();
}

void hostdir::dir(const std::string &rel) {
  fs::create_directories(fs::path(path) / rel);
  dosnewturn();
}

void hostdir::remove(const std::string &rel) {
  std::error_code ec;
  fs::remove_all(fs::path(path) / rel, ec);
  dosnewturn();
}

bool hostdir::exists(const std::string &rel) const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(fs::path(path) / rel, ec));
}

std::string hostdir::read(const std::string &rel) const {
  std::ifstream in(fs::path(path) / rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

hostvar::hostvar(const char *n, const char *value) : name(n) {
  const char *v = getenv(n);
  had = v != nullptr;
  if (v) old = v;
  if (value)
    setenv(n, value, 1);
  else
    unsetenv(n);
}

hostvar::~hostvar() {
  if (had)
    setenv(name.c_str(), old.c_str(), 1);
  else
    unsetenv(name.c_str());
}

void stamp(const std::string &path) {
  struct tm tm = {};
  tm.tm_year = 90, tm.tm_mon = 5, tm.tm_mday = 15, tm.tm_hour = 14, tm.tm_min = 45, tm.tm_sec = 37;
  tm.tm_isdst = -1;
  struct timespec ts[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

std::map<std::string, std::string> snapshot(const std::string &dir) {
  std::map<std::string, std::string> all;
  for (auto &e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().string().substr(dir.size());
    struct stat st;
    if (lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                       std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISLNK(st.st_mode)) {
      what += "-> " + fs::read_symlink(e.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      what += text.str();
    }
    all[rel] = what;
  }
  return all;
}

testmount::testmount(const std::string &where, const char *source, const char *type,
                     unsigned long flags)
    : at(where), ok(mount(source, where.c_str(), type, flags, "size=1m") == 0) {}

testmount::~testmount() {
  if (ok) umount2(at.c_str(), MNT_DETACH);
}
