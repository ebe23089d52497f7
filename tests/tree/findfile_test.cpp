// The find command over a small tree: one question a find with the tree
// cursor on its directory, the count, going to a find, both panes put
// back, and the external finder.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// \A.BAK, \DIR1\B.BAK, \DIR1\SUB\C.BAK, \DIR1\SUB as a name to find, \DIR2.
struct findfixture {
  zoltrun z;
  explicit findfixture(const std::vector<std::pair<int, std::string>> &records = {}) {
    z.c.file("zolt.cnf", zoltconfig(records));
    z.c.file("a.bak");
    z.c.file("dir1/b.bak");
    z.c.file("dir1/sub/c.bak");
    z.c.file("dir2/x.txt");
  }
};

void find(const char *name) { typeinto('f', name); }

const char *treecursorpath() { return dirtree[treepane.top + treepane.cursor]->path; }

}  // namespace

TEST(findfile, everymatchwiththetreecursor) {
  findfixture f;
  f.z.start("\\DIR2");
  find("*.bak");
  const struct {
    const char *question, *dir;
  } finds[] = {{"A.BAK was found in \\", "\\"},
               {"B.BAK was found in \\DIR1", "\\DIR1"},
               {"C.BAK was found in \\DIR1\\SUB", "\\DIR1\\SUB"}};
  for (auto &q : finds) {
    EXPECT_TRUE(shows(q.question)) << screendump();
    EXPECT_TRUE(shows("Shall I go there (Y/N/Q)?"));
    EXPECT_STREQ(treecursorpath(), q.dir);
    EXPECT_TRUE(treepaneactive);
    scriptkey('n');
  }
  EXPECT_TRUE(shows("3 occurences of *.BAK were found")) << screendump();
  EXPECT_TRUE(shows("Hit any key to continue"));
  scriptkey(' ');
  EXPECT_TRUE(filepaneactive);  // as before the search
  EXPECT_STREQ(treecursorpath(), "\\DIR2");
  EXPECT_STREQ(curpath, "\\DIR2");

  find("*.BAK");
  scriptkey('n');
  scriptkey('q');  // the count includes the find the user stopped at
  EXPECT_TRUE(shows("2 occurences of *.BAK were found")) << screendump();
  scriptkey(' ');

  scriptkey(KEYLEFT);
  scriptkey(KEYUP);  // the tree pane active, on \DIR1\SUB
  find("nope");
  EXPECT_TRUE(shows("NOPE was not found")) << screendump();
  scriptkey(' ');
  EXPECT_TRUE(treepaneactive);
  EXPECT_STREQ(treecursorpath(), "\\DIR1\\SUB");

  find("sub");  // a directory is found too, the dots never
  EXPECT_TRUE(shows("SUB was found in \\DIR1")) << screendump();
  scriptkey('y');
  EXPECT_STREQ(curpath, "\\DIR1");
  EXPECT_TRUE(filepaneactive);
  EXPECT_STREQ(filelist.entry[filepane.top + filepane.cursor]->name, "SUB");
  EXPECT_FALSE(shows("occurence")) << screendump();  // no summary after Y
  scriptstop();
}

// Y on a file near the end of a long list: the pane shows the last 19
// entries and the cursor stands on it; a directory too deep for the
// message is named "the highlighted directory".
TEST(findfile, goingthere) {
  findfixture f;
  for (int i = 0; i < 100; i++) f.z.c.file("long/f" + std::to_string(1000 + i).substr(1) + ".txt");
  std::string deep = "deep";
  for (int i = 1; i <= 6; i++) deep += "/level" + std::to_string(i) + "xx";
  f.z.c.file(deep + "/x.bak");
  f.z.start();
  find("f097.txt");
  scriptkey('y');
  EXPECT_STREQ(curpath, "\\LONG");
  EXPECT_EQ(filepane.top, filelist.count - 19);  // <current>, <parent>, 100 files
  EXPECT_STREQ(filelist.entry[filepane.top + filepane.cursor]->name, "F097.TXT");
  EXPECT_EQ(screentext(5 + filepane.cursor, 35, 13), "\x10"
                                                     "F097     TXT")
      << screendump();

  find("x.bak");
  EXPECT_TRUE(shows("X.BAK was found in the highlighted directory")) << screendump();
  EXPECT_STREQ(treecursorpath(),
               "\\DEEP\\LEVEL1XX\\LEVEL2XX\\LEVEL3XX\\LEVEL4XX\\LEVEL5XX\\LEVEL6XX");
  scriptkey('n');
  scriptkey(' ');
  scriptstop();
}

// A name longer than 15 characters is cut; "?" finds one-character names;
// a tree of 150 directories is searched to its end; the external finder
// gets the name instead of the search.
TEST(findfile, limitsandtheexternalfinder) {
  findfixture f;
  for (int i = 0; i < 160; i++) f.z.c.dir("many/d" + std::to_string(i));
  f.z.c.file("many/d1/q");
  f.z.start();
  find("abcdefghijklmnopq");
  EXPECT_TRUE(shows("ABCDEFGHIJKLMNO was not found")) << screendump();
  scriptkey(' ');
  find("?");
  EXPECT_TRUE(shows("Q was found in \\MANY\\D1")) << screendump();
  scriptkey('n');
  EXPECT_TRUE(shows("1 occurence of ? was found")) << screendump();
  scriptkey(' ');
  scriptstop();

  findfixture ext({{5, "0,0,,,log.sh -name"}});
  logscript(ext.z.c, "bin");
  ext.z.env = {"PATH=" + ext.z.c.path + "/bin:/usr/bin:/bin"};
  ext.z.start();
  find("*.bak");
  EXPECT_FALSE(shows("was found")) << screendump();
  scriptkey(' ');  // the finder's "Hit any key"
  EXPECT_EQ(ext.z.c.read("log"), "[-name][*.BAK]\n");
  scriptstop();
}
