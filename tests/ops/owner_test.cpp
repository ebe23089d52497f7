// File operations on read-only files as their owner sees them: an
// unprivileged user, for whom the kernel refuses what root's rights would
// let through (the extended attribute of a file without write permission).
// Each case runs in a child process that drops to an unprivileged user
// before it starts the program, on a fixture that user owns.
#include "console/keys.h"
#include "core/pane.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t NOBODY = 65534;  // the unprivileged user the cases run as
constexpr int KEYALTD = 32 + 128;

void readonly(const hostdir &c, const char *rel) { chmod((c / rel).c_str(), 0444); }

bool writable(const hostdir &c, const char *rel) {
  struct stat st;
  return stat((c / rel).c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

std::string dosattr(const hostdir &c, const char *rel) {
  char v[16] = "";
  ssize_t n = getxattr((c / rel).c_str(), "user.DOSATTRIB", v, sizeof v);
  return n > 0 ? std::string(v, n) : "";
}

struct ownercase {
  const char *what;
  std::function<void(hostdir &)> setup;  // files besides zolt.cnf, made before the drop
  std::function<void()> keys;            // pressed in the program, which starts in the root
  std::function<bool(const hostdir &)> done;
  bool mounts = false;  // the setup mounts a file system
};

// True when a case may mount a file system in a mount namespace of its
// own: asked of a child process, which takes the namespace with it.
bool canmount() {
  hostdir probe;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0)
    _exit(unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", probe.path.c_str(), "tmpfs", 0, nullptr) == 0
              ? 0
              : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Runs one case as the unprivileged owner of its fixture: exits 0 when
// the check holds, 1 (with the screen on stderr) when not. Root keeps only
// its saved user id meanwhile, to take the case's mounts and files away.
[[noreturn]] void runasowner(const ownercase &t) {
  bool root = getuid() == 0;
  // Mounts a case makes are its own: they go with the child process.
  if (root && unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  t.setup(z.c);
  std::string top = z.c.path;
  for (auto &e : std::filesystem::recursive_directory_iterator(top))
    lchown(e.path().c_str(), NOBODY, NOBODY);
  lchown(top.c_str(), NOBODY, NOBODY);
  if (root && (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, 0) != 0 ||
               setresuid(NOBODY, NOBODY, 0) != 0))
    _exit(2);
  z.start();
  t.keys();
  bool ok = scriptrunning() && t.done(z.c);
  if (!ok) fprintf(stderr, "%s\n%s\n", t.what, screendump().c_str());
  scriptstop();
  if (root && setresuid(0, 0, 0) == 0) umount2((z.c / "fs").c_str(), MNT_DETACH);
  std::error_code gone;
  std::filesystem::remove_all(top, gone);
  _exit(ok ? 0 : 1);
}

}  // namespace

TEST(owner, readonlyfiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ownercase cases[] = {
      {"copy over a read-only file",
       [](hostdir &c) {
         c.file("a.txt", "new");
         c.file("sub/a.txt", "old");
         readonly(c, "sub/a.txt");
       },
       [] {
         cursorto("A.TXT");
         scriptkey('c');
         typedest("sub");
         scriptkey('y');
       },
       [](const hostdir &c) { return c.read("sub/a.txt") == "new"; }},
      {"move over a read-only file",
       [](hostdir &c) {
         c.file("a.txt", "new");
         c.file("sub/a.txt", "old");
         readonly(c, "sub/a.txt");
       },
       [] {
         cursorto("A.TXT");
         scriptkey('m');
         typedest("sub");
         scriptkey('y');
       },
       [](const hostdir &c) { return c.read("sub/a.txt") == "new" && !c.exists("a.txt"); }},
      {"move a read-only file to another host file system",
       [](hostdir &c) {
         c.file("ro.txt", "r");
         setxattr((c / "ro.txt").c_str(), "user.DOSATTRIB", "0x3", 3, 0);
         readonly(c, "ro.txt");
         c.dir("fs");
         mount("tmpfs", (c / "fs").c_str(), "tmpfs", 0, "mode=0777");
       },
       [] {
         cursorto("RO.TXT");
         scriptkey('m');
         typedest("fs");
       },
       [](const hostdir &c) {
         return !c.exists("ro.txt") && c.read("fs/ro.txt") == "r" && !writable(c, "fs/ro.txt") &&
                dosattr(c, "fs/ro.txt") == "0x3";
       },
       true},
      {"delete a read-only file",
       [](hostdir &c) {
         c.file("ro.txt", "r");
         readonly(c, "ro.txt");
       },
       [] {
         cursorto("RO.TXT");
         scriptkey('d');
         scriptkey('y');
         scriptkey('y');
       },
       [](const hostdir &c) { return !c.exists("ro.txt"); }},
      {"tagged delete of read-only files",
       [](hostdir &c) {
         for (const char *n : {"r1.txt", "r2.txt"}) {
           c.file(n, "r");
           readonly(c, n);
         }
       },
       [] {
         cursorto("R1.TXT");
         scriptkey(' ');
         scriptkey(KEYDOWN);
         scriptkey(' ');
         scriptkey(KEYALTD);
         scriptkey('y');
         scriptkey('g');
       },
       [](const hostdir &c) { return !c.exists("r1.txt") && !c.exists("r2.txt"); }},
      {"zap a tree of read-only and hidden files",
       [](hostdir &c) {
         c.file("tree/ro.txt", "r");
         c.file("tree/in/hid.txt", "h");
         setxattr((c / "tree/in/hid.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0);
         readonly(c, "tree/ro.txt");
         readonly(c, "tree/in/hid.txt");
       },
       [] {
         treeto("\\TREE");
         scriptkey('d');
         scriptkey('y');
         scriptkey('y');
       },
       [](const hostdir &c) { return !c.exists("tree"); }},
      {"attribute keys on a read-only file",
       [](hostdir &c) {
         c.file("ro.txt", "r");
         readonly(c, "ro.txt");
       },
       [] {
         cursorto("RO.TXT");
         for (int k : {'2', '4', '1'}) scriptkey(k);  // hidden, system on; archive off
       },
       [](const hostdir &c) { return dosattr(c, "ro.txt") == "0x7" && !writable(c, "ro.txt"); }},
      {"read-only key clears and sets",
       [](hostdir &c) {
         c.file("ro.txt", "r");
         setxattr((c / "ro.txt").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
         readonly(c, "ro.txt");
       },
       [] {
         cursorto("RO.TXT");
         scriptkey('3');
         scriptkey('2');
       },
       [](const hostdir &c) { return writable(c, "ro.txt") && dosattr(c, "ro.txt") == "0x0"; }},
  };
  bool mounts = canmount();
  std::string leftout;  // the cases this host cannot set up
  for (const ownercase &t : cases) {
    if (t.mounts && !mounts) {
      leftout += std::string(leftout.empty() ? "" : ", ") + t.what;
      continue;
    }
    EXPECT_EXIT(runasowner(t), ::testing::ExitedWithCode(0), "") << t.what;
  }
  if (!leftout.empty()) GTEST_SKIP() << "cannot mount a file system here: left out: " << leftout;
}
