// The DOS world's own services on directory entries: removing a file
// whatever its attributes, moving one over another, the identity of an
// entry and of a file, and the name a file keeps in another directory.
// Each case checks the disk afterwards.
#include "dos/doserror.h"
#include "dos/dosfile.h"
#include "dos/dosturn.h"
#include "dos/pcboot.h"
#include "support/hostdir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// C: and D: on fresh temporary directories of one host file system, and
// a directory outside both:
//   C: A.TXT, B.TXT, RO.TXT (read-only), HID.TXT (hidden, system,
//      read-only), LONG NAME.TXT, SUB\IN.TXT, EMPTY\, TOB -> B.TXT,
//      TOSUB -> SUB, and two links listed as themselves: out -> a file
//      outside the drive, nowhere -> nothing
//   D: the directory X
class dosentrytest : public ::testing::Test {
protected:
  hostdir c, d, outside;

  void SetUp() override {
    c.file("a.txt", "alpha");
    c.file("b.txt", "bravo");
    c.file("ro.txt", "read only");
    chmod((c / "ro.txt").c_str(), 0444);
    c.file("hid.txt", "hidden");
    setxattr((c / "hid.txt").c_str(), "user.DOSATTRIB", "0x7", 3, 0);
    chmod((c / "hid.txt").c_str(), 0444);
    c.file("long name.txt", "long");
    c.file("sub/in.txt", "inside");
    c.dir("empty");
    link("b.txt", "tob");
    link("sub", "tosub");
    outside.file("secret.txt", "secret");
    link(outside / "secret.txt", "out");
    link("missing", "nowhere");
    d.dir("x");
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.drives = "D=" + d.path;
    pcreset(cfg);
  }

  void TearDown() override { dosfilereset(); }

  void link(const std::string &target, const std::string &at) {
    ASSERT_EQ(symlink(target.c_str(), (c / at).c_str()), 0) << at;
  }

  // Every file and link on both drives and outside them, keyed "C/rel",
  // "D/rel" and "O/rel", with its mode, time and contents or target
  // (directories left out: their times change with their entries).
  std::map<std::string, std::string> disk() const {
    std::map<std::string, std::string> all;
    for (auto [key, dir] : {std::pair{"C", &c}, {"D", &d}, {"O", &outside}})
      for (auto &[rel, what] : snapshot(dir->path))
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(dir->path + rel)))
          all[key + rel] = what;
    return all;
  }

  // The host path of a key of disk().
  std::string host(const std::string &key) const {
    return (key[0] == 'C' ? c.path : key[0] == 'D' ? d.path : outside.path) + key.substr(1);
  }

  static struct stat hoststat(const std::string &path) {
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
  }
};

// A file goes whatever its attributes, a link as a link (what it leads to
// stays, out of the drive too); a directory, the root and nothing there
// are refused.
TEST_F(dosentrytest, zapfile) {
  const struct {
    const char *path;
    int err;
    const char *gone;  // the one entry removed from the disk
  } rows[] = {
      {"C:\\A.TXT", 0, "C/a.txt"},
      {"C:\\RO.TXT", 0, "C/ro.txt"},
      {"C:\\HID.TXT", 0, "C/hid.txt"},
      {"C:\\TOB", 0, "C/tob"},
      {"C:\\TOSUB", 0, "C/tosub"},
      {"C:\\SUB", DOSEACCESS, nullptr},
      {"C:\\", DOSEACCESS, nullptr},
      {"C:\\NONE.TXT", DOSENOFILE, nullptr},
      {"C:\\NODIR\\NONE.TXT", DOSENOPATH, nullptr},
      {"C:\\OUT", 0, "C/out"},
      {"C:\\NOWHERE", 0, "C/nowhere"},
  };
  for (auto &r : rows) {
    auto want = disk();
    if (r.gone) {
      ASSERT_EQ(want.erase(r.gone), 1u) << r.gone;
    }
    EXPECT_EQ(doszapfile(r.path), r.err) << r.path;
    EXPECT_EQ(disk(), want) << r.path;
  }
  int attr;
  EXPECT_EQ(dosgetattr("C:\\A.TXT", &attr), DOSENOFILE);  // the name table saw it go
  EXPECT_EQ(dosgetattr("C:\\SUB\\IN.TXT", &attr), 0);
}

// A move over an existing file replaces it in one step, the source's file
// taking its place with its data, mode and time (a rename: its inode).
// Refused, with the disk as it was: a directory on either side, the same
// file under another name, a file open on a handle, a link in the way (the
// caller copies onto what it leads to).
TEST_F(dosentrytest, moveover) {
  ASSERT_EQ(::link((c / "a.txt").c_str(), (c / "hard.txt").c_str()), 0);
  c.file("c.txt", "charlie");
  d.file("x/b.txt", "other b");
  int open = -1;
  ASSERT_EQ(dosopen("C:\\B.TXT", 0, &open), 0);
  const struct {
    const char *from, *to;
    int err;
    const char *src, *dst;  // on success: the host entries before and after
  } rows[] = {
      {"C:\\A.TXT", "C:\\SUB", DOSEACCESS, nullptr, nullptr},
      {"C:\\SUB", "C:\\C.TXT", DOSEACCESS, nullptr, nullptr},
      {"C:\\A.TXT", "C:\\HARD.TXT", DOSEACCESS, nullptr, nullptr},
      {"C:\\A.TXT", "C:\\A.TXT", DOSEACCESS, nullptr, nullptr},
      {"C:\\C.TXT", "C:\\B.TXT", DOSESHARING, nullptr, nullptr},
      {"C:\\C.TXT", "C:\\TOB", DOSENOTSAME, nullptr, nullptr},
      {"C:\\NONE.TXT", "C:\\C.TXT", DOSENOFILE, nullptr, nullptr},
      {"C:\\C.TXT", "C:\\RO.TXT", 0, "C/c.txt", "C/ro.txt"},  // agreed to: read-only too
      {"C:\\SUB\\IN.TXT", "D:\\X\\B.TXT", 0, "C/sub/in.txt", "D/x/b.txt"},
      {"C:\\A.TXT", "C:\\EMPTY\\NEW.TXT", 0, "C/a.txt", "C/empty/new.txt"},  // nothing there
  };
  for (auto &r : rows) {
    std::string what = std::string(r.from) + " over " + r.to;
    auto want = disk();
    ino_t ino = 0;
    if (r.src) {
      ino = hoststat(host(r.src)).st_ino;
      want[r.dst] = want[r.src];
      want.erase(r.src);
    }
    EXPECT_EQ(dosmoveover(r.from, r.to), r.err) << what;
    EXPECT_EQ(disk(), want) << what;
    if (r.dst) {
      EXPECT_EQ(hoststat(host(r.dst)).st_ino, ino) << what;
    }
  }
  dosclose(open);
  int attr;
  EXPECT_EQ(dosgetattr("C:\\C.TXT", &attr), DOSENOFILE);  // the name tables saw the moves
  EXPECT_EQ(dosgetattr("D:\\X\\B.TXT", &attr), 0);
}

// Over another host file system: within the drive the file is copied over
// the one there, which it replaces only once complete (on a disk too small
// for it both stay as they were); to another drive on it the caller copies.
TEST_F(dosentrytest, moveoveracrossfilesystems) {
  c.dir("mnt");
  c.dir("small");
  testmount mnt(c / "mnt", "tmpfs", "tmpfs", 0), small(c / "small", "tmpfs", "tmpfs", 0);
  if (!mnt.ok || !small.ok) GTEST_SKIP() << "cannot mount a file system here";
  c.file("mnt/old.txt", "old");
  c.file("small/old.txt", "old");
  c.file("big.dat", std::string(3 << 20, 'b'));
  chmod((c / "a.txt").c_str(), 0640);
  pcconfig cfg;
  cfg.startdir = c.path;
  cfg.drives = "E=" + (c / "mnt");
  pcreset(cfg);
  const struct {
    const char *from, *to;
    int err;
    const char *src, *dst;  // on success: the host entries before and after
  } rows[] = {
      {"C:\\A.TXT", "C:\\MNT\\OLD.TXT", 0, "C/a.txt", "C/mnt/old.txt"},
      {"C:\\BIG.DAT", "C:\\SMALL\\OLD.TXT", DOSEACCESS, nullptr, nullptr},
      {"C:\\B.TXT", "E:\\OLD.TXT", DOSENOTSAME, nullptr, nullptr},
  };
  for (auto &r : rows) {
    std::string what = std::string(r.from) + " over " + r.to;
    auto want = disk();
    if (r.src) {
      want[r.dst] = want[r.src];
      want.erase(r.src);
    }
    EXPECT_EQ(dosmoveover(r.from, r.to), r.err) << what;
    EXPECT_EQ(disk(), want) << what;
  }
  for (const char *dir : {"mnt", "small"})  // no temporary file left beside
    for (auto &e : std::filesystem::directory_iterator(c / dir))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// What an entry is on the host: its device and inode (a link's target's),
// the mount it lies on, whether it is a mount's root (bind mounts
// included) and whether a link led to it, the last step included. A name
// that reaches nothing is DOSENOFILE, a link out of the drive included.
TEST_F(dosentrytest, ident) {
  c.dir("mnt");
  c.dir("bind");
  testmount mnt(c / "mnt", "tmpfs", "tmpfs", 0);
  testmount bind(c / "bind", outside.path.c_str(), nullptr, MS_BIND);
  c.file("mnt/in.txt", "on another file system");
  dosidrec root;
  ASSERT_EQ(dosident("C:\\", &root), 0);
  const struct {
    const char *path;
    int err;
    const char *host;  // the host entry it is, links followed
    bool mountroot, linked, othermount;
    const testmount *needs;  // the mount the row needs
  } rows[] = {
      {"C:\\", 0, "", false, false, false, nullptr},
      {"C:\\SUB", 0, "sub", false, false, false, nullptr},
      {"C:\\TOSUB", 0, "sub", false, true, false, nullptr},
      {"C:\\TOSUB\\IN.TXT", 0, "sub/in.txt", false, true, false, nullptr},
      {"C:\\A.TXT", 0, "a.txt", false, false, false, nullptr},
      {"C:\\TOB", 0, "b.txt", false, true, false, nullptr},
      {"C:\\MNT", 0, "mnt", true, false, true, &mnt},
      {"C:\\MNT\\IN.TXT", 0, "mnt/in.txt", false, false, true, &mnt},
      {"C:\\BIND", 0, "bind", true, false, true, &bind},  // the same device
      {"C:\\NONE.TXT", DOSENOFILE, nullptr, false, false, false, nullptr},
      {"C:\\NODIR\\NONE.TXT", DOSENOFILE, nullptr, false, false, false, nullptr},
      {"C:\\OUT", 0, nullptr, false, false, false, nullptr},  // the link itself: below
  };
  std::string leftout;  // the rows whose mount could not be made
  for (auto &r : rows) {
    if (r.needs && !r.needs->ok) {
      leftout += std::string(" ") + r.path;
      continue;
    }
    auto want = disk();
    dosidrec id{};
    EXPECT_EQ(dosident(r.path, &id), r.err) << r.path;
    EXPECT_EQ(disk(), want) << r.path;
    if (!r.host) continue;
    struct stat st = hoststat(c / r.host);
    EXPECT_EQ(id.dev, st.st_dev) << r.path;
    EXPECT_EQ(id.ino, st.st_ino) << r.path;
    EXPECT_EQ(id.mountroot, r.mountroot) << r.path;
    EXPECT_EQ(id.linked, r.linked) << r.path;
    EXPECT_EQ(id.mount != root.mount, r.othermount) << r.path;
  }
  dosidrec out{};
  struct stat own;
  ASSERT_EQ(dosident("C:\\OUT", &out), 0);
  ASSERT_EQ(lstat((c / "out").c_str(), &own), 0);
  EXPECT_EQ(out.ino, own.st_ino);  // never what it leads to out of the drive
  EXPECT_FALSE(out.linked);
  if (!leftout.empty()) GTEST_SKIP() << "cannot mount a file system here: left out:" << leftout;
}

// The identity of the file a name reaches: the same under every name of
// that file and through a change that keeps the file (a rename, a write in
// place); another for another file, also one made in the removed one's
// place (which may get its inode number). A name that reaches nothing is
// DOSENOFILE.
TEST_F(dosentrytest, nameid) {
  ASSERT_EQ(::link((c / "a.txt").c_str(), (c / "hard.txt").c_str()), 0);
  for (const char *n : {"c.txt", "e.txt", "f.txt", "g.txt", "h.txt", "i.txt", "j.txt", "k.txt"})
    c.file(n, n);
  int h;
  unsigned n;
  const struct {
    const char *what, *before, *after;
    std::function<void()> change;  // made between the two
    bool same;
  } rows[] = {
      {"the same name", "A.TXT", "A.TXT", [] {}, true},
      {"a hard link", "A.TXT", "HARD.TXT", [] {}, true},
      {"a link within the drive", "B.TXT", "TOB", [] {}, true},
      {"the alias and the host name", "LONGNA~1.TXT", "long name.txt", [] {}, true},
      {"a directory and a link to it", "SUB", "TOSUB", [] {}, true},
      {"another file", "A.TXT", "B.TXT", [] {}, false},
      {"renamed through DOS", "C.TXT", "SUB\\C2.TXT",
       [] { ASSERT_EQ(dosrename("C.TXT", "SUB\\C2.TXT"), 0); }, true},
      {"renamed on the host", "E.TXT", "E2.TXT",
       [&] {
         std::filesystem::rename(c / "e.txt", c / "e2.txt");
         dosnewturn();
       },
       true},
      {"written in place", "F.TXT", "F.TXT",
       [&] {
         ASSERT_EQ(dosopen("F.TXT", 1, &h), 0);
         EXPECT_EQ(doswrite(h, "more", 4, &n), 0);
         EXPECT_EQ(dosclose(h), 0);
       },
       true},
      {"removed and made again on the host", "G.TXT", "G.TXT",
       [&] {
         c.remove("g.txt");
         c.file("g.txt", "again");
       },
       false},
      {"made again by 3Ch", "H.TXT", "H.TXT",
       [&] {
         ASSERT_EQ(doscreate("H.TXT", 0, &h), 0);
         EXPECT_EQ(dosclose(h), 0);
       },
       false},
      {"moved over another file", "I.TXT", "J.TXT",
       [] { ASSERT_EQ(dosmoveover("I.TXT", "J.TXT"), 0); }, true},
      {"another file moved over it", "K.TXT", "K.TXT",
       [] { ASSERT_EQ(dosmoveover("HARD.TXT", "K.TXT"), 0); }, false},
  };
  for (auto &r : rows) {
    dosfileid before = 0, after = 0;
    ASSERT_EQ(dosnameid(r.before, &before), 0) << r.what;
    r.change();
    auto want = disk();
    ASSERT_EQ(dosnameid(r.after, &after), 0) << r.what;
    EXPECT_EQ(disk(), want) << r.what;
    EXPECT_NE(after, 0u) << r.what;
    EXPECT_EQ(after == before, r.same) << r.what;
  }
  for (const char *none : {"NONE.TXT", "NODIR\\NONE.TXT", "C.TXT"}) {
    dosfileid id = 7;
    EXPECT_EQ(dosnameid(none, &id), DOSENOFILE) << none;
  }
  dosfileid out = 0, nowhere = 0;  // links out of the drive: each its own
  EXPECT_EQ(dosnameid("OUT", &out), 0);
  EXPECT_EQ(dosnameid("NOWHERE", &nowhere), 0);
  EXPECT_NE(out, nowhere);
}

// The name a file goes on under in another directory: the entry of its
// host name there, else a name kept for it that no entry there has (its
// own alias when free), which a file made under it then gets its host
// name by. Nothing is made on the disk until then.
TEST_F(dosentrytest, namethere) {
  d.file("x/long nail.txt", "takes the alias");  // LONGNA~1.TXT in D:\X
  d.file("y/long nail.txt", "nail");
  d.file("y/long name.txt", "older name");  // LONGNA~2.TXT in D:\Y
  const struct {
    const char *source, *destdir;
    int err;
    const char *there, *made;  // the name given, the host entry a file made by it is
  } rows[] = {
      {"C:\\A.TXT", "C:\\SUB", 0, "C:\\SUB\\A.TXT", "C/sub/a.txt"},
      {"C:\\LONGNA~1.TXT", "C:\\EMPTY", 0, "C:\\EMPTY\\LONGNA~1.TXT", "C/empty/long name.txt"},
      {"C:\\LONGNA~1.TXT", "D:\\X", 0, "D:\\X\\LONGNA~2.TXT", "D/x/long name.txt"},
      {"C:\\LONGNA~1.TXT", "D:\\Y", 0, "D:\\Y\\LONGNA~2.TXT", "D/y/long name.txt"},
      {"C:\\NONE.TXT", "C:\\SUB", DOSENOFILE, nullptr, nullptr},
      {"C:\\", "C:\\SUB", DOSENOFILE, nullptr, nullptr},
      {"C:\\A.TXT", "C:\\NONE", DOSENOPATH, nullptr, nullptr},
      {"C:\\A.TXT", "C:\\B.TXT", DOSENOPATH, nullptr, nullptr},
      {"C:\\A.TXT", "Q:\\", DOSEDRIVE, nullptr, nullptr},
  };
  for (auto &r : rows) {
    std::string what = std::string(r.source) + " in " + r.destdir;
    auto want = disk();
    char there[DOSPATHMAX] = "";
    EXPECT_EQ(dosnamethere(r.source, r.destdir, there), r.err) << what;
    EXPECT_EQ(disk(), want) << what;
    if (!r.there) continue;
    EXPECT_STREQ(there, r.there) << what;
    int h;
    unsigned n;
    ASSERT_EQ(doscreate(there, 0, &h), 0) << what;
    EXPECT_EQ(doswrite(h, "made", 4, &n), 0);
    EXPECT_EQ(dosclose(h), 0);
    auto now = disk();
    ASSERT_TRUE(now.count(r.made)) << what;
    EXPECT_TRUE(now.at(r.made).ends_with(" made")) << what;
    want[r.made] = now.at(r.made);
    EXPECT_EQ(now, want) << what;  // that one entry, and no other
  }
}

}  // namespace
