// The mouse in the main screen on the scripted front end: the areas and
// rows, the buttons alone and together, dragging, and the pointer.
#include "console/keys.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "pc/mouse.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"
#include "tree/dirtree.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int LEFT = 1, RIGHT = 2, BOTH = 3;

// A click: pressed, then released where it was.
void click(int buttons, int col, int row) {
  scriptmouse(buttons, col, row);
  scriptmouse(0, col, row);
}

// C: with the files A.TXT .. E.TXT, the directories ALPHA and BETA (with
// BETA\INNER), and LONG holding 40 files.
struct mousefixture {
  zoltrun z;
  mousefixture() {
    z.c.file("zolt.cnf", zoltconfig());
    for (char c = 'a'; c <= 'e'; c++) z.c.file(std::string(1, c) + ".txt", "x");
    z.c.dir("alpha");
    z.c.dir("beta/inner");
    for (int i = 0; i < 40; i++) z.c.file("long/f" + std::to_string(100 + i) + ".txt");
  }
  int current() { return filepane.top + filepane.cursor; }
  const char *currentname() { return filelist.entry[current()]->name; }
  const char *treecursor() { return dirtree[treepane.top + treepane.cursor]->path; }
};

}  // namespace

// Entering a pane activates it on the pointer's row (or its last entry);
// column 34 is neither pane; the pointer shows on mouse activity and hides
// on a key.
TEST(mouse, panesandthepointer) {
  mousefixture f;
  f.z.start();
  ASSERT_TRUE(filepaneactive);
  int row, col;
  scriptmouse(0, 34, 10);  // the separator: nothing
  EXPECT_TRUE(filepaneactive);
  EXPECT_TRUE(msdpointer(&row, &col));  // shown on mouse activity
  EXPECT_EQ(col, 34);
  scriptmouse(0, 20, 6);  // into the tree, no click
  EXPECT_TRUE(treepaneactive);
  EXPECT_STREQ(f.treecursor(), "\\ALPHA");  // row 6: pane row 1
  scriptmouse(0, 50, 7);
  EXPECT_TRUE(filepaneactive);
  EXPECT_EQ(filepane.cursor, 2);
  scriptmouse(0, 20, 20);  // below the last directory: on it
  EXPECT_TRUE(treepaneactive);
  EXPECT_STREQ(f.treecursor(), "\\LONG");
  scriptkey(KEYRIGHT);  // a key hides the pointer
  EXPECT_FALSE(msdpointer(&row, &col));
  EXPECT_TRUE(filepaneactive);
  scriptstop();
}

// Dragging with the left button over five names tags five; the right
// button untags them; a mouse action leaves tag mode armed.
TEST(mouse, draggingtagsanduntags) {
  mousefixture f;
  f.z.start();
  scriptkey(KEYF5);
  scriptkey(KEYF6);
  for (int row = 5; row <= 9; row++) scriptmouse(LEFT, 40, row);
  scriptmouse(0, 40, 9);
  EXPECT_EQ(filelist.taggedcount, 5);
  for (int i = 0; i < 5; i++) EXPECT_TRUE(filelist.entry[i]->tagged) << i;
  scriptkey('t');
  EXPECT_TRUE(shows("TAG ACTIVE")) << screendump();
  for (int row = 9; row >= 6; row--) scriptmouse(RIGHT, 45, row);
  scriptmouse(0, 45, 6);
  EXPECT_EQ(filelist.taggedcount, 1);
  EXPECT_TRUE(shows("TAG ACTIVE")) << screendump();  // not used up by the mouse
  scriptstop();
}

// Columns 57 to 60 toggle an attribute once however long the button is
// held; the date and time columns ask for a new date and time.
TEST(mouse, attributesdatesandtimes) {
  mousefixture f;
  f.z.start();
  cursorto("B.TXT");
  int row = 5 + filepane.cursor;
  scriptmouse(LEFT, 59, row);  // r
  scriptmouse(LEFT, 59, row);  // held: no second toggle
  scriptmouse(0, 59, row);
  struct stat st;
  ASSERT_EQ(stat((f.z.c / "b.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  EXPECT_EQ(screenattr(row, 59) & 0x08, 0x08);  // the letter drawn bright
  scriptmouse(RIGHT, 65, row);
  EXPECT_TRUE(shows("Enter a new date for B.TXT")) << screendump();
  scriptkey(KEYESC);
  scriptmouse(0, 65, row);
  scriptmouse(LEFT, 75, row);
  EXPECT_TRUE(shows("Enter a new time for B.TXT")) << screendump();
  scriptkey(KEYESC);
  scriptmouse(0, 75, row);
  EXPECT_EQ(filelist.taggedcount, 0);  // none of it tags
  scriptstop();
}

// Both buttons: on a <dir> line it is entered, on a tree line the
// directory changes with the tree pane still active; left and right on
// the current directory's tree line tag and untag all.
TEST(mouse, bothbuttonsandthetree) {
  mousefixture f;
  f.z.start();
  cursorto("ALPHA");
  click(BOTH, 40, 5 + filepane.cursor);
  EXPECT_STREQ(curpath, "\\ALPHA");
  scriptmouse(0, 20, 5);   // the tree: the root's line
  click(BOTH, 20, 5 + 2);  // \BETA
  EXPECT_STREQ(curpath, "\\BETA");
  EXPECT_TRUE(treepaneactive);
  click(LEFT, 20, 5 + 2);  // the current directory's line: every file tagged
  EXPECT_EQ(filelist.taggedcount, filelist.count - 2);  // all but the dots
  click(RIGHT, 20, 5 + 2);
  EXPECT_EQ(filelist.taggedcount, 0);
  click(LEFT, 20, 5 + 1);  // another directory's line: the cursor only
  EXPECT_EQ(filelist.taggedcount, 0);
  EXPECT_STREQ(f.treecursor(), "\\ALPHA");
  EXPECT_STREQ(curpath, "\\BETA");
  scriptstop();
}

// Rows 4 and 24: a line, a page, the end; with a list of 5 entries both
// buttons on row 24 put the cursor on the fifth.
TEST(mouse, edgerows) {
  mousefixture f;
  f.z.start("\\LONG");  // <current>, <parent> and 40 files
  const struct {
    int buttons, row;
    int top, index;  // the file pane afterwards
  } rows[] = {
      {LEFT, 24, 0, 1},  {RIGHT, 24, 19, 20}, {BOTH, 24, 23, 41},
      {LEFT, 4, 23, 40}, {RIGHT, 4, 4, 21},   {BOTH, 4, 0, 0},
  };
  for (auto &r : rows) {
    click(r.buttons, 50, r.row);
    EXPECT_EQ(filepane.top, r.top) << r.buttons << " " << r.row;
    EXPECT_EQ(f.current(), r.index) << r.buttons << " " << r.row;
  }
  scriptstop();

  mousefixture five;
  five.z.start();
  typeinto('n', "*.TXT");
  ASSERT_EQ(filelist.count, 5);
  click(BOTH, 50, 24);
  EXPECT_STREQ(five.currentname(), "E.TXT");
  click(BOTH, 20, 24);  // the tree's last directory
  EXPECT_STREQ(five.treecursor(), "\\LONG");
  scriptstop();
}

// The path header asks for a new path; beside it nothing happens; an
// empty file pane only puts the cursor on row 0.
TEST(mouse, pathheaderandanemptypane) {
  mousefixture f;
  f.z.start();
  click(LEFT, 5, 0);
  EXPECT_FALSE(shows("Enter your new path/mask below"));
  click(LEFT, 39, 0);
  EXPECT_TRUE(shows("Enter your new path/mask below")) << screendump();
  scripttype("*.QQQ");
  scriptkey(KEYENTER);
  ASSERT_EQ(filelist.count, 0);
  click(LEFT, 50, 12);
  click(BOTH, 50, 12);
  EXPECT_EQ(filepane.cursor, 0);
  EXPECT_STREQ(curpath, "\\");
  scriptstop();
}

// A click while a message waits ends the message and does nothing more; a
// release never pressed does nothing.
TEST(mouse, clickswhileamessagewaits) {
  mousefixture f;
  f.z.start();
  scriptkey('i');
  ASSERT_TRUE(shows("ZOLT version")) << screendump();
  click(LEFT, 40, 6);
  EXPECT_FALSE(shows("ZOLT version")) << screendump();
  EXPECT_EQ(filelist.taggedcount, 0);
  scriptmouse(0, 40, 7);
  scriptmouse(0, 40, 8);
  EXPECT_EQ(filelist.taggedcount, 0);
  scriptstop();
}
