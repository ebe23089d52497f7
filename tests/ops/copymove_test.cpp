// Copy and move through the keys of the main screen, on temporary drives:
// destinations typed or picked in the tree, patterns, the questions, the
// same file reached by another name, a full disk, moves within and across
// drives and host file systems.
#include "console/keys.h"
#include "files/filelist.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Drive D:'s folder: on C:'s host file system, or a small tmpfs of its
// own (ok false where mounting is not allowed), unmounted at the end.
struct otherdrive {
  hostdir d;
  bool tmpfs, ok;
  explicit otherdrive(bool ownfs)
      : tmpfs(ownfs), ok(!ownfs || mount("tmpfs", d.path.c_str(), "tmpfs", 0, "size=1m") == 0) {}
  ~otherdrive() {
    if (tmpfs && ok) umount2(d.path.c_str(), MNT_DETACH);
  }
};

struct fixture {
  zoltrun z;
  explicit fixture(const char *arg = nullptr) {
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.file("a.txt", "alpha");
    z.c.file("b.txt", "bravo!");
    z.c.file("c.doc", "charlie");
    z.c.dir("sub");
    z.start(arg);
  }
  ~fixture() { scriptstop(); }
};

}  // namespace

TEST(copy, toadirectorytypedorpicked) {
  fixture f;
  cursorto("A.TXT");
  scriptkey('c');
  EXPECT_TRUE(shows("Copy A.TXT where?")) << screendump();
  EXPECT_EQ(screentext(3, 4, 2), "\\ ");  // the tree cursor's directory is offered
  scriptkey(KEYDOWN);                     // the tree cursor moves: its path is offered
  EXPECT_EQ(screentext(3, 4, 5), "\\SUB ") << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(f.z.c.read("sub/a.txt"), "alpha");
  EXPECT_EQ(screentext(4, 34, 1), "\xC9");  // the file pane is active again
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]");
  cursorto("B.TXT");
  scriptkey('c');
  typedest("sub\\copy.txt");
  EXPECT_EQ(f.z.c.read("sub/copy.txt"), "bravo!");
  cursorto("C.DOC");
  scriptkey('c');
  typedest("*.bak");  // a pattern: the copy lands here and joins the list
  EXPECT_EQ(f.z.c.read("c.bak"), "charlie");
  EXPECT_TRUE(shows("C        BAK")) << screendump();
  scriptkey('c');
  scriptkey(KEYF3);  // the last destination again, its letters as typed
  EXPECT_EQ(screentext(3, 4, 6), "*.bak ");
  scriptkey(KEYESC);
}

// The copy keeps the read-only bit and the date to the minute, with the
// archive bit set.
TEST(copy, attributesanddate) {
  fixture f;
  struct timespec ts[2] = {{0, UTIME_OMIT}, {946684799, 0}};  // 1999-12-31 23:59:59 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, (f.z.c / "a.txt").c_str(), ts, 0), 0);
  chmod((f.z.c / "a.txt").c_str(), 0444);
  scriptkey('u');  // reload the list to see the new date and attribute
  cursorto("A.TXT");
  scriptkey('c');
  typedest("sub");
  struct stat src, dst;
  ASSERT_EQ(stat((f.z.c / "sub/a.txt").c_str(), &dst), 0);
  ASSERT_EQ(stat((f.z.c / "a.txt").c_str(), &src), 0);
  EXPECT_EQ(dst.st_mode & 0222, 0u);  // read-only
  EXPECT_EQ(dst.st_mtime, src.st_mtime - src.st_mtime % 60);
  // Archive and read-only: the mode holds read-only, and a file without the
  // extended attribute has the archive bit.
  char value[16] = "";
  EXPECT_LT(getxattr((f.z.c / "sub/a.txt").c_str(), "user.DOSATTRIB", value, sizeof value), 0);
  scriptkey(KEYDOWN);  // the tree pane's SUB: the copy's attribute letters in its list
  cursorto("A.TXT");
  EXPECT_TRUE(shows("A        TXT     1K  ahrs")) << screendump();
}

// The same file by another name is never copied onto itself: its own
// directory, its own name, its host name, another drive letter over the
// same directory. Nothing is lost, nothing is asked.
TEST(copy, ontoitself) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("Long Name.txt", "precious");
  z.drives = "D=" + z.c.path;
  z.start();
  for (const char *dest : {"\\", "LONGNA~1.TXT", "c:\\longna~1.txt", "d:\\", "D:LONGNA~1.TXT"}) {
    cursorto("LONGNA~1.TXT");
    scriptkey('c');
    typedest(dest);
    EXPECT_FALSE(shows("already exists")) << dest << screendump();
    EXPECT_FALSE(shows("aborted")) << dest << screendump();
    EXPECT_EQ(z.c.read("Long Name.txt"), "precious") << dest;
    while (shows("aborted") || shows("already exists")) scriptkey(KEYENTER);
  }
  // A hard link is the same file on the host: nothing to do either.
  ASSERT_EQ(link((z.c / "Long Name.txt").c_str(), (z.c / "hard.txt").c_str()), 0);
  scriptkey('u');
  cursorto("LONGNA~1.TXT");
  scriptkey('c');
  typedest("hard.txt");
  EXPECT_FALSE(shows("already exists")) << screendump();
  EXPECT_FALSE(shows("aborted")) << screendump();
  EXPECT_EQ(z.c.read("hard.txt"), "precious");
  EXPECT_EQ(z.c.read("Long Name.txt"), "precious");
  scriptstop();
}

// A file is never moved onto itself either, whatever names it: nothing
// asked, nothing lost, every name still there and the entry still listed.
TEST(move, ontoitself) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("Long Name.txt", "precious");
  ASSERT_EQ(link((z.c / "Long Name.txt").c_str(), (z.c / "hard.txt").c_str()), 0);
  z.drives = "D=" + z.c.path;
  z.start();
  for (const char *dest : {"\\", "LONGNA~1.TXT", "c:\\longna~1.txt", "d:\\", "D:LONGNA~1.TXT",
                           "hard.txt", "D:\\HARD.TXT"}) {
    cursorto("LONGNA~1.TXT");
    scriptkey('m');
    typedest(dest);
    EXPECT_FALSE(shows("already exists")) << dest << screendump();
    EXPECT_FALSE(shows("unable")) << dest << screendump();
    EXPECT_EQ(z.c.read("Long Name.txt"), "precious") << dest;
    EXPECT_EQ(z.c.read("hard.txt"), "precious") << dest;
    EXPECT_TRUE(shows("LONGNA~1 TXT")) << dest << screendump();
    while (shows("already exists") || shows("unable")) scriptkey(KEYENTER);
  }
  scriptstop();
}

// A link is moved by what it leads to: the destination gets the file's
// contents and the link goes, so the file stays reachable; a relative link
// renamed in its own directory still leads to it.
TEST(move, alinkbyitscontents) {
  fixture f;
  ASSERT_EQ(symlink("b.txt", (f.z.c / "link.txt").c_str()), 0);
  f.z.c.dir("sub");  // the turn ends: the link is listed
  scriptkey('u');
  cursorto("LINK.TXT");
  scriptkey('m');
  typedest("sub");
  EXPECT_FALSE(shows("unable")) << screendump();
  EXPECT_EQ(f.z.c.read("sub/link.txt"), "bravo!");
  EXPECT_FALSE(std::filesystem::is_symlink(f.z.c / "sub/link.txt"));
  EXPECT_FALSE(f.z.c.exists("link.txt"));
  EXPECT_EQ(f.z.c.read("b.txt"), "bravo!");
  ASSERT_EQ(symlink("b.txt", (f.z.c / "link2.txt").c_str()), 0);
  scriptkey('u');
  cursorto("LINK2.TXT");
  scriptkey('r');
  newname("renamed.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(f.z.c / "renamed.txt"));
  EXPECT_EQ(f.z.c.read("renamed.txt"), "bravo!");
}

TEST(copy, taggedfilesandquestions) {
  fixture f;
  f.z.c.file("sub/a.txt", "old a");
  f.z.c.file("sub/b.txt", "old b");
  f.z.c.file("sub/c.doc", "old c");
  chmod((f.z.c / "sub/c.doc").c_str(), 0444);
  scriptkey(KEYF5);
  scriptkey('t');
  scriptkey('c');
  typedest("sub\\one.txt");  // three files, one name
  EXPECT_TRUE(shows("(you can't copy tagged files to a single file)")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_FALSE(f.z.c.exists("sub/one.txt"));
  scriptkey(174);  // Alt-C
  typedest("sub");
  EXPECT_TRUE(shows("SUB\\A.TXT already exists")) << screendump();
  EXPECT_TRUE(shows("Shall I overwrite it (Y/N/G)?"));
  scriptkey('g');  // yes to all further ones ...
  EXPECT_TRUE(shows("already exists and is marked read-only")) << screendump();  // ... but this
  scriptkey('n');
  EXPECT_EQ(f.z.c.read("sub/a.txt"), "alpha");
  EXPECT_EQ(f.z.c.read("sub/b.txt"), "bravo!");
  EXPECT_EQ(f.z.c.read("sub/c.doc"), "old c");
}

// A disk that runs full: the message, no partial file, the source intact;
// over an existing file, the old file exactly as it was (its read-only bit
// included), and no temporary file left beside it.
TEST(copy, fulldisk) {
  fixture f;
  f.z.c.file("big.dat", std::string(300000, 'x'));
  f.z.c.file("sub/old/big.dat", std::string(10000, 'o'));
  chmod((f.z.c / "sub/old/big.dat").c_str(), 0444);
  scriptkey('u');
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = {100000, old.rlim_max};
  signal(SIGXFSZ, SIG_IGN);
  for (const char *dest : {"sub", "sub\\old"}) {
    cursorto("BIG.DAT");
    setrlimit(RLIMIT_FSIZE, &small);
    scriptkey('c');
    typedest(dest);
    if (shows("already exists")) scriptkey('y');
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(shows("You may have run out of room.")) << dest << screendump();
    scriptkey(KEYENTER);
  }
  EXPECT_FALSE(f.z.c.exists("sub/big.dat"));
  EXPECT_EQ(f.z.c.read("big.dat").size(), 300000u);
  EXPECT_EQ(f.z.c.read("sub/old/big.dat"), std::string(10000, 'o'));
  struct stat st;
  ASSERT_EQ(stat((f.z.c / "sub/old/big.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  for (const char *dir : {"sub", "sub/old"})
    for (auto &e : std::filesystem::directory_iterator(f.z.c / dir))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// Names typed as the host has them: each means exactly that file, and the
// question names the file that will be written by its DOS name.
TEST(copy, typedhostnames) {
  fixture f;
  for (const char *n : {"readme.txt", "README.TXT", "Readme.Txt", "readme~1.txt"}) f.z.c.file(n, n);
  scriptkey('u');
  cursorto("A.TXT");
  scriptkey('c');
  typedest("readme~1.txt");
  EXPECT_TRUE(shows("C:\\README~4.TXT already exists")) << screendump();
  scriptkey('y');
  EXPECT_EQ(f.z.c.read("readme~1.txt"), "alpha");
  for (const char *n : {"readme.txt", "README.TXT", "Readme.Txt"}) EXPECT_EQ(f.z.c.read(n), n);
}

// A destination that is a link (within the drive) to a file: the link
// stays and the file it leads to gets the new contents.
TEST(copy, ontoalink) {
  fixture f;
  ASSERT_EQ(symlink("../b.txt", (f.z.c / "sub/link.txt").c_str()), 0);
  cursorto("A.TXT");
  scriptkey('c');
  typedest("sub\\link.txt");
  scriptkey('y');
  struct stat st;
  ASSERT_EQ(lstat((f.z.c / "sub/link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(f.z.c.read("b.txt"), "alpha");
}

TEST(move, samedriverenames) {
  fixture f;
  struct stat before, after;
  ASSERT_EQ(stat((f.z.c / "a.txt").c_str(), &before), 0);
  cursorto("A.TXT");
  scriptkey('m');
  typedest("sub");
  ASSERT_EQ(stat((f.z.c / "sub/a.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // renamed, not copied
  EXPECT_FALSE(f.z.c.exists("a.txt"));
  EXPECT_FALSE(shows("A        TXT")) << screendump();
  EXPECT_EQ(filelist.count, 4);
}

// A file known by an alias keeps its host name when copied or moved to
// another directory or drive, and is listed there under the same alias.
TEST(copy, longnameskeptelsewhere) {
  for (bool otherfs : {false, true}) {
    otherdrive drive(otherfs);
    if (!drive.ok) GTEST_SKIP() << "cannot mount a file system here: D: on another one is left out";
    const hostdir &d = drive.d;
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.file("my notes.txt", "notes");
    z.c.dir("sub");
    z.drives = "D=" + d.path;
    z.start();
    cursorto("MYNOTE~1.TXT");
    scriptkey('c');
    typedest("sub");
    EXPECT_EQ(z.c.read("sub/my notes.txt"), "notes") << screendump();
    scriptkey('m');
    typedest("d:\\");
    EXPECT_EQ(d.read("my notes.txt"), "notes") << otherfs << screendump();
    EXPECT_FALSE(z.c.exists("my notes.txt"));
    typeinto('n', "d:");  // the list of D:, where the file now is
    EXPECT_TRUE(shows("MYNOTE~1 TXT")) << screendump();
    scriptstop();
  }
}

// To another drive letter: over the same host file system a rename (the
// file keeps its inode, mode and date, and gains the archive bit a copy
// would give it); over another one a copy and a delete. Either way the
// file is there and gone from here, read-only as it was.
TEST(move, anotherdrive) {
  for (bool otherfs : {false, true}) {
    otherdrive drive(otherfs);
    if (!drive.ok) GTEST_SKIP() << "cannot mount a file system here: D: on another one is left out";
    const hostdir &d = drive.d;
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.file("ro.txt", "read only");
    ASSERT_EQ(setxattr((z.c / "ro.txt").c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);
    chmod((z.c / "ro.txt").c_str(), 0444);
    struct stat before, after;
    ASSERT_EQ(stat((z.c / "ro.txt").c_str(), &before), 0);
    z.drives = "D=" + d.path;
    z.start();
    cursorto("RO.TXT");
    scriptkey('m');
    EXPECT_TRUE(shows("Move RO.TXT where?"));
    typedest("d:\\");
    EXPECT_EQ(d.read("ro.txt"), "read only") << otherfs;
    EXPECT_FALSE(z.c.exists("ro.txt"));
    EXPECT_FALSE(shows("RO       TXT")) << screendump();
    ASSERT_EQ(stat((d / "ro.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, !otherfs);
    EXPECT_EQ(after.st_mode & 0777, 0444u);
    EXPECT_LE(after.st_mtime - before.st_mtime, otherfs ? 2 : 0);  // a copy has DOS's 2 s
    char value[16] = "0x20";  // a file without the attribute has the archive bit
    getxattr((d / "ro.txt").c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    EXPECT_TRUE(strtoul(value, nullptr, 16) & 0x20) << value << otherfs;
    scriptstop();
  }
}

TEST(move, taggedpatternsinthecurrentdirectory) {
  fixture f;
  cursorto("A.TXT");
  scriptkey(' ');
  scriptkey(KEYDOWN);
  scriptkey(' ');
  scriptkey(178);  // Alt-M
  typedest("*.bak");
  EXPECT_TRUE(f.z.c.exists("a.bak") && f.z.c.exists("b.bak"));
  EXPECT_FALSE(f.z.c.exists("a.txt") || f.z.c.exists("b.txt"));
  int bak = 0;
  for (int i = 0; i < filelist.count; i++)
    bak += strstr(filelist.entry[i]->name, ".BAK") != nullptr;
  EXPECT_EQ(bak, 2) << screendump();  // each new name once
  scriptkey(KEYF5);
  int count = filelist.count;
  scriptkey(178);
  typedest("*.*");  // onto themselves: nothing changes
  EXPECT_EQ(filelist.count, count);
  EXPECT_EQ(f.z.c.read("a.bak"), "alpha");
}

// One drive over two host file systems: a move between them is a copy and
// a delete done by DOS's rename, not a silent failure. Needs a mount.
TEST(move, acrosshostfilesystems) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("data.txt", "moved across");
  z.c.dir("mnt");
  if (mount("tmpfs", (z.c / "mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a file system here";
  z.start();
  cursorto("DATA.TXT");
  scriptkey('m');
  typedest("mnt");
  EXPECT_EQ(z.c.read("mnt/data.txt"), "moved across");
  EXPECT_FALSE(z.c.exists("data.txt"));
  EXPECT_FALSE(shows("DATA     TXT")) << screendump();
  scriptstop();
  umount2((z.c / "mnt").c_str(), MNT_DETACH);
}

// Destinations that cannot be: a message where the command has one, or
// nothing; never a crash and never a changed source.
TEST(copy, baddestinations) {
  const std::string longest(75, 'a');
  const char *dests[] = {"q:\\",          "..\\..\\..\\escape.txt",
                         "bad name.txt",  "a;rm -rf x",
                         "*x*.*",         "?.txt",
                         "$(id).txt",     "nul",
                         longest.c_str(), "sub\\deeper\\none.txt"};
  for (const char *dest : dests) {
    fixture f;
    cursorto("A.TXT");
    scriptkey('c');
    typedest(dest);
    for (int i = 0; i < 3 && (shows("aborted") || shows("Operation")); i++) scriptkey(KEYENTER);
    EXPECT_TRUE(scriptrunning()) << dest;
    EXPECT_EQ(f.z.c.read("a.txt"), "alpha") << dest;
    std::string up = f.z.c.path;  // ".." stops at the drive's root: nothing above it
    for (int level = 0; level < 3 && up.size() > 1; level++) {
      up = up.substr(0, std::max<size_t>(up.rfind('/'), 1));
      EXPECT_FALSE(std::filesystem::exists(up + "/escape.txt")) << dest << " " << up;
    }
  }
}

// A source gone since it was listed is not found, and leaves the list; a
// destination directory that may not be written refuses the copy with a
// message. Nothing else changes.
TEST(copy, vanishedsourceandlockeddestination) {
  fixture f;
  cursorto("A.TXT");
  f.z.c.remove("a.txt");
  scriptkey('c');
  typedest("sub");
  EXPECT_TRUE(shows("A.TXT was not found")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_FALSE(f.z.c.exists("sub/a.txt"));
  EXPECT_FALSE(shows("A        TXT")) << screendump();
  // Root writes in any directory whatever its mode, but not on a file
  // system mounted read-only.
  chmod((f.z.c / "sub").c_str(), 0555);
  std::optional<testmount> readonly;
  if (getuid() == 0) {
    readonly.emplace(f.z.c / "sub", "tmpfs", "tmpfs", MS_RDONLY);
    if (!readonly->ok) GTEST_SKIP() << "root writes anywhere, and cannot mount a file system here";
  }
  cursorto("B.TXT");
  scriptkey('c');
  typedest("sub");
  EXPECT_TRUE(shows("I couldn't open the destination file!")) << screendump();
  scriptkey(KEYENTER);
  EXPECT_EQ(f.z.c.read("b.txt"), "bravo!");
  readonly.reset();
  chmod((f.z.c / "sub").c_str(), 0755);
  EXPECT_FALSE(f.z.c.exists("sub/b.txt"));
}

// A file past 4 GiB, sparse: every byte counted (no "sizes didn't match"),
// the date kept, and the copy as sparse as its source.
TEST(copy, sparsepast4gib) {
  fixture f;
  const off_t size = (5LL << 30) + 7;
  int fd = open((f.z.c / "huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "middle", 6, (4LL << 30) + 12345), 6);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
  stamp(f.z.c / "huge.dat");
  scriptkey('u');
  cursorto("HUGE.DAT");
  scriptkey('c');
  typedest("sub");
  EXPECT_FALSE(shows("aborted")) << screendump();
  struct stat st;
  ASSERT_EQ(stat((f.z.c / "sub/huge.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, size);
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  EXPECT_EQ(st.st_mtime % 60, 0);  // the date to the minute, as every copy
  std::string middle(6, 0);
  fd = open((f.z.c / "sub/huge.dat").c_str(), O_RDONLY);
  EXPECT_EQ(pread(fd, middle.data(), 6, (4LL << 30) + 12345), 6);
  close(fd);
  EXPECT_EQ(middle, "middle");
}
