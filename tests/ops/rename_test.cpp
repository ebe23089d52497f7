// The rename command through the keys of the main screen: files, patterns
// in tag mode, directories from the file pane and from the tree pane with
// the tree, the cache file and the current directory following.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string names() {
  std::string all;
  for (int i = 0; i < filelist.count; i++) all += std::string(filelist.entry[i]->name) + " ";
  return all;
}

}  // namespace

TEST(rename, files) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("foo.txt", "foo");
  z.c.file("bar.txt", "bar");
  z.c.file("sub/x", "");
  z.start("\\SUB");
  scriptkey('r');  // on <current>: nothing
  EXPECT_FALSE(shows("Enter a new name"));
  typeinto('n', "\\");
  cursorto("FOO.TXT");
  scriptkey('r');
  EXPECT_TRUE(shows("Enter a new name for FOO.TXT")) << screendump();
  EXPECT_EQ(screentext(3, 4, 8), "FOO.TXT ");
  newname("abc.txt");
  EXPECT_TRUE(z.c.exists("abc.txt"));
  EXPECT_FALSE(z.c.exists("foo.txt"));
  EXPECT_EQ(names(), "ABC.TXT BAR.TXT SUB ZOLT.CNF ");  // at its sorted place
  cursorto("ABC.TXT");
  scriptkey('r');
  newname("bar.txt");  // an existing name: nothing happens, both stay
  EXPECT_EQ(z.c.read("abc.txt"), "foo");
  EXPECT_EQ(z.c.read("bar.txt"), "bar");
  scriptkey('r');
  newname("..\\out.txt");  // R renames in place only
  EXPECT_TRUE(shows("Please enter the new name only")) << screendump();
  scriptkey(KEYENTER);
  scriptkey(KEYESC);
  EXPECT_TRUE(z.c.exists("abc.txt"));
  scriptstop();
}

TEST(rename, taggedfilesthroughpatterns) {
  const struct {
    const char *pattern;
    int tagged;  // the first n of FOO.TXT, GOO.TXT, HOO.DOC
    const char *after, *message;
  } rows[] = {
      {"*.bak", 3, "FOO.BAK GOO.BAK HOO.BAK ZOLT.CNF ", nullptr},
      {"new.txt", 2, "FOO.TXT GOO.TXT HOO.DOC ZOLT.CNF ", "All of the tagged files cannot"},
      {"new.txt", 1, "GOO.TXT HOO.DOC NEW.TXT ZOLT.CNF ", nullptr},
      {"a*.*", 1, "AFOO.TXT GOO.TXT HOO.DOC ZOLT.CNF ", nullptr},
      {"*x*.*", 2, "FOO.TXT GOO.TXT HOO.DOC ZOLT.CNF ", nullptr},  // cannot be built: unchanged
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    for (const char *n : {"foo.txt", "goo.txt", "hoo.doc"}) z.c.file(n, n);
    z.start();
    for (int i = 0; i < r.tagged; i++) {
      scriptkey(' ');
      scriptkey(KEYDOWN);
    }
    scriptkey(147);  // Alt-R
    EXPECT_TRUE(shows("Enter a new name for the tagged files")) << screendump();
    newname(r.pattern);
    if (r.message) {
      EXPECT_TRUE(shows(r.message)) << r.pattern << screendump();
      scriptkey(KEYENTER);
    }
    EXPECT_EQ(names(), r.after) << r.pattern;
    scriptstop();
  }
}

// A directory renamed from the file pane and from the tree pane: the disk,
// the list, the tree with its subtree's paths, the cache file, and the
// current directory when it lay inside.
TEST(rename, directories) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  for (const char *d : {"old/deep/deeper", "old/side", "x1", "x2", "x3"}) z.c.dir(d);
  z.env.push_back("ZOLTDIR=" + z.c.path);
  z.start();
  cursorto("OLD");
  scriptkey('r');
  newname("new");
  EXPECT_TRUE(z.c.exists("new/deep/deeper"));
  EXPECT_EQ(names(), "NEW X1 X2 X3 ZOLT.CNF ZOLTDIRC.ZLT ");
  EXPECT_EQ(treepaths(), "\\ \\NEW \\NEW\\DEEP \\NEW\\DEEP\\DEEPER \\NEW\\SIDE \\X1 \\X2 \\X3 ");
  std::string cache = z.c.read("zoltdirc.zlt");
  EXPECT_NE(cache.find("\\NEW\\DEEP\\DEEPER"), std::string::npos);
  EXPECT_EQ(cache.find("\\OLD"), std::string::npos);

  typeinto('n', "\\new\\deep\\deeper");
  scriptkey(KEYLEFT);
  scriptkey(KEYHOME);
  scriptkey(KEYHOME);
  scriptkey('r');  // the root cannot be renamed
  EXPECT_TRUE(shows("Sorry, I can't rename the root directory")) << screendump();
  scriptkey(KEYENTER);
  scriptkey(KEYDOWN);  // \NEW, which holds the current directory
  scriptkey('r');
  EXPECT_EQ(screentext(3, 4, 4), "NEW ");
  newname("top");
  EXPECT_TRUE(z.c.exists("top/deep/deeper"));
  EXPECT_STREQ(curpath, "\\TOP\\DEEP\\DEEPER");
  EXPECT_TRUE(shows("[ C:\\TOP\\DEEP\\DEEPER\\*.* ]")) << screendump();
  EXPECT_EQ(treepaths(), "\\ \\TOP \\TOP\\DEEP \\TOP\\DEEP\\DEEPER \\TOP\\SIDE \\X1 \\X2 \\X3 ");
  EXPECT_NE(z.c.read("zoltdirc.zlt").find("\\TOP\\SIDE"), std::string::npos);
  scriptstop();
}
