// DOS attributes in host modes and user.DOSATTRIB, packed dates, sizes.
#include "dos/dosattr.h"
#include "dos/dosxattr.h"
#include "dos/doserror.h"
#include "support/hostdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The attribute services on a host path, through the host layer: its
// directory opened as a drive's root would be, and its name there.
struct hostentryref {
  hostdirref dir;
  std::string name;
  explicit hostentryref(const std::string &path) {
    size_t slash = path.rfind('/');
    dir.path = path.substr(0, slash);
    name = path.substr(slash + 1);
    hostopenroot(dir.path, &dir.root);
    dir.fd = dir.root;
  }
  ~hostentryref() { hostclose(dir.root); }
};

int readattrat(const std::string &path, bool dotfile) {
  hostentryref e(path);
  hostinfo st;
  if (hoststat(e.dir, e.name.c_str(), true, &st) != 0) return 255;
  return dosreadattr(e.dir, e.name.c_str(), st, dotfile, false);
}

int writeattrat(const std::string &path, int attr) {
  hostentryref e(path);
  return doswriteattr(e.dir, e.name.c_str(), attr);
}

// A fresh temporary directory holding a file "f" and a directory "d".
class dosattrtest : public ::testing::Test {
protected:
  hostdir h;
  std::string dir = h.path, file = h / "f", sub = h / "d";
  mode_t oldmask = 0;

  void SetUp() override {
    h.file("f");
    h.dir("d");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(sub.c_str(), 0755), 0);
    oldmask = umask(022);
    dosattrreset();
  }

  void TearDown() override { umask(oldmask); }

  // Skips the test where the temporary file system refuses user xattrs.
  bool xattrsupported() {
    if (setxattr(file.c_str(), "user.zoltprobe", "1", 1, 0) != 0) return false;
    removexattr(file.c_str(), "user.zoltprobe");
    return true;
  }

  int readattr(const std::string &path) { return readattrat(path, false); }

  mode_t mode(const std::string &path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
};

// The raw extended attribute, "<none>" when absent.
std::string rawxattr(const std::string &path) {
  char buf[256];
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf);
  return n < 0 ? "<none>" : std::string(buf, (size_t)n);
}

void putxattr(const std::string &path, const std::string &value) {
  ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
}

// The attribute as another process reads it.
int childreadattr(const std::string &path) {
  pid_t pid = fork();
  if (pid == 0) {
    _exit(readattrat(path, false));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#define SKIPWITHOUTXATTRS()                                                                        \
  if (!xattrsupported()) GTEST_SKIP() << "the temporary file system refuses user xattrs"

TEST_F(dosattrtest, defaultswithoutxattr) {
  EXPECT_EQ(readattr(file), DOSAARCHIVE);
  EXPECT_EQ(readattr(sub), DOSADIR);
  EXPECT_EQ(readattrat(file, true), DOSAARCHIVE | DOSAHIDDEN);
  chmod(file.c_str(), 0444);
  EXPECT_EQ(readattr(file), DOSAARCHIVE | DOSARDONLY);
  chmod(sub.c_str(), 0555);  // a directory's mode never makes it read-only
  EXPECT_EQ(readattr(sub), DOSADIR);
}

TEST_F(dosattrtest, parsesstoredvalues) {
  SKIPWITHOUTXATTRS();
  const struct {
    std::string value;
    int fileattr, dirattr;
  } rows[] = {
      {"0x22", 0x22, 0x32},
      {"0x7", 0x06, 0x17},  // a file's read-only bit comes from its mode only
      {"0X4", 0x04, 0x14},
      {std::string("0x21\0\x03\x00\x11\x22", 9), 0x20, 0x31},  // text, NUL, binary record
      {"0x10", 0x00, 0x10},
      {"0x", 0x20, 0x10},  // unreadable values count as absent
      {"0xZZ", 0x20, 0x10},
      {"22", 0x20, 0x10},
      {"0x22 ", 0x20, 0x10},
      {"0x123456789", 0x20, 0x10},
  };
  for (auto &r : rows) {
    putxattr(file, r.value);
    putxattr(sub, r.value);
    EXPECT_EQ(readattr(file), r.fileattr) << r.value;
    EXPECT_EQ(readattr(sub), r.dirattr) << r.value;
  }
}

TEST_F(dosattrtest, writtenbitspersist) {
  SKIPWITHOUTXATTRS();
  const struct {
    int attr;
    const char *raw;
    mode_t mode;
  } rows[] = {
      {0x22, "0x22", 0644}, {0x27, "0x27", 0444}, {0x04, "0x4", 0644},
      {0x00, "0x0", 0644},  {0x20, "0x20", 0644}, {0x21, "0x21", 0444},
  };
  for (auto &r : rows) {
    ASSERT_EQ(writeattrat(file, r.attr), 0) << r.attr;
    EXPECT_EQ(rawxattr(file), r.raw) << r.attr;
    EXPECT_EQ(mode(file), r.mode) << r.attr;
    EXPECT_EQ(readattr(file), r.attr);
    EXPECT_EQ(childreadattr(file), r.attr);
  }
}

TEST_F(dosattrtest, defaultbitsneednoxattr) {
  EXPECT_EQ(writeattrat(file, DOSAARCHIVE), 0);
  EXPECT_EQ(writeattrat(sub, 0), 0);
  EXPECT_EQ(writeattrat(file, DOSAARCHIVE | DOSARDONLY), 0);
  EXPECT_EQ(rawxattr(file), "<none>");
  EXPECT_EQ(rawxattr(sub), "<none>");
  EXPECT_EQ(mode(file), 0444u);
  EXPECT_EQ(readattr(file), DOSAARCHIVE | DOSARDONLY);
}

TEST_F(dosattrtest, directoryreadonlyonlyinxattr) {
  SKIPWITHOUTXATTRS();
  ASSERT_EQ(writeattrat(sub, DOSARDONLY | DOSAHIDDEN), 0);
  EXPECT_EQ(mode(sub), 0755u);
  EXPECT_EQ(rawxattr(sub), "0x3");
  EXPECT_EQ(childreadattr(sub), DOSADIR | DOSARDONLY | DOSAHIDDEN);
  ASSERT_EQ(writeattrat(sub, 0), 0);
  EXPECT_EQ(readattr(sub), DOSADIR);
}

TEST_F(dosattrtest, foreignvaluesareleftalone) {
  SKIPWITHOUTXATTRS();
  putxattr(file, "hello");
  EXPECT_EQ(writeattrat(file, DOSAHIDDEN | DOSARDONLY), DOSEACCESS);
  EXPECT_EQ(rawxattr(file), "hello");
  EXPECT_EQ(mode(file), 0644u);
  // Bits other tools keep beside ours survive a change; a trailing record
  // is not ours to keep consistent, so the plain text replaces it.
  putxattr(file, std::string("0x880\0\x03\x00", 8));
  ASSERT_EQ(writeattrat(file, DOSAHIDDEN | DOSAARCHIVE), 0);
  EXPECT_EQ(rawxattr(file), "0x8a2");
}

TEST_F(dosattrtest, clearingreadonlyfollowsumask) {
  const struct {
    mode_t before, mask, after;
  } rows[] = {
      {0444, 022, 0644}, {0440, 022, 0640}, {0400, 022, 0600},
      {0444, 002, 0664}, {0444, 000, 0666}, {0604, 022, 0604},  // already writable: untouched
  };
  for (auto &r : rows) {
    chmod(file.c_str(), r.before);
    umask(r.mask);
    EXPECT_EQ(writeattrat(file, DOSAARCHIVE), 0);
    EXPECT_EQ(mode(file), r.after) << std::oct << r.before << " umask " << r.mask;
  }
  chmod(file.c_str(), 0666);
  EXPECT_EQ(writeattrat(file, DOSAARCHIVE | DOSARDONLY), 0);
  EXPECT_EQ(mode(file), 0444u);
  // Write permissions read-only took in this run come back as they were,
  // whatever the umask.
  for (mode_t before : {0664u, 0660u, 0644u, 0600u}) {
    umask(022);
    chmod(file.c_str(), before);
    ASSERT_EQ(writeattrat(file, DOSAARCHIVE | DOSARDONLY), 0);
    EXPECT_EQ(mode(file), before & 0555) << std::oct << before;
    ASSERT_EQ(writeattrat(file, DOSAARCHIVE), 0);
    EXPECT_EQ(mode(file), before) << std::oct << before;
  }
}

// User xattrs exist only on files and directories, so a FIFO refuses them
// on every file system: the refusal changes nothing.
TEST_F(dosattrtest, refusedxattrchangesnothing) {
  std::string fifo = dir + "/p";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(writeattrat(fifo, DOSAHIDDEN | DOSARDONLY | DOSAARCHIVE), DOSEACCESS);
  EXPECT_EQ(mode(fifo), 0644u);
  EXPECT_EQ(writeattrat(fifo, DOSARDONLY | DOSAARCHIVE), 0);  // needs the mode only
  EXPECT_EQ(mode(fifo), 0444u);
}

// Runs the date tests in a chosen time zone and restores the old one.
class dosdatetest : public ::testing::Test {
protected:
  std::string oldtz;
  bool hadtz = false;
  void SetUp() override {
    if (const char *tz = getenv("TZ")) hadtz = true, oldtz = tz;
  }
  void TearDown() override {
    if (hadtz)
      setenv("TZ", oldtz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void zone(const char *tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
};

time_t localmoment(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm = {};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
  return mktime(&tm);
}

unsigned packdate(int y, int mo, int d) { return (unsigned)((y - 1980) << 9 | mo << 5 | d); }
unsigned packtime(int h, int mi, int s) { return (unsigned)(h << 11 | mi << 5 | s / 2); }

TEST_F(dosdatetest, packsclampsandroundtrips) {
  zone("UTC0");
  const struct {
    time_t t;
    unsigned date, time;
    time_t back;  // what unpacking gives
  } rows[] = {
      {localmoment(1990, 1, 1, 0, 0, 0), packdate(1990, 1, 1), 0, localmoment(1990, 1, 1, 0, 0, 0)},
      {localmoment(2024, 2, 29, 13, 45, 31), packdate(2024, 2, 29), packtime(13, 45, 30),
       localmoment(2024, 2, 29, 13, 45, 30)},                          // seconds halved
      {0, packdate(1980, 1, 1), 0, localmoment(1980, 1, 1, 0, 0, 0)},  // 1970: the whole moment
      {localmoment(1979, 12, 31, 23, 59, 59), packdate(1980, 1, 1), 0,
       localmoment(1980, 1, 1, 0, 0, 0)},
      {localmoment(2107, 12, 31, 23, 59, 59), packdate(2107, 12, 31), packtime(23, 59, 58),
       localmoment(2107, 12, 31, 23, 59, 58)},
      {localmoment(2200, 6, 1, 12, 0, 0), packdate(2107, 12, 31), packtime(23, 59, 58),
       localmoment(2107, 12, 31, 23, 59, 58)},
  };
  for (auto &r : rows) {
    unsigned date = 0, time = 0;
    dospacktime(r.t, &date, &time);
    EXPECT_EQ(date, r.date) << r.t;
    EXPECT_EQ(time, r.time) << r.t;
    EXPECT_EQ(dosunpacktime(date, time), r.back) << r.t;
  }
}

TEST_F(dosdatetest, impossibledates) {
  zone("UTC0");
  const struct {
    unsigned date, time;
    bool valid;
  } rows[] = {
      {packdate(1990, 0, 1), 0, false},
      {packdate(1990, 13, 1), 0, false},
      {packdate(1990, 1, 0), 0, false},
      {packdate(1981, 2, 29), 0, true},  // rolls over to March 1st
      {packdate(1984, 2, 29), 0, true},
      {packdate(1990, 4, 31), 0, true},  // May 1st
      {packdate(1990, 1, 1), 24u << 11, false},
      {packdate(1990, 1, 1), 60u << 5, false},
      {packdate(2107, 12, 31), packtime(23, 59, 58), true},
  };
  for (auto &r : rows)
    EXPECT_EQ(dosunpacktime(r.date, r.time) != -1, r.valid) << std::hex << r.date << " " << r.time;
}

TEST_F(dosdatetest, summertime) {
  zone("Europe/Berlin");
  const struct {
    unsigned date, time;
  } rows[] = {
      {packdate(2023, 7, 15), packtime(12, 34, 56)},  // summer
      {packdate(2023, 1, 15), packtime(12, 34, 56)},  // winter
      {packdate(2023, 10, 29), packtime(2, 30, 0)},   // the hour that happens twice
  };
  for (auto &r : rows) {
    time_t t = dosunpacktime(r.date, r.time);
    ASSERT_NE(t, -1);
    unsigned date, time;
    dospacktime(t, &date, &time);
    EXPECT_EQ(date, r.date);
    EXPECT_EQ(time, r.time);
  }
  // 02:30 on the spring-forward day does not exist; the system picks a
  // neighbouring moment.
  time_t gap = dosunpacktime(packdate(2023, 3, 26), packtime(2, 30, 0));
  ASSERT_NE(gap, -1);
  unsigned date, time;
  dospacktime(gap, &date, &time);
  EXPECT_EQ(date, packdate(2023, 3, 26));
  EXPECT_TRUE(time == packtime(1, 30, 0) || time == packtime(3, 30, 0)) << std::hex << time;
}

TEST(dosclampsize, sizes) {
  const struct {
    off_t size;
    uint32_t shown;
  } rows[] = {{-1, 0},
              {0, 0},
              {12345, 12345},
              {0x7FFFFFFF, 0x7FFFFFFF},
              {0x80000000LL, 0x7FFFFFFF},
              {0x1234567890LL, 0x7FFFFFFF}};
  for (auto &r : rows) EXPECT_EQ(dosclampsize(r.size), r.shown) << r.size;
}

}  // namespace
