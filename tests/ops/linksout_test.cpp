// Commands on symbolic links that lead out of the drive: each acts on the
// link itself, or reads through it, and nothing out of the drive changes.
#include "console/keys.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// C: holds DIR\OUT -> a file out of the drive, DIR\OUTDIR -> a directory
// out of it, DIR\A.TXT and SUB\. Each row starts afresh in \DIR.
TEST(linksout, commandsactonthelinkitself) {
  // Each row pairs the keys of one command with a check on the drive; the loop below gives every
  // row a fresh drive and outside directory, then adds two checks that hold for all rows: the
  // outside tree is unchanged and the target keeps mode 0644.
  const struct {
    const char *what;
    std::function<void()> keys;
    std::function<void(const hostdir &c, const std::string &target)> check;
  } rows[] = {
      {"delete removes the link",
       [] {
         cursorto("OUT");
         scriptkey('d');
         scriptkey('y');
       },
       [](const hostdir &c, const std::string &) {
         // symlink_status is used because plain exists follows the link, and the target still
         // exists, so only the link's own absence is tested here.
         EXPECT_FALSE(fs::exists(fs::symlink_status(c / "dir/out")));
       }},
      {"rename renames the link",
       [] {
         cursorto("OUT");
         scriptkey('r');
         newname("new");
       },
       [](const hostdir &c, const std::string &target) {
         // read_symlink gives the stored path, so equality with the absolute target shows the link
         // itself was renamed rather than replaced by a copy.
         EXPECT_EQ(fs::read_symlink(c / "dir/new"), target);
         EXPECT_FALSE(fs::exists(fs::symlink_status(c / "dir/out")));
       }},
      {"copy reads through it",
       [] {
         cursorto("OUT");
         scriptkey('c');
         typedest("\\sub");
       },
       [](const hostdir &c, const std::string &) {
         // The source must stay a link while the copy in SUB is a plain file holding the target's
         // text.
         EXPECT_TRUE(fs::is_symlink(c / "dir/out"));
         EXPECT_FALSE(fs::is_symlink(c / "sub/out"));
         EXPECT_EQ(c.read("sub/out"), "secret");
       }},
      {"move elsewhere takes the contents and removes the link",
       [] {
         cursorto("OUT");
         scriptkey('m');
         typedest("\\sub");
       },
       [](const hostdir &c, const std::string &) {
         EXPECT_FALSE(fs::exists(fs::symlink_status(c / "dir/out")));
         EXPECT_EQ(c.read("sub/out"), "secret");
       }},
      {"a copy onto it replaces the link",
       [] {
         cursorto("A.TXT");
         scriptkey('c');
         typedest("out");
         // The 'y' answers the overwrite question for the existing OUT.
         scriptkey('y');
       },
       [](const hostdir &c, const std::string &) {
         EXPECT_FALSE(fs::is_symlink(c / "dir/out"));
         // The target itself must still read "secret", which the snapshot comparison after the
         // check confirms.
         EXPECT_EQ(c.read("dir/out"), "alpha");
       }},
      {"read-only is not set on what it leads to",
       [] {
         cursorto("OUT");
         // '3' toggles read-only; the mode check after the row catches a change made through the
         // link.
         scriptkey('3');
       },
       [](const hostdir &c, const std::string &) { EXPECT_TRUE(fs::is_symlink(c / "dir/out")); }},
      {"Enter on one to a directory stays here and says where it leads",
       [] {
         cursorto("OUTDIR");
         scriptkey(KEYENTER);
         EXPECT_TRUE(shows("OUTDIR leads out of the drive, to")) << screendump();
         // The second Enter dismisses the message; the header must still show \DIR.
         scriptkey(KEYENTER);
         EXPECT_TRUE(shows("[ C:\\DIR\\*.* ]")) << screendump();
       },
       [](const hostdir &c, const std::string &) {
         EXPECT_TRUE(fs::is_symlink(c / "dir/outdir"));
       }},
      {"a zap of its folder removes the links only",
       [] {
         treeto("\\DIR");
         scriptkey('d');
         scriptkey('y');
         // OUTDIR leads to the whole outside tree, so following it would remove secret.txt and
         // inner, which the snapshot would show.
         scriptkey('y');
       },
       [](const hostdir &c, const std::string &) { EXPECT_FALSE(fs::exists(c / "dir")); }},
  };
  for (auto &r : rows) {
    SCOPED_TRACE(r.what);
    hostdir outside;
    outside.file("secret.txt", "secret");
    outside.file("inner/deep.txt", "deep");
    // A known mode makes the 0644 check after each row meaningful.
    chmod((outside / "secret.txt").c_str(), 0644);
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.file("dir/a.txt", "alpha");
    z.c.dir("sub");
    std::string target = outside / "secret.txt";
    ASSERT_EQ(symlink(target.c_str(), (z.c / "dir/out").c_str()), 0);
    ASSERT_EQ(symlink(outside.path.c_str(), (z.c / "dir/outdir").c_str()), 0);
    // Taken before the program starts, so anything the keys change outside shows as a difference.
    auto before = snapshot(outside.path);
    z.start("\\DIR");
    r.keys();
    r.check(z.c, target);
    EXPECT_EQ(snapshot(outside.path), before) << screendump();
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // Masking with 07777 keeps only the permission bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // Stops the program before the next row builds its own drive.
    scriptstop();
  }
}
