// DOS file services: handles, console, files, directories, attributes,
// dates and disk figures over a temporary drive C: (and D: beside it); the
// copy between handles, also onto another host file system and a full
// disk.
#include "dos/dosattr.h"
#include "dos/doserror.h"
#include "dos/dosfile.h"
#include "dos/hostfs.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "pc/machine.h"
#include "pc/screen.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/screentext.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <set>
#include <vector>

namespace {

// C: and D: on fresh temporary directories. C: holds SUB\IN.TXT, RO.TXT
// (read-only) and EMPTY\; D: holds X\.
class dosfiletest : public ::testing::Test {
protected:
  hostdir c, d;

  void SetUp() override {
    c.file("sub/in.txt", "inside");
    c.file("ro.txt", "keep");
    chmod((c / "ro.txt").c_str(), 0444);
    c.dir("empty");
    d.dir("x");
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.drives = "D=" + d.path;
    pcreset(cfg);
  }

  void TearDown() override { dosfilereset(); }

  mode_t mode(const std::string &rel) {
    struct stat st;
    EXPECT_EQ(stat((c / rel).c_str(), &st), 0) << rel;
    return st.st_mode & 07777;
  }

  bool xattrs() {
    return setxattr(c.path.c_str(), "user.zoltprobe", "1", 1, 0) == 0 &&
           removexattr(c.path.c_str(), "user.zoltprobe") == 0;
  }
};

// Writes text to a new file through the services.
void writefile(const char *path, const std::string &text) {
  int h = -1;
  unsigned put = 0;
  ASSERT_EQ(doscreate(path, 0, &h), 0) << path;
  ASSERT_EQ(doswrite(h, text.data(), (unsigned)text.size(), &put), 0);
  EXPECT_EQ(put, text.size());
  EXPECT_EQ(dosclose(h), 0);
}

TEST_F(dosfiletest, openerrors) {
  const struct {
    const char *path;
    int mode, err;
  } rows[] = {
      {"C:\\NONE.TXT", 0, DOSENOFILE},
      {"C:\\NODIR\\X.TXT", 0, DOSENOPATH},
      {"Q:\\X.TXT", 0, DOSEDRIVE},
      {"C:\\SUB", 0, DOSEACCESS},
      {"C:\\RO.TXT", 1, DOSEACCESS},
      {"C:\\RO.TXT", 2, DOSEACCESS},  // refused even to root
      {"C:\\RO.TXT", 0, 0},
      {"sub\\IN.txt", 2, 0},
  };
  for (auto &r : rows) {
    int h = -1;
    EXPECT_EQ(dosopen(r.path, r.mode, &h), r.err) << r.path << " mode " << r.mode;
    if (r.err == 0) {
      EXPECT_EQ(dosclose(h), 0);
    }
  }
}

TEST_F(dosfiletest, createwritereadseek) {
  writefile("C:\\SUB\\New.Txt", "hello world");
  EXPECT_EQ(c.read("sub/new.txt"), "hello world");  // new names are lower case on the host
  int h = -1;
  unsigned n = 0;
  long pos = 0;
  char buf[32] = {};
  ASSERT_EQ(dosopen("C:\\SUB\\NEW.TXT", 2, &h), 0);
  EXPECT_EQ(dosseek(h, 6, 0, &pos), 0);
  EXPECT_EQ(dosread(h, buf, sizeof buf, &n), 0);
  EXPECT_EQ(std::string(buf, n), "world");
  EXPECT_EQ(dosseek(h, -6, 2, &pos), 0);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(doswrite(h, "", 0, &n), 0);  // zero bytes cut the file here
  EXPECT_EQ(dosseek(h, 0, 2, &pos), 0);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(dosclose(h), 0);
  EXPECT_EQ(dosclose(h), DOSEHANDLE);

  writefile("C:\\SUB\\NEW.TXT", "x");  // create truncates
  EXPECT_EQ(c.read("sub/new.txt"), "x");
  EXPECT_FALSE(c.exists("sub/New.Txt"));

  ASSERT_EQ(dosopen("C:\\SUB\\NEW.TXT", 0, &h), 0);
  EXPECT_EQ(doswrite(h, "y", 1, &n), DOSEACCESS);
  EXPECT_EQ(dosclose(h), 0);
  ASSERT_EQ(dosopen("C:\\SUB\\NEW.TXT", 1, &h), 0);
  EXPECT_EQ(dosread(h, buf, 1, &n), DOSEACCESS);
  EXPECT_EQ(dosclose(h), 0);
}

TEST_F(dosfiletest, createrefusalsandattributes) {
  int h = -1;
  EXPECT_EQ(doscreate("C:\\RO.TXT", 0, &h), DOSEACCESS);
  EXPECT_EQ(c.read("ro.txt"), "keep");
  EXPECT_EQ(doscreate("C:\\SUB", 0, &h), DOSEACCESS);
  EXPECT_EQ(doscreate("C:\\NODIR\\A.TXT", 0, &h), DOSENOPATH);

  // A file created read-only is still written through its handle.
  unsigned n = 0;
  ASSERT_EQ(doscreate("C:\\MADE.TXT", DOSARDONLY, &h), 0);
  EXPECT_EQ(doswrite(h, "abc", 3, &n), 0);
  EXPECT_EQ(dosclose(h), 0);
  EXPECT_EQ(c.read("made.txt"), "abc");
  int attr = 0;
  EXPECT_EQ(dosgetattr("C:\\MADE.TXT", &attr), 0);
  EXPECT_EQ(attr, DOSARDONLY | DOSAARCHIVE);
  EXPECT_EQ(mode("made.txt") & 0222, 0u);

  if (!xattrs()) GTEST_SKIP() << "the temporary file system refuses user xattrs";
  ASSERT_EQ(doscreate("C:\\HID.TXT", DOSAHIDDEN | DOSASYSTEM, &h), 0);
  EXPECT_EQ(dosclose(h), 0);
  EXPECT_EQ(dosgetattr("C:\\HID.TXT", &attr), 0);
  EXPECT_EQ(attr, DOSAHIDDEN | DOSASYSTEM | DOSAARCHIVE);
}

// 5Bh makes a file only where its name is free: taken by a file, a
// directory, a name in another letter case or a link within the drive it
// is DOSEEXISTS, and nothing on the disk changes (no file is truncated).
// A dot-file the listings hide has no DOS name to be reached by.
TEST_F(dosfiletest, createnewrefusals) {
  c.file("Mixed.Txt", "mixed");
  c.file(".profile", "dot");
  ASSERT_EQ(symlink("ro.txt", (c / "toro").c_str()), 0);
  const struct {
    const char *path;
    int err;
  } rows[] = {
      {"C:\\RO.TXT", DOSEEXISTS},    {"C:\\SUB\\IN.TXT", DOSEEXISTS},    {"C:\\SUB", DOSEEXISTS},
      {"C:\\MIXED.TXT", DOSEEXISTS}, {"C:\\mixed.txt", DOSEEXISTS},      {"C:\\TORO", DOSEEXISTS},
      {"C:\\.PROFILE", DOSENOPATH},  {"C:\\NODIR\\NEW.TXT", DOSENOPATH}, {"Q:\\NEW.TXT", DOSEDRIVE},
  };
  for (auto &r : rows) {
    auto before = snapshot(c.path);
    int h = -1;
    EXPECT_EQ(doscreatenew(r.path, 0, &h), r.err) << r.path;
    EXPECT_EQ(snapshot(c.path), before) << r.path;
  }
}

// A name taken by a link out of the drive, or to nothing, is taken as
// well: DOSEEXISTS, and the link and what it leads to stay.
TEST_F(dosfiletest, createnewnamestakenbylinksout) {
  hostdir outside;
  outside.file("secret.txt", "secret");
  ASSERT_EQ(symlink((outside / "secret.txt").c_str(), (c / "out.txt").c_str()), 0);
  ASSERT_EQ(symlink("missing", (c / "nowhere.txt").c_str()), 0);
  for (const char *path : {"C:\\OUT.TXT", "C:\\NOWHERE.TXT"}) {
    auto before = snapshot(c.path), outbefore = snapshot(outside.path);
    int h = -1;
    EXPECT_EQ(doscreatenew(path, 0, &h), DOSEEXISTS) << path;
    EXPECT_EQ(snapshot(c.path), before) << path;
    EXPECT_EQ(snapshot(outside.path), outbefore) << path;
  }
}

// The file 5Bh makes has no name on the host until it is closed complete;
// one of that name made meanwhile stays, and the close fails. Either way
// nothing is left beside it, unnamed or under a hidden name.
TEST_F(dosfiletest, createnewnamedatclose) {
  auto names = [this] {
    std::set<std::string> all;
    for (auto &e : std::filesystem::directory_iterator(c.path)) all.insert(e.path().filename());
    return all;
  };
  for (bool unnamed : {true, false}) {
    hostunnamed = unnamed;
    c.remove("new.txt");
    c.remove("late.txt");
    auto before = names();
    int h;
    unsigned n;
    ASSERT_EQ(doscreatenew("C:\\NEW.TXT", 0, &h), 0) << unnamed;
    ASSERT_EQ(doswrite(h, "new", 3, &n), 0);
    EXPECT_FALSE(c.exists("new.txt")) << unnamed;
    EXPECT_EQ(dosclose(h), 0) << unnamed;
    EXPECT_EQ(c.read("new.txt"), "new") << unnamed;

    ASSERT_EQ(doscreatenew("C:\\LATE.TXT", 0, &h), 0) << unnamed;
    ASSERT_EQ(doswrite(h, "mine", 4, &n), 0);
    c.unseen("late.txt", "theirs");
    EXPECT_NE(dosclose(h), 0) << unnamed;
    EXPECT_EQ(c.read("late.txt"), "theirs") << unnamed;
    before.insert({"new.txt", "late.txt"});
    EXPECT_EQ(names(), before) << unnamed;
  }
  hostunnamed = true;
}

TEST_F(dosfiletest, handlesrunout) {
  int h = -1, first = -1, last = -1;
  for (int i = 5; i < 20; i++) {
    ASSERT_EQ(dosopen("C:\\SUB\\IN.TXT", 0, &h), 0) << i;
    if (first < 0) first = h;
    last = h;
  }
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 19);
  EXPECT_EQ(dosopen("C:\\SUB\\IN.TXT", 0, &h), DOSENOHANDLES);
  EXPECT_EQ(doscreate("C:\\MORE.TXT", 0, &h), DOSENOHANDLES);
  EXPECT_FALSE(c.exists("more.txt"));
  EXPECT_EQ(dosclose(7), 0);
  EXPECT_EQ(dosopen("C:\\SUB\\IN.TXT", 0, &h), 0);
  EXPECT_EQ(h, 7);
  dosfilereset();  // a fresh machine has every handle back
  EXPECT_EQ(dosopen("C:\\SUB\\IN.TXT", 0, &h), 0);
  EXPECT_EQ(h, 5);
}

TEST_F(dosfiletest, dateappliesatcloseafterwrites) {
  const unsigned date = (1999 - 1980) << 9 | 12 << 5 | 31, time = 10 << 11 | 20 << 5 | 15;
  int h = -1;
  unsigned n = 0, t = 0, dt = 0;
  ASSERT_EQ(doscreate("C:\\DATED.TXT", 0, &h), 0);
  EXPECT_EQ(doswrite(h, "one", 3, &n), 0);
  EXPECT_EQ(dossetftime(h, time, date), 0);
  EXPECT_EQ(dosgetftime(h, &t, &dt), 0);
  EXPECT_EQ(t, time);
  EXPECT_EQ(dt, date);
  EXPECT_EQ(doswrite(h, "two", 3, &n), 0);  // a later write does not undo it
  EXPECT_EQ(dosclose(h), 0);
  struct stat st;
  ASSERT_EQ(stat((c / "dated.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, dosunpacktime(date, time));
  EXPECT_EQ(st.st_atime, dosunpacktime(date, time));
  EXPECT_EQ(c.read("dated.txt"), "onetwo");

  // Read back through a fresh handle, and a date set on a handle opened
  // for reading only.
  ASSERT_EQ(dosopen("C:\\DATED.TXT", 0, &h), 0);
  EXPECT_EQ(dosgetftime(h, &t, &dt), 0);
  EXPECT_EQ(t, time);
  EXPECT_EQ(dt, date);
  EXPECT_EQ(dossetftime(h, time, date - 1), 0);
  EXPECT_EQ(dossetftime(h, time, (10 << 9) | (13 << 5) | 1), DOSEFUNCTION);
  EXPECT_EQ(dosclose(h), 0);
  ASSERT_EQ(stat((c / "dated.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, dosunpacktime(date - 1, time));
}

TEST_F(dosfiletest, deleteerrors) {
  const struct {
    const char *path;
    int err;
    const char *gone;
  } rows[] = {
      {"C:\\NONE.TXT", DOSENOFILE, nullptr}, {"C:\\NODIR\\A.TXT", DOSENOPATH, nullptr},
      {"C:\\*.TXT", DOSENOPATH, nullptr},    {"C:\\SUB", DOSEACCESS, nullptr},
      {"C:\\RO.TXT", DOSEACCESS, nullptr},   {"C:\\SUB\\IN.TXT", 0, "sub/in.txt"},
  };
  for (auto &r : rows) {
    EXPECT_EQ(dosdelete(r.path), r.err) << r.path;
    if (r.gone) {
      EXPECT_FALSE(c.exists(r.gone)) << r.path;
    }
  }
  EXPECT_TRUE(c.exists("ro.txt"));
  EXPECT_TRUE(c.exists("sub"));
}

TEST_F(dosfiletest, rename) {
  c.file("a.txt", "a");
  c.file("Mixed Name.txt", "m");
  const struct {
    const char *from, *to;
    int err;
    const char *hostafter;  // host path that holds the entry afterwards
  } rows[] = {
      {"C:\\A.TXT", "C:\\B.TXT", 0, "b.txt"},
      {"C:\\B.TXT", "C:\\SUB\\Moved.TXT", 0, "sub/moved.txt"},
      {"C:\\SUB\\MOVED.TXT", "C:\\EMPTY\\C.TXT", 0, "empty/c.txt"},
      {"C:\\MIXEDN~1.TXT", "C:\\PLAIN.TXT", 0, "plain.txt"},
      {"C:\\SUB", "C:\\EMPTY\\SUB2", 0, "empty/sub2/in.txt"},    // a directory, elsewhere
      {"C:\\EMPTY", "C:\\EMPTY\\SUB2\\E", DOSEACCESS, nullptr},  // into itself
      {"C:\\PLAIN.TXT", "C:\\RO.TXT", DOSEACCESS, nullptr},      // never overwrites
      {"C:\\PLAIN.TXT", "C:\\plain.txt", DOSEACCESS, nullptr},
      {"C:\\NONE.TXT", "C:\\N2.TXT", DOSENOFILE, nullptr},
      {"C:\\NODIR\\A.TXT", "C:\\N2.TXT", DOSENOPATH, nullptr},
      {"C:\\PLAIN.TXT", "C:\\NODIR\\N2.TXT", DOSENOPATH, nullptr},
      {"C:\\PLAIN.TXT", "D:\\PLAIN.TXT", DOSENOTSAME, nullptr},
      {"C:\\", "C:\\ROOT", DOSEACCESS, nullptr},
  };
  for (auto &r : rows) {
    EXPECT_EQ(dosrename(r.from, r.to), r.err) << r.from << " -> " << r.to;
    if (r.hostafter) {
      EXPECT_TRUE(c.exists(r.hostafter)) << r.hostafter;
    }
  }
  EXPECT_EQ(c.read("plain.txt"), "m");
  EXPECT_EQ(c.read("ro.txt"), "keep");
  int attr = 0;
  EXPECT_EQ(dosgetattr("C:\\A.TXT", &attr), DOSENOFILE);  // the name table saw the change
}

// A move renames also to another drive over the same host file system;
// a directory, or a file on another file system, is left to the caller.
TEST_F(dosfiletest, moveacrossdrives) {
  c.file("a.txt", "a");
  c.dir("mnt");
  testmount other(c / "mnt", "tmpfs", "tmpfs", 0);
  if (other.ok) c.file("mnt/t.txt", "t");
  struct stat before, after;
  ASSERT_EQ(stat((c / "a.txt").c_str(), &before), 0);
  EXPECT_EQ(dosmove("C:\\A.TXT", "D:\\X\\B.TXT"), 0);
  ASSERT_EQ(stat((d / "x/b.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(c.exists("a.txt"));
  EXPECT_EQ(dosmove("C:\\SUB", "D:\\SUB"), DOSENOTSAME);
  EXPECT_EQ(dosmove("D:\\X\\B.TXT", "C:\\SUB\\B.TXT"), 0);
  EXPECT_EQ(c.read("sub/b.txt"), "a");
  EXPECT_EQ(dosrename("C:\\SUB\\B.TXT", "D:\\B.TXT"), DOSENOTSAME);  // 56h stays on its drive
  if (!other.ok) GTEST_SKIP() << "cannot mount a file system here: a move off another one left out";
  EXPECT_EQ(dosmove("C:\\MNT\\T.TXT", "D:\\T.TXT"), DOSENOTSAME);
  EXPECT_EQ(c.read("mnt/t.txt"), "t");
  EXPECT_FALSE(d.exists("t.txt"));
}

// A new name of an alias's form: made under the DOS name it was given,
// with the host name that alias stands for where the file comes from (the
// file open by it, the file renamed) when that name is free there. Where a
// link that leads nowhere has it, the link itself is replaced: nothing is
// made where it leads.
TEST_F(dosfiletest, newnamesofanaliasform) {
  c.file("long name.txt", "long");
  ASSERT_EQ(symlink("/nowhere", (c / "sub/long name.txt").c_str()), 0);
  int in = -1, out = -1;
  ASSERT_EQ(dosopen("C:\\LONGNA~1.TXT", 0, &in), 0);
  ASSERT_EQ(doscreate("C:\\EMPTY\\LONGNA~1.TXT", 0, &out), 0);  // a copy
  EXPECT_EQ(dosclose(out), 0);
  ASSERT_EQ(doscreate("C:\\SUB\\LONGNA~1.TXT", 0, &out), 0);  // the link there
  EXPECT_EQ(dosclose(out), 0);
  EXPECT_EQ(dosclose(in), 0);
  EXPECT_TRUE(c.exists("empty/long name.txt"));
  EXPECT_FALSE(std::filesystem::is_symlink(c / "sub/long name.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(c / "sub/long name.txt"));
  EXPECT_FALSE(std::filesystem::exists("/nowhere"));
  ASSERT_EQ(doscreate("C:\\NEW~7.TXT", 0, &out), 0);  // nothing it stands for
  EXPECT_EQ(dosclose(out), 0);
  EXPECT_TRUE(c.exists("new~7.txt"));
  EXPECT_EQ(dosmove("C:\\LONGNA~1.TXT", "D:\\X\\LONGNA~1.TXT"), 0);
  EXPECT_TRUE(d.exists("x/long name.txt"));
  dosnewturn();  // every table read again: the names made stay
  char name[DOSPATHMAX];
  for (const char *made : {"C:\\EMPTY\\LONGNA~1.TXT", "C:\\NEW~7.TXT", "D:\\X\\LONGNA~1.TXT"}) {
    int attr;
    EXPECT_EQ(dosgetattr(made, &attr), 0) << made;
    EXPECT_EQ(dostruename(made, name), 0);
    EXPECT_STREQ(name, made);
  }
}

TEST_F(dosfiletest, renamedcurrentdirectoryfollows) {
  c.dir("sub/deep");
  ASSERT_EQ(doschdir("C:\\SUB\\DEEP"), 0);
  EXPECT_EQ(dosrename("C:\\SUB", "C:\\TOP"), 0);
  char buf[64];
  EXPECT_EQ(dosgetcwd(0, buf), 0);
  EXPECT_STREQ(buf, "TOP\\DEEP");
  EXPECT_TRUE(c.exists("top/deep"));
}

TEST_F(dosfiletest, mkdirrmdir) {
  c.dir("d1");
  c.dir("d2/inner");
  ASSERT_EQ(doschdir("D:\\X"), 0);
  const struct {
    int (*op)(const char *);
    const char *path;
    int err;
  } rows[] = {
      {dosmkdir, "C:\\NEW", 0},
      {dosmkdir, "C:\\NEW", DOSEACCESS},
      {dosmkdir, "C:\\SUB", DOSEACCESS},
      {dosmkdir, "C:\\NODIR\\X", DOSENOPATH},
      {dosmkdir, "C:\\RO.TXT", DOSEACCESS},
      {dosmkdir, "Q:\\X", DOSEDRIVE},
      {dosrmdir, "C:\\NEW", 0},
      {dosrmdir, "C:\\NEW", DOSENOPATH},
      {dosrmdir, "C:\\SUB", DOSEACCESS},  // not empty
      {dosrmdir, "C:\\", DOSEACCESS},
      {dosrmdir, "D:\\X", DOSECURDIR},  // another drive's
      {dosrmdir, "C:\\RO.TXT", DOSENOPATH},
  };
  for (auto &r : rows) EXPECT_EQ(r.op(r.path), r.err) << r.path;
  EXPECT_TRUE(d.exists("x"));

  ASSERT_EQ(doschdir("C:\\D2\\INNER"), 0);
  EXPECT_EQ(dosrmdir("C:\\D2\\INNER"), DOSECURDIR);
  EXPECT_EQ(dosrmdir("C:\\D2"), DOSECURDIR);  // holds the current directory
  EXPECT_EQ(dosrmdir("C:\\D1"), 0);
  EXPECT_FALSE(c.exists("d1"));
}

TEST_F(dosfiletest, chdirandgetcwd) {
  char buf[64];
  EXPECT_EQ(dosgetcwd(0, buf), 0);
  EXPECT_STREQ(buf, "");
  const struct {
    const char *path;
    int err;
    int drive;        // 1 = A
    const char *cwd;  // that drive's directory afterwards
  } rows[] = {
      {"sub", 0, 3, "SUB"},
      {"..", 0, 3, ""},
      {"C:/Sub/", 0, 3, "SUB"},
      {"D:\\X", 0, 4, "X"},
      {"C:\\RO.TXT", DOSENOPATH, 3, "SUB"},
      {"C:\\NONE", DOSENOPATH, 3, "SUB"},
      {"Q:\\", DOSENOPATH, 3, "SUB"},
  };
  for (auto &r : rows) {
    EXPECT_EQ(doschdir(r.path), r.err) << r.path;
    EXPECT_EQ(dosgetcwd(r.drive, buf), 0);
    EXPECT_STREQ(buf, r.cwd) << r.path;
  }
  EXPECT_EQ(dosgetdrive(), 2);  // changing D:'s directory keeps C: current
  EXPECT_EQ(dosgetcwd(17, buf), DOSEDRIVE);
}

TEST_F(dosfiletest, getandsetattr) {
  int attr = 0;
  const struct {
    const char *path;
    int err, attr;
  } gets[] = {
      {"C:\\SUB", 0, DOSADIR},
      {"C:\\SUB\\IN.TXT", 0, DOSAARCHIVE},
      {"C:\\RO.TXT", 0, DOSARDONLY | DOSAARCHIVE},
      {"C:\\NONE", DOSENOFILE, 0},
      {"C:\\NODIR\\X", DOSENOPATH, 0},
  };
  for (auto &r : gets) {
    attr = 0;
    EXPECT_EQ(dosgetattr(r.path, &attr), r.err) << r.path;
    EXPECT_EQ(attr, r.attr) << r.path;
  }
  EXPECT_EQ(dossetattr("C:\\RO.TXT", DOSAARCHIVE), 0);
  EXPECT_NE(mode("ro.txt") & 0200, 0u);
  EXPECT_EQ(dossetattr("C:\\NONE", 0), DOSENOFILE);
  EXPECT_EQ(dossetattr("C:\\NODIR\\X", 0), DOSENOPATH);

  if (!xattrs()) GTEST_SKIP() << "the temporary file system refuses user xattrs";
  EXPECT_EQ(dossetattr("C:\\SUB", DOSARDONLY | DOSAHIDDEN), 0);
  EXPECT_EQ(dosgetattr("C:\\SUB", &attr), 0);
  EXPECT_EQ(attr, DOSADIR | DOSARDONLY | DOSAHIDDEN);
  EXPECT_EQ(mode("sub") & 0200, 0200u);  // a directory stays writable on the host
  int h = -1;
  EXPECT_EQ(doscreate("C:\\SUB\\STILL.TXT", 0, &h), 0);  // as on DOS
  EXPECT_EQ(dosclose(h), 0);
  EXPECT_EQ(dossetattr("C:\\SUB\\IN.TXT", DOSASYSTEM), 0);
  EXPECT_EQ(dosgetattr("C:\\SUB\\IN.TXT", &attr), 0);
  EXPECT_EQ(attr, DOSASYSTEM);
}

// The three 16-bit fields, multiplied in 64 bits, carry the real size of
// any disk up to 64 TB.
TEST(dosdiskfigures, clustersstaywithindosrange) {
  const struct {
    uint64_t total, free;
    unsigned spc, bps, freecl, totalcl;
  } rows[] = {
      {1474560, 730112, 1, 512, 1426, 2880},                  // 1.44 MB floppy
      {2040109465ULL, 1020054732ULL, 64, 512, 31129, 62259},  // 1.9 GB
      {67107840, 67107840, 2, 512, 65535, 65535},  // exactly the most clusters of 2 sectors
      {67108864, 0, 4, 512, 0, 32768},             // one more takes 4 sectors
      {252000000000ULL, 100000000000ULL, 8192, 512, 23841, 60081},  // 252 GB
      {3000000000000ULL, 1000000, 32768, 2048, 0, 44703},           // 3 TB: larger sectors
      {100000000000000ULL, 1, 32768, 32768, 0, 65535},              // 100 TB: capped
  };
  for (auto &r : rows) {
    unsigned spc = 0, freecl = 0, bps = 0, totalcl = 0;
    dosdiskfigures(r.total, r.free, &spc, &freecl, &bps, &totalcl);
    EXPECT_EQ(bps, r.bps) << r.total;
    EXPECT_EQ(spc, r.spc) << r.total;
    EXPECT_EQ(totalcl, r.totalcl) << r.total;
    EXPECT_EQ(freecl, r.freecl) << r.total;
    if (r.total < 64000000000000ULL) {  // within a cluster of the real size
      EXPECT_LT(r.total - (uint64_t)totalcl * spc * bps, (uint64_t)spc * bps) << r.total;
    }
  }
}

TEST_F(dosfiletest, freespaceanddrives) {
  unsigned spc = 0, freecl = 0, bps = 0, totalcl = 0;
  EXPECT_EQ(dosfreespace(0, &spc, &freecl, &bps, &totalcl), 0);
  EXPECT_EQ(bps, 512u);
  EXPECT_GT(totalcl, 0u);
  EXPECT_LE(freecl, totalcl);
  EXPECT_EQ(dosfreespace(4, &spc, &freecl, &bps, &totalcl), 0);  // D:
  EXPECT_EQ(dosfreespace(1, &spc, &freecl, &bps, &totalcl), DOSEDRIVE);
  EXPECT_EQ(dosselectdrive(0), 4);  // A: is not mapped: C: stays
  EXPECT_EQ(dosgetdrive(), 2);
  EXPECT_EQ(dosselectdrive(3), 4);
  EXPECT_EQ(dosgetdrive(), 3);
  EXPECT_EQ(dosselectdrive(9), 4);
  EXPECT_EQ(dosgetdrive(), 3);
}

TEST(dosconsole, writereachesscreenandconsole) {
  scriptstart({}, [] {
    unsigned n = 0;
    doswrite(DOSSTDOUT, "one\r\ntwo\a", 9, &n);
    doswrite(DOSSTDAUX, "lost", 4, &n);
    return n == 4 ? 0 : 1;
  });
  EXPECT_EQ(scriptexitcode(), 0);
  EXPECT_EQ(screentext(0, 0, 4), "one ");
  EXPECT_EQ(screentext(1, 0, 4), "two ");  // the bell is sounded, not shown
  EXPECT_EQ(scriptbeeps(), 1);
  EXPECT_EQ(scriptconsole(), "one\r\ntwo\a");
}

// Types keys at a line read of len bytes; returns what the read gave.
std::string typedline(unsigned len, const std::vector<int> &keys) {
  static std::string got;
  got.clear();
  scriptstart({}, [len] {
    char buf[200];
    unsigned n = 0;
    int err = dosread(DOSSTDIN, buf, len, &n);
    got.assign(buf, n);
    return err;
  });
  for (int k : keys) scriptkey(k);
  EXPECT_FALSE(scriptrunning());
  return got;
}

TEST(dosconsole, linereadeditsandechoes) {
  const int F1 = 187, LEFT = 203;
  EXPECT_EQ(typedline(128, {'a', 'b', 'c', 8, 'd', F1, LEFT, 13}), "abd\r\n");
  EXPECT_EQ(screentext(0, 0, 5), "abd  ");
  EXPECT_EQ(scriptconsole(), "abc\b \bd\r\n");
  EXPECT_EQ(typedline(128, {8, 'x', 13}), "x\r\n");  // Backspace on an empty line
  EXPECT_EQ(typedline(5, {'1', '2', '3', '4', '5', 13}), "123\r\n");
  EXPECT_EQ(scriptbeeps(), 2);  // the keys beyond the room are refused
  std::vector<int> many(200, 'k');
  many.push_back(13);
  EXPECT_EQ(typedline(200, many), std::string(127, 'k') + "\r\n");
}

}  // namespace

// Reads ahead and writes kept to pass on together change nothing the
// program sees: positions, mixed reads and writes, truncation, the size
// on the host at close, sharing, and a write the host refuses at the end.
TEST_F(dosfiletest, bufferedreadsandwrites) {
  int h;
  ASSERT_EQ(doscreate("MIX.DAT", 0, &h), 0);
  unsigned n;
  for (int i = 0; i < 100; i++) ASSERT_EQ(doswrite(h, "0123456789", 10, &n), 0);
  long pos;
  ASSERT_EQ(dosseek(h, 0, 1, &pos), 0);
  EXPECT_EQ(pos, 1000);
  ASSERT_EQ(dosseek(h, 5, 0, &pos), 0);
  char buf[16] = "";
  ASSERT_EQ(dosread(h, buf, 3, &n), 0);
  EXPECT_EQ(std::string(buf, n), "567");
  ASSERT_EQ(doswrite(h, "AB", 2, &n), 0);  // after a read, at the program's position
  ASSERT_EQ(dosseek(h, 0, 0, &pos), 0);
  ASSERT_EQ(dosread(h, buf, 12, &n), 0);
  EXPECT_EQ(std::string(buf, n), "01234567AB01");
  ASSERT_EQ(dosseek(h, 20, 0, &pos), 0);
  ASSERT_EQ(doswrite(h, "", 0, &n), 0);  // cuts the file here
  int other;
  EXPECT_EQ(doscreate("MIX.DAT", 0, &other), DOSESHARING);  // open: never truncated
  ASSERT_EQ(dosclose(h), 0);
  EXPECT_EQ(c.read("mix.dat"), "01234567AB0123456789");

  struct rlimit old, small;
  getrlimit(RLIMIT_FSIZE, &old);
  small = {4096, old.rlim_max};
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(doscreate("FULL.DAT", 0, &h), 0);
  std::string block(1000, 'x');
  setrlimit(RLIMIT_FSIZE, &small);
  bool shortwrite = false;
  for (int i = 0; i < 10; i++) {
    doswrite(h, block.data(), (unsigned)block.size(), &n);
    shortwrite |= n < block.size();
  }
  int closeerr = dosclose(h);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(shortwrite || closeerr != 0);  // the refusal is told, at a write or at close
}

// A created file is written under a hidden temporary name: until it is
// closed complete the old file of that name is untouched, a discarded or a
// fatally interrupted one leaves nothing behind, and another create of
// the same name meanwhile is refused.
// A file that replaces another is made unnamed and named over the old one
// only when closed complete: nothing of it is seen before, and the old
// file stays when it is discarded or a fatal signal ends the program.
// Where the host refuses unnamed files it is written under a hidden name,
// which the fatal-signal clean-up removes by itself.
TEST_F(dosfiletest, createdfilestaketheirplaceatclose) {
  auto dotfiles = [this] {
    int n = 0;
    for (auto &e : std::filesystem::directory_iterator(c.path))
      n += e.path().filename().string()[0] == '.';
    return n;
  };
  const struct {
    const char *how;
    std::function<int(int)> end;  // ends the handle
    const char *after;            // the file's contents afterwards
  } rows[] = {
      {"closed", [](int h) { return dosclose(h); }, "new"},
      {"discarded", [](int h) { return dosdiscard(h); }, "keep"},
      {"a fatal signal",
       [&](int h) {
         pcfatalhook();
         EXPECT_EQ(dotfiles(), 0);  // gone before the handle is
         return dosdiscard(h);      // the process would be gone; the handle is dropped here
       },
       "keep"},
  };
  ASSERT_EQ(pcfatalhook, &dosfilefatal);
  for (bool unnamed : {true, false}) {
    hostunnamed = unnamed;
    for (auto &r : rows) {
      chmod((c / "ro.txt").c_str(), 0644);
      c.file("ro.txt", "keep");
      int h, other;
      unsigned n;
      ASSERT_EQ(doscreate("RO.TXT", 0, &h), 0) << r.how;
      ASSERT_EQ(doswrite(h, "new", 3, &n), 0);
      EXPECT_EQ(c.read("ro.txt"), "keep") << r.how;
      EXPECT_EQ(dotfiles(), unnamed ? 0 : 1) << r.how << unnamed;
      EXPECT_EQ(doscreate("RO.TXT", 0, &other), DOSESHARING) << r.how;
      EXPECT_EQ(r.end(h), 0) << r.how;
      EXPECT_EQ(c.read("ro.txt"), r.after) << r.how << unnamed;
      EXPECT_EQ(dotfiles(), 0) << r.how << unnamed;
    }
  }
  hostunnamed = true;
}

namespace {

constexpr uid_t NOBODY = 65534;      // the unprivileged user the copy cases run as
constexpr unsigned COPYBUF = 31744;  // the copy command's buffer
constexpr off_t GIB = 1LL << 30;

// The copy service's cases run in a child process. As root the child gets
// a mount namespace of its own with a tmpfs over C:\MNT (the other host
// file system) and one of 1 MiB over C:\SMALL (a disk that fills up), both
// gone with the child, and then drops to an unprivileged user who owns
// the fixture. A failure is printed where it happens and fails the test
// through the child's exit status; a case that skips in the child (the
// other file systems could not be mounted) is skipped with its reason.
class doscopytest : public ::testing::Test {
protected:
  hostdir c;
  bool othermounted = false;            // C:\MNT and C:\SMALL are other host file systems
  std::vector<std::string> moremounts;  // more of them a case wants (host paths in C:)
  static constexpr int SKIPPED = 77;    // the child's exit status for a skipped case
  static constexpr char NOMOUNTS[] = "no tmpfs could be mounted: one host file system only";

  void inchild(const std::function<void()> &body) {
    c.dir("mnt");
    c.dir("small");
    int why[2];
    ASSERT_EQ(pipe(why), 0);
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(why[0]);
      childsetup();
      body();
      dosfilereset();
      if (::testing::Test::HasFailure()) _exit(1);
      if (!::testing::Test::IsSkipped()) _exit(0);
      std::string reason = skipreason();
      ssize_t n = write(why[1], reason.data(), reason.size());
      _exit(n == (ssize_t)reason.size() ? SKIPPED : 1);
    }
    close(why[1]);
    std::string reason;
    char buf[256];
    for (ssize_t n; (n = read(why[0], buf, sizeof buf)) > 0;) reason.append(buf, (size_t)n);
    close(why[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == SKIPPED) GTEST_SKIP() << reason;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are above";
  }

  // The message of the child's skip.
  static std::string skipreason() {
    const ::testing::TestResult *result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); i++)
      if (result->GetTestPartResult(i).skipped()) return result->GetTestPartResult(i).message();
    return "";
  }

  void childsetup() {
    if (getuid() == 0) {
      othermounted = unshare(CLONE_NEWNS) == 0 &&
                     mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                     mount("tmpfs", (c / "mnt").c_str(), "tmpfs", 0, "mode=0777") == 0 &&
                     mount("tmpfs", (c / "small").c_str(), "tmpfs", 0, "size=1m,mode=0777") == 0;
      for (const std::string &at : moremounts)
        othermounted =
            othermounted && mount("tmpfs", (c / at).c_str(), "tmpfs", 0, "mode=0777") == 0;
      for (auto &e : std::filesystem::recursive_directory_iterator(c.path))
        lchown(e.path().c_str(), NOBODY, NOBODY);
      lchown(c.path.c_str(), NOBODY, NOBODY);
      if (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
          setresuid(NOBODY, NOBODY, NOBODY) != 0)
        _exit(2);
      prctl(PR_SET_DUMPABLE, 1);  // the process's own /proc files stay its own
    }
    signal(SIGXFSZ, SIG_IGN);  // as the program: a file-size limit is a full disk
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.drives = "P=/proc/self";
    pcreset(cfg);
  }

  // The destination directories: on C:'s host file system, and on the
  // other one when it could be mounted.
  std::vector<std::string> places() const {
    return othermounted ? std::vector<std::string>{"", "MNT\\"} : std::vector<std::string>{""};
  }
};

// A source file of size bytes: pseudo-random bytes, or with sparse set a
// hole with a few bytes of data at its start, past 4 GiB and at its end.
void makesource(const std::string &path, off_t size, bool sparse) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  if (sparse) {
    ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(pwrite(fd, "middle", 6, 4 * GIB + 12345), 6);
    ASSERT_EQ(pwrite(fd, "tail", 4, size - 4), 4);
  } else {
    std::string data((size_t)size, 0);
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)((i * 2654435761u) >> 13);
    ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
  }
  close(fd);
  dosnewturn();  // made behind the DOS world's back, as while the program waits
}

// What a copy through the service gave: totals of got and put, the last
// error.
struct copytotals {
  uint64_t got = 0, put = 0;
  int err = 0;
};

// Copies in to out a piece of piece bytes at a time until the source ends
// or a piece falls short, as the copy command does.
copytotals copyall(int in, int out, unsigned piece) {
  static char buf[COPYBUF];
  copytotals t;
  for (;;) {
    unsigned got = 0, put = 0;
    t.err = doscopy(in, out, piece, buf, sizeof buf, &got, &put);
    t.got += got;
    t.put += put;
    if (t.err || put < got || got < piece) return t;
  }
}

// The bytes at off in a host file.
std::string bytesat(const std::string &path, off_t off, size_t n) {
  std::string s(n, 0);
  int fd = open(path.c_str(), O_RDONLY);
  ssize_t got = fd >= 0 ? pread(fd, s.data(), n, off) : -1;
  if (fd >= 0) close(fd);
  s.resize(got > 0 ? (size_t)got : 0);
  return s;
}

}  // namespace

// Whole files to a file on the same and on another host file system, in
// pieces of different sizes: every byte arrives, the counts and both
// positions agree, and a sparse file past 4 GiB keeps its holes.
TEST_F(doscopytest, wholefiles) {
  inchild([this] {
    const struct {
      const char *name;
      off_t size;
      bool sparse;
      unsigned piece;
    } rows[] = {
        {"empty.dat", 0, false, 1u << 30},
        {"small.dat", 5, false, 1u << 30},
        {"odd.dat", 3 * (1 << 20) + 17, false, 1u << 30},
        {"pieces.dat", 3 * (1 << 20) + 17, false, 1000000},  // pieces that end mid-step
        {"sparse.dat", 5 * GIB + 7, true, 1u << 30},
    };
    for (auto &r : rows) {
      makesource(c / r.name, r.size, r.sparse);
      for (const std::string &place : places()) {
        std::string dest = place + "OUT.DAT", where = r.name + std::string(" to ") + dest;
        int in, out;
        ASSERT_EQ(dosopen(r.name, 0, &in), 0) << where;
        ASSERT_EQ(doscreate(dest.c_str(), 0, &out), 0) << where;
        copytotals t = copyall(in, out, r.piece);
        EXPECT_EQ(t.err, 0) << where;
        EXPECT_EQ(t.got, (uint64_t)r.size) << where;
        EXPECT_EQ(t.put, (uint64_t)r.size) << where;
        long inpos = -1, outpos = -1;
        dosseek(in, 0, 1, &inpos);
        dosseek(out, 0, 1, &outpos);
        EXPECT_EQ(inpos, r.size) << where;
        EXPECT_EQ(outpos, r.size) << where;
        EXPECT_EQ(dosclose(in), 0);
        ASSERT_EQ(dosclose(out), 0) << where;
        std::string rel = place.empty() ? "out.dat" : "mnt/out.dat", copy = c / rel;
        struct stat st;
        ASSERT_EQ(stat(copy.c_str(), &st), 0) << where;
        EXPECT_EQ(st.st_size, r.size) << where;
        if (r.sparse) {
          EXPECT_LT(st.st_blocks * 512, 1 << 20) << where << ": the holes were written";
          EXPECT_EQ(bytesat(copy, 0, 4), "head") << where;
          EXPECT_EQ(bytesat(copy, 4 * GIB + 12345, 6), "middle") << where;
          EXPECT_EQ(bytesat(copy, r.size - 4, 4), "tail") << where;
          EXPECT_EQ(bytesat(copy, 3 * GIB, 4), std::string(4, 0)) << where;
        } else {
          EXPECT_TRUE(c.read(rel) == c.read(r.name)) << where;
        }
        ASSERT_EQ(dosdelete(dest.c_str()), 0);
      }
      std::filesystem::remove(c / r.name);
    }
    if (!othermounted) GTEST_SKIP() << NOMOUNTS << ": copies to another one left out";
  });
}

// Each handle's own position, bytes read ahead and bytes kept to write:
// the copy starts where the program's reads and writes left off.
TEST_F(dosfiletest, copyfrompositions) {
  c.file("src.txt", "0123456789abcdefghij");
  int in, out;
  unsigned n, got, put;
  char buf[COPYBUF], four[4];
  ASSERT_EQ(dosopen("SRC.TXT", 0, &in), 0);
  ASSERT_EQ(dosread(in, four, 4, &n), 0);  // the rest of the file is read ahead
  ASSERT_EQ(doscreate("DST.TXT", 0, &out), 0);
  ASSERT_EQ(doswrite(out, "<<", 2, &n), 0);  // kept to be written
  EXPECT_EQ(doscopy(in, out, 6, buf, sizeof buf, &got, &put), 0);
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(put, 6u);
  ASSERT_EQ(dosread(in, four, 4, &n), 0);  // reads go on after the copy
  EXPECT_EQ(std::string(four, n), "abcd");
  ASSERT_EQ(doswrite(out, ">>", 2, &n), 0);
  EXPECT_EQ(doscopy(in, out, 100, buf, sizeof buf, &got, &put), 0);
  EXPECT_EQ(got, 6u);  // the end of the file
  EXPECT_EQ(dosclose(in), 0);
  EXPECT_EQ(dosclose(out), 0);
  EXPECT_EQ(c.read("dst.txt"), "<<456789>>efghij");
}

// Handles the copy cannot use: nothing is read, nothing written.
TEST_F(dosfiletest, copyrefusals) {
  c.file("src.txt", "source");
  int rd, wr, made;
  unsigned got = 9, put = 9;
  char buf[64];
  ASSERT_EQ(dosopen("SRC.TXT", 0, &rd), 0);
  ASSERT_EQ(dosopen("SRC.TXT", 1, &wr), 0);
  ASSERT_EQ(doscreate("DST.TXT", 0, &made), 0);
  const struct {
    int in, out, err;
  } rows[] = {
      {wr, made, DOSEACCESS},        // a source open for writing only
      {rd, rd, DOSEACCESS},          // a destination open for reading only
      {DOSSTDIN, made, DOSEHANDLE},  // the console
      {rd, 19, DOSEHANDLE},          // a handle not open
      {rd, DOSSTDPRN, DOSEHANDLE},   // the printer
  };
  for (auto &r : rows) {
    EXPECT_EQ(doscopy(r.in, r.out, 100, buf, sizeof buf, &got, &put), r.err)
        << r.in << " " << r.out;
    EXPECT_EQ(got + put, 0u);
  }
  EXPECT_EQ(dosclose(made), 0);
  EXPECT_EQ(c.read("dst.txt"), "");
  EXPECT_EQ(c.read("src.txt"), "source");
}

// A destination that fills up part-way, by a file-size limit or a disk
// really full, in the kernel's copy and through the buffer, gives fewer
// bytes than were taken, never a whole copy (a sparse file fits where its
// data does); a source that shrinks or grows between pieces is copied as
// it is when each piece is read.
TEST_F(doscopytest, fulldiskandchangingsources) {
  inchild([this] {
    makesource(c / "big.dat", 3 * (1 << 20) + 17, false);
    makesource(c / "sparse.dat", 5 * GIB + 7, true);
    const off_t LIMIT = (1 << 20) + 1000;
    struct rlimit old, small;
    getrlimit(RLIMIT_FSIZE, &old);
    small = {(rlim_t)LIMIT, old.rlim_max};
    if (othermounted) makesource(c / "small/half.dat", 700 << 10, false);
    const struct {
      const char *from, *to;
      bool limit;  // under the file-size limit; else the disk's own room
      bool other;  // needs the other file systems
      bool fits;
    } rows[] = {
        {"BIG.DAT", "OUT.DAT", true, false, false},
        {"SPARSE.DAT", "OUT.DAT", true, false, false},  // a hole past the limit
        {"BIG.DAT", "MNT\\OUT.DAT", true, true, false},
        {"SPARSE.DAT", "MNT\\OUT.DAT", true, true, false},
        {"BIG.DAT", "SMALL\\OUT.DAT", false, true, false},
        {"SMALL\\HALF.DAT", "SMALL\\OUT.DAT", false, true, false},  // within one file system
        {"SPARSE.DAT", "SMALL\\OUT.DAT", false, true, true},
    };
    for (auto &r : rows) {
      if (r.other && !othermounted) continue;
      std::string where = r.from + std::string(" to ") + r.to;
      int in, out;
      ASSERT_EQ(dosopen(r.from, 0, &in), 0) << where;
      ASSERT_EQ(doscreate(r.to, 0, &out), 0) << where;
      if (r.limit) setrlimit(RLIMIT_FSIZE, &small);
      copytotals t = copyall(in, out, 1u << 30);
      setrlimit(RLIMIT_FSIZE, &old);
      EXPECT_EQ(t.err, 0) << where;
      if (r.fits) {
        EXPECT_EQ(t.put, t.got) << where;
        EXPECT_EQ(t.got, (uint64_t)(5 * GIB + 7)) << where;
      } else {
        EXPECT_LT(t.put, t.got) << where;
        // The first short write ends the copy: no more is read than one
        // piece past what the disk took.
        if (strcmp(r.from, "SPARSE.DAT") != 0) {
          EXPECT_LE(t.got, t.put + (4u << 20)) << where;
        }
      }
      if (r.limit) {
        EXPECT_LE(t.put, (uint64_t)LIMIT) << where;
      }
      dosclose(in);
      dosdiscard(out);
    }
    for (const std::string &place : places()) {
      // Shrinks after the first piece, then grows after the second.
      makesource(c / "moving.dat", 3 << 20, false);
      std::string first = c.read("moving.dat").substr(0, 1 << 20);
      int in, out;
      static char buf[COPYBUF];
      unsigned got, put;
      ASSERT_EQ(dosopen("MOVING.DAT", 0, &in), 0);
      ASSERT_EQ(doscreate((place + "OUT.DAT").c_str(), 0, &out), 0);
      EXPECT_EQ(doscopy(in, out, 1 << 20, buf, sizeof buf, &got, &put), 0);
      EXPECT_EQ(got, 1u << 20);
      ASSERT_EQ(truncate((c / "moving.dat").c_str(), (1 << 20) + 100), 0);
      EXPECT_EQ(doscopy(in, out, 1 << 20, buf, sizeof buf, &got, &put), 0);
      EXPECT_EQ(got, 100u) << place;
      EXPECT_EQ(put, 100u) << place;
      FILE *f = fopen((c / "moving.dat").c_str(), "a");
      fputs("grown", f);
      fclose(f);
      EXPECT_EQ(doscopy(in, out, 1 << 20, buf, sizeof buf, &got, &put), 0);
      EXPECT_EQ(got, 5u) << place;
      EXPECT_EQ(doscopy(in, out, 1 << 20, buf, sizeof buf, &got, &put), 0);
      EXPECT_EQ(got, 0u) << place;
      dosclose(in);
      ASSERT_EQ(dosclose(out), 0);
      std::string copy = c.read(place.empty() ? "out.dat" : "mnt/out.dat");
      EXPECT_TRUE(copy == c.read("moving.dat")) << place << ": " << copy.size() << " bytes";
      EXPECT_TRUE(copy.substr(0, 1 << 20) == first) << place;
      dosdelete((place + "OUT.DAT").c_str());
    }
    if (!othermounted) GTEST_SKIP() << NOMOUNTS << ": the rows on the other ones left out";
  });
}

// Host files the kernel will not copy from: a /proc file whose size says
// 0 although it has contents (the buffer finds them) and one whose every
// read fails.
TEST_F(doscopytest, procfiles) {
  inchild([] {
    int in, out;
    static char buf[COPYBUF];
    ASSERT_EQ(dosopen("P:\\STATUS", 0, &in), 0);
    ASSERT_EQ(doscreate("C:\\STATUS.TXT", 0, &out), 0);
    copytotals t = copyall(in, out, 1u << 30);
    EXPECT_EQ(t.err, 0);
    EXPECT_GT(t.got, 0u);
    EXPECT_EQ(t.put, t.got);
    dosclose(in);
    ASSERT_EQ(dosclose(out), 0);
    std::string text(64, 0);
    unsigned n = 0;
    ASSERT_EQ(dosopen("C:\\STATUS.TXT", 0, &in), 0);
    dosread(in, text.data(), 64, &n);
    dosclose(in);
    EXPECT_EQ(text.substr(0, 5), "Name:");

    unsigned got = 9, put = 9;
    ASSERT_EQ(dosopen("P:\\MEM", 0, &in), 0);  // address 0 is never mapped
    ASSERT_EQ(doscreate("C:\\MEM.DAT", 0, &out), 0);
    EXPECT_EQ(doscopy(in, out, 1u << 30, buf, sizeof buf, &got, &put), DOSEACCESS);
    EXPECT_EQ(got, 0u);
    dosclose(in);
    dosdiscard(out);
  });
}

namespace {

// What a fatal signal's handler does in the program: the clean-up, then
// the signal's own end.
void fatalsignal(int sig) {
  pcfatalhook();
  signal(sig, SIG_DFL);
  raise(sig);
}

// The names in a host directory.
std::set<std::string> namesin(const std::string &dir) {
  std::set<std::string> names;
  for (auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Removes the hidden temporary files left in dir; returns how many.
int dropleftovers(const std::string &dir) {
  int n = 0;
  for (const std::string &name : namesin(dir))
    if (name.rfind(".zolt-", 0) == 0) n += std::filesystem::remove(dir + "/" + name);
  return n;
}

}  // namespace

// A copy, an overwrite and a move to another host file system ended by a
// signal at one point or another of their data: the old files stay as they
// were and nothing partial is left under any name; where files are written
// unnamed, nothing at all is left. A hidden temporary name (where the host
// refuses unnamed files) goes with the fatal-signal clean-up, and only
// KILL, which no clean-up sees, leaves it.
TEST_F(doscopytest, signalsleavenothingpartial) {
  std::string big(8 << 20, 0);
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = (char)(i / 4096);
  c.file("big.dat", big);
  c.file("old.dat", "old");
  inchild([&] {
    const struct {
      const char *what, *to;
      bool move;
    } ops[] = {{"a new copy", "NEW.DAT", false},
               {"an overwrite", "OLD.DAT", false},
               {"a move to another file system", "MNT\\BIG.DAT", true}};
    auto here = namesin(c.path), there = namesin(c / "mnt");
    for (bool unnamed : {true, false})
      for (auto &op : ops)
        for (int sig : {SIGKILL, SIGTERM, SIGHUP, SIGINT})
          for (int point : {1, 2}) {
            if (op.move && !othermounted) continue;
            std::string why = std::string(op.what) + " " + strsignal(sig) + " at " +
                              std::to_string(point) + (unnamed ? "" : ", hidden names");
            fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
              hostunnamed = unnamed;
              if (sig != SIGKILL) signal(sig, fatalsignal);
              int ticks = 0;
              scriptticks([&] {
                if (++ticks == point) raise(sig);
              });
              int in, out;
              unsigned got, put;
              char buf[COPYBUF];
              if (op.move) {
                dosrename("BIG.DAT", op.to);
              } else if (dosopen("BIG.DAT", 0, &in) == 0 && doscreate(op.to, 0, &out) == 0) {
                while (doscopy(in, out, 1u << 30, buf, sizeof buf, &got, &put) == 0 && got > 0) {
                }
                dosclose(out);
              }
              _exit(3);  // not ended by the signal
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << why;
            int left = dropleftovers(c.path) + dropleftovers(c / "mnt");
            EXPECT_LE(left, !unnamed && sig == SIGKILL ? 1 : 0) << why;
            auto nowhere = namesin(c.path), nowthere = namesin(c / "mnt");
            EXPECT_EQ(nowhere, here) << why;
            EXPECT_EQ(nowthere, there) << why;
            EXPECT_EQ(c.read("old.dat"), "old") << why;
            EXPECT_EQ(c.read("big.dat").size(), big.size()) << why;
          }
    if (!othermounted) GTEST_SKIP() << NOMOUNTS << ": the move to another one left out";
  });
}

// The zap's look through a tree before anything is deleted: what stops it
// and where, on the disk; the tree of a directory reached through a link
// or that is a mount's root is never looked into.
TEST_F(doscopytest, zapcheck) {
  c.file("tree/a.txt");
  c.file("tree/sub/b.txt");
  c.file("dotted/src/a.c");
  c.file("dotted/.git/HEAD");
  c.dir("deep/1/2/3");
  c.file("locked/in/f");
  c.file("readonly/in/f");
  c.file("holder/x/y.txt");
  c.dir("holder/mnt");
  ASSERT_EQ(symlink("tree", (c / "lnk").c_str()), 0);
  moremounts = {"holder/mnt"};
  inchild([&] {
    chmod((c / "locked/in").c_str(), 0);
    chmod((c / "readonly/in").c_str(), 0555);
    const struct {
      const char *path;
      int depth, err, why;
      const char *name;
      bool mounts;  // the row needs the mounts
    } rows[] = {
        {"TREE", 7, 0, ZAPOK, "", false},
        {"DOTTED", 7, DOSEACCESS, ZAPHIDDEN, ".git", false},
        {"DEEP", 3, 0, ZAPOK, "", false},
        {"DEEP", 2, DOSEACCESS, ZAPDEEP, "1/2/3", false},
        {"LOCKED", 7, DOSEACCESS, ZAPUNREADABLE, "in", false},
        {"READONLY", 7, DOSEACCESS, ZAPLOCKED, "in", false},
        {"LNK", 7, DOSEACCESS, ZAPLINKED, "", false},
        {"NONE", 7, DOSENOPATH, ZAPOK, "", false},
        {"HOLDER", 7, DOSEACCESS, ZAPMOUNT, "mnt", true},
        {"MNT", 7, DOSEACCESS, ZAPLINKED, "", true},  // a mount's root itself
    };
    std::string leftout;  // the rows this host cannot set up, and why
    for (auto &r : rows) {
      const char *cannot = r.mounts && !othermounted ? NOMOUNTS
                           : getuid() == 0 && (r.why == ZAPUNREADABLE || r.why == ZAPLOCKED)
                               ? "root reads and changes every directory"
                               : nullptr;
      if (cannot) {
        leftout += std::string(" ") + r.path + " (" + cannot + ")";
        continue;
      }
      int why = -1;
      char name[32] = "?";
      EXPECT_EQ(doszapcheck(r.path, r.depth, &why, name, sizeof name), r.err) << r.path;
      EXPECT_EQ(why, r.why) << r.path;
      EXPECT_STREQ(name, r.name) << r.path;
    }
    chmod((c / "locked/in").c_str(), 0755);
    chmod((c / "readonly/in").c_str(), 0755);
    if (!leftout.empty()) GTEST_SKIP() << "rows left out:" << leftout;
  });
}

// A move to another host file system that cannot complete (the disk fills
// up) leaves the source as it was and nothing in the destination.
TEST_F(doscopytest, failedmoveacrossleavesnothing) {
  inchild([this] {
    if (!othermounted) GTEST_SKIP() << NOMOUNTS;
    makesource(c / "big.dat", 3 * (1 << 20) + 17, false);
    std::string before = c.read("big.dat");
    for (bool unnamed : {true, false}) {
      hostunnamed = unnamed;
      EXPECT_EQ(dosrename("BIG.DAT", "SMALL\\BIG.DAT"), DOSEACCESS) << unnamed;
      EXPECT_EQ(c.read("big.dat"), before) << unnamed;
      EXPECT_TRUE(std::filesystem::is_empty(c / "small")) << unnamed;
    }
    hostunnamed = true;
  });
}

// A file written over another keeps the other's mode exactly, whatever the
// umask; a new one gets what the umask leaves.
TEST_F(dosfiletest, replacedfileskeeptheirmode) {
  mode_t mask = umask(027);
  for (mode_t m : {0600, 0755, 0640, 0664, 0700}) {
    c.file("m.txt", "old");
    chmod((c / "m.txt").c_str(), m);
    writefile("M.TXT", "new");
    EXPECT_EQ(c.read("m.txt"), "new") << std::oct << m;
    EXPECT_EQ(mode("m.txt"), m) << std::oct << m;
  }
  writefile("FRESH.TXT", "new");
  EXPECT_EQ(mode("fresh.txt"), 0640u);
  // Under a default ACL (u::rw-, g::rw-, o::r--, as setfacl -d writes it)
  // a new file gets the ACL's bits, the umask aside, as with any program;
  // written unnamed and under a hidden name alike.
  c.dir("shared");
  const uint8_t acl[] = {2,    0, 0, 0,                           // version
                         0x01, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // user::rw-
                         0x04, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,   // group::rw-
                         0x20, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF};  // other::r--
  if (setxattr((c / "shared").c_str(), "system.posix_acl_default", acl, sizeof acl, 0) == 0) {
    for (bool unnamed : {true, false}) {
      hostunnamed = unnamed;
      std::string name = unnamed ? "SHARED\\A.TXT" : "SHARED\\B.TXT";
      writefile(name.c_str(), "new");
      EXPECT_EQ(mode(unnamed ? "shared/a.txt" : "shared/b.txt"), 0664u) << unnamed;
    }
    hostunnamed = true;
  }
  umask(mask);
}
