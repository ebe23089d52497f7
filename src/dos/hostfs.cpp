// The host's file system: directories opened beneath a drive's root, the
// entries in them by name, writing files unnamed until complete, and the
// copy between open files.
#include "hostfs.h"
#include "hostpath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <string_view>
#include <vector>

bool hostunnamed = true;        // files are written unnamed where the host allows it
bool hostkernelbeneath = true;  // openat2 checks walks beneath a root where it can

namespace {

constexpr int LINKSMAX = 40;         // links one resolution may follow, as the kernel's own
constexpr size_t LISTBUF = 1 << 16;  // bytes of directory entries read at once

int err() { return errno ? errno : EIO; }

void fillx(const struct statx &sx, hostinfo *out) {
  mode_t m = sx.stx_mode;
  out->type = S_ISREG(m) ? HOSTFILE : S_ISDIR(m) ? HOSTDIR : S_ISLNK(m) ? HOSTLINK : HOSTOTHER;
  out->mode = m & 07777;
  out->size = sx.stx_size;
  out->blocks = sx.stx_blocks;
  out->mtime = sx.stx_mtime.tv_sec;
  out->mtimens = sx.stx_mtime.tv_nsec;
  out->dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out->ino = sx.stx_ino;
  out->nlink = sx.stx_nlink;
  out->uid = sx.stx_uid;
  out->gid = sx.stx_gid;
  out->btime =
      sx.stx_mask & STATX_BTIME ? sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec : 0;
}

// statx of dir's entry name ("": dir itself) without following a link.
int statxat(int dir, const char *name, int flags, hostinfo *out) {
  struct statx sx;
  const char *n = name ? name : "";
  if (statx(dir, n, flags | (*n ? 0 : AT_EMPTY_PATH), STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return err();
  fillx(sx, out);
  return 0;
}

void fill(const struct stat &st, hostinfo *out) {
  out->type = S_ISREG(st.st_mode)   ? HOSTFILE
              : S_ISDIR(st.st_mode) ? HOSTDIR
              : S_ISLNK(st.st_mode) ? HOSTLINK
                                    : HOSTOTHER;
  out->mode = st.st_mode & 07777;
  out->size = (uint64_t)st.st_size;
  out->blocks = (uint64_t)st.st_blocks;
  out->mtime = st.st_mtim.tv_sec;
  out->mtimens = st.st_mtim.tv_nsec;
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->nlink = st.st_nlink;
  out->uid = st.st_uid;
  out->gid = st.st_gid;
}

// The path through which the host reaches an open descriptor, for the
// calls that take only paths (extended attributes, modes of O_PATH
// descriptors); with a name, that entry of the directory fd. /proc is the
// way; without it, the absolute path the caller knows (fallback).
bool procfd() {
  static const int ok = access("/proc/self/fd", X_OK) == 0;
  return ok;
}

std::string fdpath(int fd, const char *name = nullptr) {
  char buf[64];
  snprintf(buf, sizeof buf, "/proc/self/fd/%d", fd);
  std::string p = buf;
  if (name && *name) p += std::string("/") + name;
  return p;
}

// The walk of our own: each component opened on the descriptor of the one
// before, without following; a link's target read from its own descriptor
// and walked on from there (an absolute one only when it names a place
// beneath the root, rebased there); ".." never above the root. Used where
// the kernel has no openat2, or refuses what it cannot check itself.
class beneathwalk {
public:
  beneathwalk(int drive, const std::string &drivepath) : root(drive), rootpath(drivepath) {}
  ~beneathwalk() {
    for (int fd : stack) close(fd);
    if (cur >= 0 && cur != root) close(cur);
  }

  // Walks rel and opens its end with flags (O_PATH alone: the end itself,
  // whatever it is). *fd: the caller's. ELOOP for a link when nolinks;
  // EXDEV for a way out.
  int walk(const std::string &rel, int flags, bool nolinks, int *fd, bool *linked) {
    cur = root;
    std::vector<std::string> todo = split(rel);
    std::reverse(todo.begin(), todo.end());
    int links = 0;
    while (!todo.empty()) {
      std::string c = todo.back();
      todo.pop_back();
      if (c == "." || c.empty()) continue;
      if (c == "..") {
        if (stack.empty() && cur == root) return EXDEV;
        up();
        continue;
      }
      int next = openat(cur, c.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) return err();
      struct stat st;
      if (fstat(next, &st) != 0) {
        int e = err();
        close(next);
        return e;
      }
      if (S_ISLNK(st.st_mode)) {
        std::string target;
        int e = readtarget(next, &target);
        close(next);
        if (e) return e;
        if (nolinks || ++links > LINKSMAX) return ELOOP;
        *linked = true;
        if (int r = rebase(&target)) return r;
        std::vector<std::string> more = split(target);
        for (auto it = more.rbegin(); it != more.rend(); ++it) todo.push_back(*it);
        continue;
      }
      if (todo.empty() && !S_ISDIR(st.st_mode)) return endfile(next, c, flags, fd);
      if (!S_ISDIR(st.st_mode)) {
        close(next);
        return ENOTDIR;
      }
      if (cur != root) stack.push_back(cur);
      cur = next;
    }
    return enddir(flags, fd);
  }

private:
  int root;
  const std::string &rootpath;
  int cur = -1;
  std::vector<int> stack;  // the directories walked through, nearest last (not the root)

  static std::vector<std::string> split(const std::string &path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
      size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      if (end > at) parts.push_back(path.substr(at, end - at));
      at = end + 1;
    }
    return parts;
  }

  static int readtarget(int linkfd, std::string *target) {
    char buf[PATH_MAX];
    ssize_t n = readlinkat(linkfd, "", buf, sizeof buf);
    if (n < 0) return err();
    if ((size_t)n >= sizeof buf) return ENAMETOOLONG;
    target->assign(buf, (size_t)n);
    return 0;
  }

  // An absolute target counts only when it lies beneath the root; the walk
  // then starts again from the root with the rest of it.
  int rebase(std::string *target) {
    if (target->empty() || (*target)[0] != '/') return 0;
    if (rootpath == "/") {
      restart();
      return 0;
    }
    size_t n = rootpath.size();
    if (target->compare(0, n, rootpath) != 0 || (target->size() > n && (*target)[n] != '/'))
      return EXDEV;
    *target = target->substr(std::min(n + 1, target->size()));
    restart();
    return 0;
  }

  void restart() {
    for (int fd : stack) close(fd);
    stack.clear();
    if (cur >= 0 && cur != root) close(cur);
    cur = root;
  }

  // One directory up: to the one walked through before, or, after a
  // rebase or at a link's target, to the parent on the disk (never above
  // the root).
  void up() {
    if (!stack.empty()) {
      if (cur != root) close(cur);
      cur = stack.back();
      stack.pop_back();
      return;
    }
    if (cur != root) close(cur);
    cur = root;
  }

  // The walk ends on a directory: opened with flags (O_PATH: the one held).
  int enddir(int flags, int *fd) {
    if (flags == O_PATH && cur != root) {
      *fd = cur;
      cur = -1;
      return 0;
    }
    *fd = openat(cur, ".", flags | O_CLOEXEC);
    return *fd < 0 ? err() : 0;
  }

  // The walk ends on something else, name in the directory cur (next: its
  // O_PATH descriptor): held as it is for O_PATH, else opened by name
  // without following, so that a link swapped in meanwhile is refused.
  int endfile(int next, const std::string &name, int flags, int *fd) {
    if (flags == O_PATH) {
      *fd = next;
      return 0;
    }
    close(next);
    if (flags & O_DIRECTORY) return ENOTDIR;
    *fd = openat(cur, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    return *fd < 0 ? err() : 0;
  }
};

// openat2 where the kernel has it; 0 when it is not there (or filtered).
bool kernelbeneath(int root, const std::string &rel, int flags, bool nolinks, int *fd, int *e) {
  static bool absent = false;
  if (absent || !hostkernelbeneath) return false;
  struct open_how how {};
  how.flags = (uint64_t)(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (nolinks ? RESOLVE_NO_SYMLINKS : 0);
  long r = syscall(SYS_openat2, root, rel.empty() ? "." : rel.c_str(), &how, sizeof how);
  if (r >= 0) {
    *fd = (int)r;
    *e = 0;
    return true;
  }
  *e = errno;
  if (*e == ENOSYS || *e == EPERM) {
    absent = true;  // no openat2, or a filter refuses it: the walk does it
    return false;
  }
  if (*e == EAGAIN) return false;  // a rename raced the kernel's check: walk
  // EXDEV: a way out, or an absolute link the kernel does not follow; the
  // walk tells which. ELOOP under nolinks: a link, as asked.
  return *e != EXDEV;
}

// Opens rel beneath root (the drive's root, whose host path is rootpath)
// with flags: by the kernel where it can, else by the walk. *linked (when
// asked): a link was followed on the way.
int beneath(int root, const std::string &rootpath, const std::string &rel, int flags, bool nolinks,
            int *fd, bool *linked) {
  int e = 0;
  if (kernelbeneath(root, rel, flags, nolinks, fd, &e)) {
    if (e == 0 && linked && !nolinks) {
      int probe;
      int pe = 0;
      bool plain = kernelbeneath(root, rel, O_PATH, true, &probe, &pe) && pe == 0;
      if (plain) close(probe);
      *linked = !plain;
    }
    return e;
  }
  bool walked = false;
  beneathwalk w(root, rootpath);
  int r = w.walk(rel, flags, nolinks, fd, &walked);
  if (linked) *linked = walked;
  return r;
}

// The drive root's own host path, from a directory's: its path less rel.
std::string rootpathof(const hostdirref &dir) {
  if (dir.rel.empty()) return dir.path;
  size_t n = dir.path.size() - dir.rel.size();
  std::string root = dir.path.substr(0, n > 1 ? n - 1 : n);
  return root.empty() ? "/" : root;
}

// Pins dir's entry name: its own O_PATH descriptor, through a link beneath
// the root when it is one (follow), or the link itself.
int pin(const hostdirref &dir, const char *name, bool follow, int *fd, bool *islink = nullptr) {
  if (!name || !*name) {
    *fd = openat(dir.fd, ".", O_PATH | O_CLOEXEC);
    return *fd < 0 ? err() : 0;
  }
  int f = openat(dir.fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (f < 0) return err();
  struct stat st;
  if (fstat(f, &st) != 0) {
    int e = err();
    close(f);
    return e;
  }
  if (islink) *islink = S_ISLNK(st.st_mode);
  if (!S_ISLNK(st.st_mode) || !follow) {
    *fd = f;
    return 0;
  }
  close(f);
  return beneath(dir.root, rootpathof(dir), hostjoin(dir.rel, name ? name : ""), O_PATH, false, fd,
                 nullptr);
}

}  // namespace

int hostopenroot(const std::string &path, int *fd) {
  *fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return *fd < 0 ? err() : 0;
}

int hostreopen(const hostdirref &dir, bool nolinks, int *fd) {
  if (dir.rel.empty()) {
    *fd = openat(dir.root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return *fd < 0 ? err() : 0;
  }
  return beneath(dir.root, rootpathof(dir), dir.rel, O_PATH | O_DIRECTORY, nolinks, fd, nullptr);
}

int hostsubdir(const hostdirref &dir, const char *name, int *fd, bool *linked, hostinfo *st) {
  *linked = false;
  int f = openat(dir.fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (f < 0 && errno != ENOTDIR && errno != ELOOP) return err();
  if (f >= 0) {
    int e = statxat(f, "", 0, st);
    if (e) {
      close(f);
      return e;
    }
    *fd = f;
    return 0;
  }
  hostinfo what;  // no directory itself: a link leading to one?
  if (int e = statxat(dir.fd, name, AT_SYMLINK_NOFOLLOW, &what)) return e;
  if (what.type != HOSTLINK) return ENOTDIR;
  *linked = true;
  int e = beneath(dir.root, rootpathof(dir), hostjoin(dir.rel, name ? name : ""),
                  O_PATH | O_DIRECTORY, false, fd, nullptr);
  if (e) return e;
  if ((e = statxat(*fd, "", 0, st)) != 0) {
    close(*fd);
    return e;
  }
  return 0;
}

void hostclose(int fd) {
  if (fd >= 0) close(fd);
}

int hostdup(int fd, int *out) {
  *out = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return *out >= 0 ? 0 : err();
}

int hostlist(const hostdirref &dir, const std::function<void(const hostlistentry &)> &each) {
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return err();
  std::vector<char> buf(LISTBUF);
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = err();
      close(fd);
      return e;
    }
    if (n == 0) break;
    for (long at = 0; at < n;) {
      struct linux_dirent64 {
        uint64_t d_ino;
        int64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[];
      };
      auto *d = (const linux_dirent64 *)(buf.data() + at);
      at += d->d_reclen;
      const char *name = d->d_name;
      if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
      int type = d->d_type == DT_REG       ? HOSTFILE
                 : d->d_type == DT_DIR     ? HOSTDIR
                 : d->d_type == DT_LNK     ? HOSTLINK
                 : d->d_type == DT_UNKNOWN ? HOSTUNKNOWN
                                           : HOSTOTHER;
      each({name, type, d->d_ino});
    }
  }
  close(fd);
  return 0;
}

namespace {

// What a link's target tells at once, read as the walk would read it.
enum linkaim {
  AIMUNSURE,  // the kernel or the walk must follow it
  AIMOUT,     // out of the drive: an absolute target not beneath the root, or,
              // from the root itself, a relative one whose first step goes up
  AIMNEAR,    // an entry of the same directory that is no link (its stat given)
};

// A directory below the root may lie deeper than its path says (it may be
// reached through a link), so ".." is judged only in the root itself.
linkaim aimof(const hostdirref &dir, const char *name, hostinfo *out) {
  char buf[PATH_MAX];
  ssize_t n = readlinkat(dir.fd, name, buf, sizeof buf);
  if (n <= 0 || (size_t)n >= sizeof buf) return AIMUNSURE;
  std::string_view target(buf, (size_t)n);
  if (target[0] == '/') {
    std::string root = rootpathof(dir);
    if (root == "/") return AIMUNSURE;
    bool beneath = target.substr(0, root.size()) == root &&
                   (target.size() == root.size() || target[root.size()] == '/');
    return beneath ? AIMUNSURE : AIMOUT;
  }
  if (target.find('/') == std::string_view::npos && target != "." && target != "..") {
    buf[n] = 0;
    hostinfo st;
    if (statxat(dir.fd, buf, AT_SYMLINK_NOFOLLOW, &st) != 0 || st.type == HOSTLINK)
      return AIMUNSURE;
    *out = st;
    return AIMNEAR;
  }
  if (!dir.rel.empty()) return AIMUNSURE;
  for (size_t at = 0; at < target.size();) {
    size_t end = std::min(target.find('/', at), target.size());
    std::string_view step = target.substr(at, end - at);
    if (step == "..") return AIMOUT;
    if (!step.empty() && step != ".") return AIMUNSURE;
    at = end + 1;
  }
  return AIMUNSURE;
}

}  // namespace

int hoststat(const hostdirref &dir, const char *name, bool follow, hostinfo *out) {
  if (int e = statxat(dir.fd, name, AT_SYMLINK_NOFOLLOW, out)) return e;
  if (out->type != HOSTLINK || !follow) return 0;
  // A link: where it leads now, only beneath the root. Most are told by
  // their target in one or two host calls, the others by a walk.
  switch (aimof(dir, name, out)) {
  case AIMOUT: return EXDEV;
  case AIMNEAR: return 0;
  case AIMUNSURE: break;
  }
  int fd = -1;
  if (int e =
          beneath(dir.root, rootpathof(dir), hostjoin(dir.rel, name), O_PATH, false, &fd, nullptr))
    return e;
  int r = statxat(fd, "", 0, out);
  close(fd);
  return r;
}

int hostidentify(const hostdirref &dir, const char *name, bool follow, hostident *out) {
  const char *n = name && *name ? name : "";
  int at = dir.fd, pinned = -1;
  struct statx sx;
  int flags = AT_SYMLINK_NOFOLLOW | (*n ? 0 : AT_EMPTY_PATH);
  if (statx(at, n, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0) return err();
  if (follow && S_ISLNK(sx.stx_mode)) {  // where the link leads, beneath the root
    if (int e = pin(dir, n, true, &pinned)) return e;
    at = pinned;
    n = "";
    if (statx(at, n, AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0) {
      int e = err();
      close(pinned);
      return e;
    }
  }
  out->dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out->ino = sx.stx_ino;
  out->mount = sx.stx_mask & STATX_MNT_ID ? sx.stx_mnt_id : out->dev;
  if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    out->mountroot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  } else {
    // A kernel that tells no mount root: a directory on another device
    // than the one holding it.
    struct stat parent;
    bool known = *n ? fstat(at, &parent) == 0 : fstatat(at, "..", &parent, 0) == 0;
    out->mountroot = known && parent.st_dev != out->dev;
  }
  if (pinned >= 0) close(pinned);
  return 0;
}

bool hostcanenter(const hostdirref &dir, const char *name) {
  int fd = -1;
  if (pin(dir, name, true, &fd) != 0) return false;
  bool ok = faccessat(fd, "", R_OK | X_OK, AT_EMPTY_PATH) == 0 ||
            (errno == EINVAL && access(fdpath(fd).c_str(), R_OK | X_OK) == 0);
  close(fd);
  return ok;
}

bool hostcanchange(const hostdirref &dir) {
  return faccessat(dir.fd, "", W_OK | X_OK, AT_EMPTY_PATH | AT_EACCESS) == 0 ||
         (errno == EINVAL && access(fdpath(dir.fd).c_str(), W_OK | X_OK) == 0);
}

// Keeps a descriptor opened without blocking when it is a regular file:
// blocking from now on, *info its stat. EACCES (closed) for anything else.
static int keepregular(int f, int *fd, hostinfo *info) {
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(f);
    return EACCES;
  }
  fcntl(f, F_SETFL, 0);  // O_NONBLOCK is the only one of its flags the open gave
  if (info) fill(st, info);
  *fd = f;
  return 0;
}

int hostopenfile(const hostdirref &dir, const char *name, int access, int *fd, hostinfo *info) {
  static const int modes[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  int flags = modes[access < 0 || access > 2 ? 0 : access] | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int f = openat(dir.fd, name, flags | O_NOFOLLOW);
  if (f < 0 && errno == ELOOP) {  // a link: followed beneath the root
    int e = beneath(dir.root, rootpathof(dir), hostjoin(dir.rel, name ? name : ""), flags, false,
                    &f, nullptr);
    if (e) return e == ENOTDIR ? EACCES : e;
  } else if (f < 0) {
    return err();
  }
  return keepregular(f, fd, info);
}

int hostopenthrough(const hostdirref &dir, const char *name, int *fd, hostinfo *info) {
  int f = openat(dir.fd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (f < 0) return err();
  return keepregular(f, fd, info);
}

int hoststatthrough(const hostdirref &dir, const char *name, hostinfo *out) {
  return statxat(dir.fd, name, 0, out);
}

int hostremove(const hostdirref &dir, const char *name) {
  return unlinkat(dir.fd, name, 0) == 0 ? 0 : err();
}

int hostremovedir(const hostdirref &dir, const char *name) {
  return unlinkat(dir.fd, name, AT_REMOVEDIR) == 0 ? 0 : err();
}

int hostmakedir(const hostdirref &dir, const char *name) {
  return mkdirat(dir.fd, name, 0777) == 0 ? 0 : err();
}

int hostrename(const hostdirref &from, const char *fromname, const hostdirref &to,
               const char *toname, bool replace) {
  if (replace) return renameat(from.fd, fromname, to.fd, toname) == 0 ? 0 : err();
  if (renameat2(from.fd, fromname, to.fd, toname, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return err();
  // The file system cannot refuse to replace: look first.
  struct stat st;
  if (fstatat(to.fd, toname, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(from.fd, fromname, to.fd, toname) == 0 ? 0 : err();
}

int hostreadlink(const hostdirref &dir, const char *name, std::string *target) {
  char buf[PATH_MAX];
  ssize_t n = readlinkat(dir.fd, name, buf, sizeof buf);
  if (n < 0) return err();
  target->assign(buf, (size_t)std::min<ssize_t>(n, (ssize_t)sizeof buf));
  return 0;
}

int hostlinkend(const hostdirref &dir, const char *name, hostdirref *end, std::string *last) {
  std::string rootpath = rootpathof(dir);
  *end = dir;
  end->fd = fcntl(dir.fd, F_DUPFD_CLOEXEC, 0);
  if (end->fd < 0) return err();
  *last = name;
  for (int links = 0;; links++) {
    struct stat st;
    if (fstatat(end->fd, last->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return 0;
    std::string target;
    if (links == LINKSMAX || hostreadlink(*end, last->c_str(), &target) != 0) break;
    std::string path;
    if (!target.empty() && target[0] == '/') {
      size_t n = rootpath.size();
      bool inside = rootpath == "/" || (target.compare(0, n, rootpath) == 0 &&
                                        (target.size() == n || target[n] == '/'));
      if (!inside) break;
      path = rootpath == "/" ? target.substr(1) : target.substr(std::min(n + 1, target.size()));
    } else {
      path = hostjoin(end->rel, target);
    }
    size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    *last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last->empty() || *last == "." || *last == "..") break;
    hostdirref next = dir;
    next.rel = parent;
    next.path = hostjoin(rootpath, parent);
    int fd;
    if (hostreopen(next, false, &fd) != 0) break;
    close(end->fd);
    next.fd = fd;
    *end = next;
  }
  close(end->fd);
  end->fd = -1;
  return EXDEV;
}

// Runs a path-based call on dir's entry name, following a link beneath the
// root: through /proc on a descriptor pinned to it, or by its absolute
// path where /proc is not there.
static int onentry(const hostdirref &dir, const char *name,
                   const std::function<int(const char *)> &call) {
  if (!procfd()) {
    std::string p = name && *name ? hostjoin(dir.path, name) : dir.path;
    return call(p.c_str()) == 0 ? 0 : err();
  }
  int fd;
  if (int e = pin(dir, name, true, &fd)) return e;
  int r = call(fdpath(fd).c_str()) == 0 ? 0 : err();
  close(fd);
  return r;
}

int hostsetmode(const hostdirref &dir, const char *name, unsigned mode) {
  return onentry(dir, name, [mode](const char *p) { return chmod(p, mode); });
}

// getxattr (lgetxattr: nofollow) by path into value; -1 with errno
// (E2BIG for a value too long to be one of ours).
static int getxattrpath(const char *p, const char *key, std::string *value, bool nofollow) {
  auto get = [&](void *buf, size_t size) {
    return nofollow ? lgetxattr(p, key, buf, size) : getxattr(p, key, buf, size);
  };
  std::string v(256, '\0');
  ssize_t n = get(v.data(), v.size());
  if (n < 0 && errno == ERANGE) {
    n = get(nullptr, 0);
    if (n > 65536) {
      errno = E2BIG;
      return -1;
    }
    if (n > 0) {
      v.resize((size_t)n);
      n = get(v.data(), v.size());
    }
  }
  if (n < 0) return -1;
  v.resize((size_t)n);
  *value = std::move(v);
  return 0;
}

// getxattrat (Linux 6.13): an extended attribute of an entry relative to
// its directory's descriptor, in one call. -1 with errno; ENOSYS where the
// kernel lacks it.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
static int getxattrat(int dirfd, const char *name, const char *key, std::string *value) {
  static bool absent = false;
  if (absent) {
    errno = ENOSYS;
    return -1;
  }
  struct {
    uint64_t value;
    uint32_t size, flags;
  } args = {0, 0, 0};
  std::string v(256, '\0');
  args.value = (uint64_t)(uintptr_t)v.data();
  args.size = (uint32_t)v.size();
  long n = syscall(SYS_getxattrat, dirfd, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
  if (n < 0 && errno == ERANGE) {
    v.assign(65536, '\0');
    args.value = (uint64_t)(uintptr_t)v.data();
    args.size = (uint32_t)v.size();
    n = syscall(SYS_getxattrat, dirfd, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    if (n < 0 && errno == ERANGE) errno = E2BIG;
  }
  if (n < 0 && (errno == ENOSYS || errno == EPERM)) absent = errno == ENOSYS;
  if (n < 0) return -1;
  v.resize((size_t)n);
  *value = std::move(v);
  return 0;
}

int hostgetxattr(const hostdirref &dir, const char *name, bool link, const char *key,
                 std::string *value) {
  if (!link && name && *name) {
    if (getxattrat(dir.fd, name, key, value) == 0) return 0;
    if (errno != ENOSYS) return err();
  }
  if (!link && procfd() && name && *name) {
    std::string p = fdpath(dir.fd, name);
    return getxattrpath(p.c_str(), key, value, true) == 0 ? 0 : err();
  }
  return onentry(dir, name, [&](const char *p) { return getxattrpath(p, key, value, false); });
}

int hostsetxattr(const hostdirref &dir, const char *name, const char *key, const char *value,
                 size_t len) {
  return onentry(dir, name, [&](const char *p) { return setxattr(p, key, value, len, 0); });
}

int hostremovexattr(const hostdirref &dir, const char *name, const char *key) {
  return onentry(dir, name, [&](const char *p) { return removexattr(p, key); });
}

int hostfdstat(int fd, hostinfo *out) { return statxat(fd, "", 0, out); }

int hostfdsetmode(int fd, unsigned mode) { return fchmod(fd, mode) == 0 ? 0 : err(); }

int hostfdgetxattr(int fd, const char *key, std::string *value) {
  std::string v(256, '\0');
  ssize_t n = fgetxattr(fd, key, v.data(), v.size());
  if (n < 0 && errno == ERANGE) {
    n = fgetxattr(fd, key, nullptr, 0);
    if (n > 65536) return E2BIG;
    if (n > 0) {
      v.resize((size_t)n);
      n = fgetxattr(fd, key, v.data(), v.size());
    }
  }
  if (n < 0) return err();
  v.resize((size_t)n);
  *value = std::move(v);
  return 0;
}

int hostfdsetxattr(int fd, const char *key, const char *value, size_t len) {
  return fsetxattr(fd, key, value, len, 0) == 0 ? 0 : err();
}

int hostfdsettime(int fd, int64_t mtime, long nsec) {
  struct timespec ts[2] = {{(time_t)mtime, nsec}, {(time_t)mtime, nsec}};
  return futimens(fd, ts) == 0 ? 0 : err();
}

int hostfdsync(int fd) { return fsync(fd) == 0 ? 0 : err(); }

int hostread(int fd, void *buf, size_t len, size_t *got) {
  ssize_t n;
  do n = read(fd, buf, len);
  while (n < 0 && errno == EINTR);
  *got = n > 0 ? (size_t)n : 0;
  return n < 0 ? err() : 0;
}

int hostwrite(int fd, const void *buf, size_t len, size_t *put) {
  *put = 0;
  while (*put < len) {
    ssize_t n = write(fd, (const char *)buf + *put, len - *put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err();
    if (n == 0) return ENOSPC;
    *put += (size_t)n;
  }
  return 0;
}

int hostseek(int fd, int64_t offset, int whence, int64_t *pos) {
  static const int how[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t at = lseek(fd, (off_t)offset, how[whence < 0 || whence > 2 ? 0 : whence]);
  if (at < 0) return err();
  if (pos) *pos = at;
  return 0;
}

int hosttruncate(int fd, int64_t size) { return ftruncate(fd, (off_t)size) == 0 ? 0 : err(); }

int hostclosefile(int fd) {
  if (fd < 0) return 0;
  return close(fd) == 0 || errno == EINTR ? 0 : err();
}

// Writing files.

namespace {

// Hidden temporary names of files being written, for a fatal signal: the
// directory's descriptor and the name, in fixed slots a handler can read.
struct fatalslot {
  volatile int dir = -1;
  char name[32];
};
constexpr int FATALSLOTS = 32;
fatalslot fatalslots[FATALSLOTS];

void fatalregister(int dir, const char *name) {
  for (fatalslot &s : fatalslots) {
    if (s.dir >= 0) continue;
    snprintf(s.name, sizeof s.name, "%s", name);
    s.dir = dir;
    return;
  }
}

void fatalforget(int dir, const char *name) {
  for (fatalslot &s : fatalslots)
    if (s.dir == dir && !strcmp(s.name, name)) s.dir = -1;
}

// A hidden name of the form .zolt-XXXXXX, of random letters.
void hiddenname(char *name, size_t size) {
  static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t seed;
  if (!seed) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    seed = (uint64_t)ts.tv_nsec ^ ((uint64_t)getpid() << 32) ^ (uint64_t)ts.tv_sec;
  }
  char suffix[7];
  for (int i = 0; i < 6; i++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    suffix[i] = chars[(seed >> 33) % (sizeof chars - 1)];
  }
  suffix[6] = 0;
  snprintf(name, size, ".zolt-%s", suffix);
}

// A hidden file made in dir exclusively under a fresh hidden name (name),
// opened with mode (the umask or a default ACL takes its part). Returns
// its descriptor, or -1.
int makehidden(int dir, char *name, size_t size, int mode) {
  for (int tries = 0; tries < 100; tries++) {
    hiddenname(name, size);
    int fd = openat(dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Links the unnamed file w->fd in as name: through /proc, else by the
// descriptor itself (which the kernel grants to a privileged process).
int linkunnamed(hostnew *w, const char *name) {
  if (procfd() && linkat(AT_FDCWD, fdpath(w->fd).c_str(), w->dir, name, AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno == EEXIST) return EEXIST;
  return linkat(w->fd, "", w->dir, name, AT_EMPTY_PATH) == 0 ? 0 : err();
}

}  // namespace

int hostnewfile(const hostdirref &dir, const char *name, bool replace, int mode,
                const hostinfo *owner, hostnew *w) {
  *w = hostnew{};
  snprintf(w->name, sizeof w->name, "%s", name);
  w->replace = replace;
  w->dir = fcntl(dir.fd, F_DUPFD_CLOEXEC, 0);
  if (w->dir < 0) return err();
  // A new file is made as every program makes one: rw-rw-rw- less what
  // the umask, or the directory's default ACL, leaves out, as the kernel
  // applies them at the open. A mode given is set exactly, below.
  bool given = mode >= 0;
  int openmode = given ? mode & 0777 : 0666;
  int fd = -1;
  if (hostunnamed) fd = openat(w->dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, openmode);
  int e = fd < 0 ? err() : 0;
  if (fd < 0 && (e == EOPNOTSUPP || e == EISDIR || e == EINVAL || e == ENOENT || !hostunnamed)) {
    fd = makehidden(w->dir, w->temp, sizeof w->temp, given ? 0600 : 0666);
    if (fd >= 0) fatalregister(w->dir, w->temp);
    e = fd < 0 ? err() : 0;
  }
  if (fd < 0) {
    close(w->dir);
    w->dir = -1;
    return e;
  }
  w->fd = fd;
  // A mode given exactly (the umask took its part at the open), and the
  // old file's owner where the host lets us; a mode that cannot be given
  // is a failure, never a file left at another mode.
  if (given && fchmod(fd, (mode_t)mode) != 0) {
    e = err();
    hostnewdrop(w);
    return e;
  }
  if (owner && fchown(fd, owner->uid, owner->gid) != 0) {
    // Another owner is kept only where the host lets us; the file is ours then.
  }
  return 0;
}

int hostnewfinish(hostnew *w) {
  if (w->fd < 0) return EBADF;
  int e = 0;
  if (w->temp[0]) {  // hidden name: closed, then renamed into place
    e = hostclosefile(w->fd);
    if (!e) {
      hostdirref d;
      d.fd = w->dir;
      e = hostrename(d, w->temp, d, w->name, w->replace);
    }
    if (e) (void)unlinkat(w->dir, w->temp, 0);  // a failure leaves the name to the fatal list
    fatalforget(w->dir, w->temp);
  } else if (!w->replace) {  // unnamed and new: linked in under its name, never over another
    e = linkunnamed(w, w->name);
    int ce = hostclosefile(w->fd);
    if (!e && ce) {
      (void)unlinkat(w->dir, w->name, 0);
      e = ce;
    }
  } else {  // unnamed, replacing: linked in under a hidden name, renamed over the old file
    char temp[32];
    e = EEXIST;
    for (int tries = 0; tries < 100 && e == EEXIST; tries++) {
      hiddenname(temp, sizeof temp);
      fatalregister(w->dir, temp);
      e = linkunnamed(w, temp);
      if (e) fatalforget(w->dir, temp);
    }
    if (!e) {
      if (renameat(w->dir, temp, w->dir, w->name) != 0) {
        e = err();
        (void)unlinkat(w->dir, temp, 0);
      }
      fatalforget(w->dir, temp);
    }
    int ce = hostclosefile(w->fd);
    if (!e) e = ce;
  }
  close(w->dir);
  w->fd = w->dir = -1;
  return e;
}

void hostnewdrop(hostnew *w) {
  if (w->fd >= 0) close(w->fd);
  if (w->dir >= 0 && w->temp[0]) {
    (void)unlinkat(w->dir, w->temp, 0);  // best effort: the write already failed
    fatalforget(w->dir, w->temp);
  }
  if (w->dir >= 0) close(w->dir);
  w->fd = w->dir = -1;
}

void hostnewfatal() {
  for (fatalslot &s : fatalslots)
    if (s.dir >= 0) (void)unlinkat(s.dir, s.name, 0);  // nothing more can be done when dying
}

// The copy between open files.

namespace {

// hostcopy asks the kernel for COPYFIRST bytes first, then for twice as
// many after a request that took less than COPYFAST_MS and half as many
// after one that took more than COPYSLOW_MS: a file system that shares
// blocks copies a large file in a few requests, and a slow disk still
// lets the front end show the screen several times a second.
constexpr uint64_t COPYFIRST = 4u << 20;
constexpr uint64_t COPYLEAST = 1u << 20;
constexpr uint64_t COPYMOST = 1u << 30;
constexpr int64_t COPYFAST_MS = 20, COPYSLOW_MS = 100;

enum { COPYON, COPYEND, COPYSHORT, COPYFAILED };  // how a step ended

struct copyrun {
  int in = -1, out = -1;
  char *buf = nullptr;        // the caller's buffer
  size_t size = 0;            // bytes in buf
  off_t at = 0;               // the source's position
  off_t dataend = 0;          // with holes kept: the end of the data at the position
  uint64_t got = 0, put = 0;  // bytes taken from the source, given to the destination
  uint64_t step = COPYFIRST;  // bytes of the next request to the kernel
  bool kernel = true;         // the kernel may copy: it has not failed nor given 0
  bool probe = false;         // it copied less than asked: the end of the file?
  bool holes = false;         // the source has holes, and the destination keeps them
};

int64_t clockms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// True when the source (si) looks sparse (fewer blocks than its size
// needs) and the destination is written at or past its end, where a range
// skipped reads as zeros: then the copy keeps the source's holes.
bool wantholes(const struct stat &si, int out) {
  struct stat so;
  if ((uint64_t)si.st_blocks * 512 >= (uint64_t)si.st_size) return false;
  return fstat(out, &so) == 0 && lseek(out, 0, SEEK_CUR) >= so.st_size;
}

// With holes kept: how many bytes of hole lie at the source's position (0
// when data does), and where the data after them ends (c->dataend: the
// end of the file when only a hole is left). A host that cannot tell
// holes from data has none.
off_t holeat(copyrun *c) {
  if (c->at < c->dataend) return 0;
  off_t data = lseek(c->in, c->at, SEEK_DATA), end = -1;
  struct stat st;
  if (data >= 0) {
    end = lseek(c->in, data, SEEK_HOLE);
  } else if (errno == ENXIO && fstat(c->in, &st) == 0) {
    data = end = std::max(c->at, st.st_size);  // a hole to the end, or the end itself
  }
  lseek(c->in, c->at, SEEK_SET);
  if (data < 0 || end < data) {
    c->holes = false;
    return 0;
  }
  c->dataend = end;
  return data - c->at;
}

// Keeps n bytes of hole: both positions move on and the destination grows
// to its new position without a byte written. COPYSHORT when the host
// refuses the size (a full disk, a file-size limit): the hole was taken
// from the source but not given. A host that cannot grow a file so gets
// the holes written as data.
int skiphole(copyrun *c, uint64_t n) {
  off_t outat = lseek(c->out, 0, SEEK_CUR);
  bool grown = outat >= 0 && ftruncate(c->out, outat + (off_t)n) == 0;
  if (!grown && errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
    c->holes = false;
    return COPYON;
  }
  lseek(c->in, (off_t)n, SEEK_CUR);
  c->at += (off_t)n;
  c->got += n;
  if (!grown) return COPYSHORT;
  lseek(c->out, outat + (off_t)n, SEEK_SET);
  c->put += n;
  return COPYON;
}

// Copies up to want bytes in the kernel; returns how many, 0 when it
// copied none: the end of the file, a host that cannot copy between these
// files, or a failure, which the buffer then tells apart. Fewer than
// asked most often mean the end: the next step reads to see (c->probe).
uint64_t kernelcopy(copyrun *c, uint64_t want) {
  for (;;) {
    int64_t start = clockms();
    size_t ask = (size_t)std::min(want, c->step);
    ssize_t n = copy_file_range(c->in, nullptr, c->out, nullptr, ask, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      c->kernel = false;
      return 0;
    }
    c->probe = (size_t)n < ask;
    int64_t ms = clockms() - start;
    if (ms < COPYFAST_MS && c->step < COPYMOST) c->step *= 2;
    if (ms > COPYSLOW_MS && c->step > COPYLEAST) c->step /= 2;
    return (uint64_t)n;
  }
}

// Copies up to want bytes through the buffer: COPYON, COPYEND at the end
// of the file, COPYSHORT when the destination took less than was read,
// COPYFAILED when the host refused the read (its error in *e).
int buffercopy(copyrun *c, uint64_t want, int *e) {
  ssize_t n;
  do n = read(c->in, c->buf, (size_t)std::min<uint64_t>(want, c->size));
  while (n < 0 && errno == EINTR);
  if (n < 0) *e = err();
  if (n <= 0) return n < 0 ? COPYFAILED : COPYEND;
  c->at += n;
  c->got += (uint64_t)n;
  size_t put = 0;
  hostwrite(c->out, c->buf, (size_t)n, &put);
  c->put += put;
  return put < (size_t)n ? COPYSHORT : COPYON;
}

// One step: a hole kept, or data copied by the kernel or else through the
// buffer.
int copystep(copyrun *c, uint64_t want, int *e) {
  if (c->holes) {
    if (off_t hole = holeat(c)) return skiphole(c, std::min<uint64_t>((uint64_t)hole, want));
    if (c->holes && c->dataend == c->at) return COPYEND;
    if (c->holes) want = std::min<uint64_t>((uint64_t)(c->dataend - c->at), want);
  }
  bool probe = c->probe;
  c->probe = false;
  uint64_t n = c->kernel && !probe ? kernelcopy(c, want) : 0;
  if (n == 0) return buffercopy(c, want, e);  // which also finds the end
  c->at += (off_t)n;
  c->got += n;
  c->put += n;
  return COPYON;
}

}  // namespace

int hostcopy(int in, int out, uint64_t len, char *buf, size_t size, void (*tick)(), uint64_t *got,
             uint64_t *put) {
  copyrun c;
  c.in = in;
  c.out = out;
  c.buf = buf;
  c.size = size;
  c.at = lseek(in, 0, SEEK_CUR);
  struct stat st;
  if (fstat(in, &st) == 0) {
    c.holes = wantholes(st, out);
    if (st.st_size - c.at > (off_t)COPYFIRST) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  int how = COPYON, e = 0;
  while (how == COPYON && c.got < len) {
    if (tick) tick();
    how = copystep(&c, len - c.got, &e);
  }
  *got = c.got;
  *put = c.put;
  return how == COPYFAILED ? e : 0;
}

int hostspace(int root, uint64_t *total, uint64_t *free) {
  struct statvfs vfs;
  if (fstatvfs(root, &vfs) != 0) return err();
  *total = (uint64_t)vfs.f_blocks * vfs.f_frsize;
  *free = (uint64_t)vfs.f_bavail * vfs.f_frsize;
  return 0;
}

// Host paths outside the drives.

std::string hostcwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "/";
}

int hostpathstat(const std::string &path, hostinfo *out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return err();
  fill(st, out);
  return 0;
}

bool hostpathexecutable(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int hostpathreal(const std::string &path, std::string *out) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return err();
  *out = buf;
  return 0;
}

int hostpathlist(const std::string &path, const std::function<void(const char *)> &each) {
  DIR *d = opendir(path.c_str());
  if (!d) return err();
  while (struct dirent *e = readdir(d)) {
    if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
    each(e->d_name);
  }
  closedir(d);
  return 0;
}

int hostpathappend(const std::string &path, int *fd) {
  *fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  return *fd < 0 ? err() : 0;
}

int hostpathwrite(const std::string &path, const std::string &bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return err();
  size_t put = 0;
  int e = hostwrite(fd, bytes.data(), bytes.size(), &put);
  int ce = hostclosefile(fd);
  return e ? e : ce;
}
