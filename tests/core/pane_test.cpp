// The pane engine, the file-list lines, the header figures, switching
// panes and changing directory, driven directly on the virtual PC.
#include "config/settings.h"
#include "console/video.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/screentext.h"
#include "files/filepane.h"
#include "tree/enterdir.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh host directory as the start directory of a reset virtual PC, a fresh
// program and a drawn frame. files owns the records that filelist.entry points into.
struct panes : ::testing::Test {
  hostdir c;
  std::vector<fileinfo> files;

  void SetUp() override {
    pcconfig cfg;
    cfg.startdir = c.path;
    pcreset(cfg);
    freshprogram();
    drawframe();
  }
  // Nulls every list pointer into files before the fixture and its vector go away, so no later
  // test finds the global list pointing into freed records.
  void TearDown() override {
    filelist.count = 0;
    filelist.totalbytes = 0;
    for (int i = 0; i < filelist.room; i++) filelist.entry[i] = nullptr;
  }

  // Lists n files F000, F001, ... (size 100 times the index) and shows the
  // first page with the cursor on the first entry.
  void load(int n) {
    // assign replaces every record, so pointers set by an earlier load no longer hold, and each
    // entry is pointed anew below.
    files.assign(n, fileinfo{});
    filelist.totalbytes = 0;
    // The loop writes filelist.entry[0..n-1] only after fileroom(n) has returned 0.
    ASSERT_EQ(fileroom(n), 0);
    for (int i = 0; i < n; i++) {
      fileinfo &f = files[i];
      snprintf(f.name, sizeof f.name, "F%03d", i);
      f.attr = 0x20;
      // Sizes of 100 times the index make figures easy to trace: 100 files total 100 × (0 + … +
      // 99) = 495000, and F047 is 4700 bytes.
      f.size = 100 * i;
      f.month = f.day = 1;
      f.year = 90;
      f.hour = f.minute = 1;
      filelist.entry[i] = &f;
      filelist.totalbytes += f.size;
    }
    filelist.count = n;
    // last is the last index, or 0 for an empty list. bottom stops at row 18 because a page has 19
    // rows (screen rows 5 to 23), so 3 files give a bottom of 2.
    filepane.last = n > 0 ? n - 1 : 0;
    filepane.top = 0;
    filepane.bottom = filepane.last < 18 ? filepane.last : 18;
    filepane.cursor = 0;
    filepane.marker = 0xFF;
    paneredraw(&filepane, paintfile);
    panemoveto(&filepane, 0);
  }

  // Puts the page at top with the cursor on a row, as the keys would leave it.
  void place(int top, int cursor) {
    // bottom = top + 18 takes a full page for granted, so callers use place only where top + 18 is
    // a real entry, such as top 81 of 100 entries or top 5 of 30.
    filepane.top = top;
    filepane.bottom = top + 18;
    paneredraw(&filepane, paintfile);
    panemoveto(&filepane, cursor);
  }

  static std::string name(int index) {
    char text[16];
    snprintf(text, sizeof text, "F%03d", index);
    return text;
  }
};

// The file pane's cursor, page and screen agree: the markers are on the
// cursor row only, pane row 0 shows the top entry, the last row the bottom.
void expectpane(int top, int cursor) {
  EXPECT_EQ(filepane.top, top);
  EXPECT_EQ(filepane.cursor, cursor);
  // shown is 19 for a full page and the entry count for a short list. With 3 entries, bottom is
  // top + 2 and the last name sits on screen row 7.
  int count = filepane.last + 1;
  int shown = count < 19 ? count : 19;
  EXPECT_EQ(filepane.bottom, top + shown - 1);
  EXPECT_EQ(screentext(5, 36, 4), panes::name(top)) << screendump();
  EXPECT_EQ(screentext(4 + shown, 36, 4), panes::name(top + shown - 1)) << screendump();
  for (int row = 5; row <= 23; row++) {
    // The \x10 and \x11 markers at columns 35 and 78 may appear only on row 5 + cursor. Every
    // other row, including blank rows below a short list, must hold a space there.
    bool on = row == 5 + cursor;
    EXPECT_EQ(screentext(row, 35, 1), on ? "\x10" : " ") << "row " << row;
    EXPECT_EQ(screentext(row, 78, 1), on ? "\x11" : " ") << "row " << row;
  }
}

}  // namespace

TEST_F(panes, downonthelastrow) {
  struct {
    int entries, top;  // top after Down on row 18
  } cases[] = {{19, 0}, {20, 1}, {100, 1}};
  for (auto &t : cases) {
    SCOPED_TRACE(t.entries);
    load(t.entries);
    for (int i = 0; i < 18; i++) panedown(&filepane, paintfile);
    expectpane(0, 18);
    panedown(&filepane, paintfile);
    expectpane(t.top, 18);
    EXPECT_EQ(screentext(23, 36, 4), name(18 + t.top));
    // The marker cell on the cursor row must carry attribute 0x0F after the scroll repaint.
    EXPECT_EQ(screenattr(23, 35), 0x0F);
  }
}

TEST_F(panes, upscrollsatthetop) {
  load(100);
  // The first Up only moves the cursor from row 1 to row 0, the second scrolls the page to top 39,
  // and Up at entry 0 changes nothing.
  place(40, 1);
  paneup(&filepane, paintfile);
  expectpane(40, 0);
  paneup(&filepane, paintfile);
  expectpane(39, 0);
  place(0, 0);
  paneup(&filepane, paintfile);
  expectpane(0, 0);
}

TEST_F(panes, pagedown) {
  struct {
    int entries, top, cursor;  // before
    int newtop, newcursor;     // after PgDn
  } cases[] = {
      {19, 0, 3, 0, 18},     // one page: to the last entry
      {100, 0, 3, 19, 3},    // a full page further, the cursor row stays
      {100, 62, 5, 81, 18},  // the last page: the last entry on row 18
      {100, 81, 4, 81, 18},  // already on the last page
  };
  for (auto &t : cases) {
    SCOPED_TRACE(testing::Message() << t.entries << " top " << t.top);
    load(t.entries);
    // A list of 19 or fewer entries is not a full page, which place assumes, so only the cursor is
    // moved there.
    if (t.entries > 19)
      place(t.top, t.cursor);
    else
      panemoveto(&filepane, t.cursor);
    panepagedown(&filepane, paintfile);
    expectpane(t.newtop, t.newcursor);
  }
}

TEST_F(panes, pageup) {
  struct {
    int top, newtop, newcursor;  // cursor on row 5 before
  } cases[] = {{0, 0, 0}, {7, 0, 0}, {19, 0, 0}, {40, 21, 5}};
  for (auto &t : cases) {
    SCOPED_TRACE(t.top);
    load(100);
    place(t.top, 5);
    panepageup(&filepane, paintfile);
    expectpane(t.newtop, t.newcursor);
  }
}

TEST_F(panes, homeandendtwice) {
  load(100);
  place(40, 7);
  // The first Home goes to the page's first row and the second goes to the list's start. End
  // likewise goes to row 18, then to the last page (top 100 − 19 = 81, F099 on row 23), and a
  // third End changes nothing.
  panehome(&filepane, paintfile);
  expectpane(40, 0);
  panehome(&filepane, paintfile);
  expectpane(0, 0);

  place(40, 7);
  paneend(&filepane, paintfile);
  expectpane(40, 18);
  paneend(&filepane, paintfile);
  expectpane(81, 18);
  EXPECT_EQ(screentext(23, 36, 4), "F099");
  paneend(&filepane, paintfile);
  expectpane(81, 18);
}

TEST_F(panes, shortlist) {
  load(100);
  // Loading 3 entries over a full page of 100 checks that the redraw blanks rows 8 to 23 left from
  // the longer list while keeping the border columns 34 and 79.
  load(3);  // over a full page: the rows below the list are blanked
  for (int row = 8; row <= 23; row++)
    EXPECT_EQ(screentext(row, 35, 44), std::string(44, ' ')) << "row " << row << screendump();
  EXPECT_EQ(screentext(23, 34, 1), "\xBA");
  EXPECT_EQ(screentext(23, 79, 1), "\xBA");
  // Five Downs stop on the last entry, index 2. PgDn, Home then End, and moveto 40 all end there,
  // and moveto −3 ends on entry 0.
  for (int i = 0; i < 5; i++) panedown(&filepane, paintfile);
  expectpane(0, 2);
  panepagedown(&filepane, paintfile);
  expectpane(0, 2);
  panehome(&filepane, paintfile);
  paneend(&filepane, paintfile);
  expectpane(0, 2);
  panemoveto(&filepane, 40);  // clamped to the last entry
  expectpane(0, 2);
  panemoveto(&filepane, -3);
  expectpane(0, 0);
}

TEST_F(panes, paintfileattributes) {
  load(4);
  files[1].tagged = 1;
  files[1].attr = 0x20 | 0x01;  // archive, read-only
  files[2].attr = 0x10 | 0x02;  // hidden directory
  files[3].attr = 0x08;
  files[3].tagged = 1;
  // paintfile(i, row) paints entry i on the given screen row, rows 11 to 13 here.
  for (int i = 1; i <= 3; i++) paintfile(i, 10 + i);

  struct {
    int row, col;
    const char *text;
    int attr;
  } cells[] = {
      {11, 36, "F001", 0x70}, {11, 57, "a", 0x78}, {11, 58, "h", 0x70},     {11, 59, "r", 0x78},
      {11, 60, "s", 0x70},    {11, 55, " ", 0x70}, {12, 36, "F002", 0x07},  {12, 50, "<dir>", 0x0F},
      {12, 57, "a", 0x07},    {12, 58, "h", 0x0F}, {13, 50, "<vol>", 0x78}, {13, 57, "a", 0x70},
  };
  for (auto &t : cells) {
    SCOPED_TRACE(testing::Message() << t.row << "," << t.col);
    EXPECT_EQ(screentext(t.row, t.col, (int)strlen(t.text)), t.text);
    EXPECT_EQ(screenattr(t.row, t.col), t.attr);
  }
  EXPECT_EQ(screentext(11, 35, 1), " ");  // the marker columns stay untouched
  EXPECT_EQ(screentext(11, 78, 1), " ");

  files[2].tagged = 1;
  // With top 0, entry 2 sits on screen row 7 (5 + 2), so tagging it turns that row 0x70. Once top
  // is 3, entry 2 is above the page and repaintfile leaves row 7 as it was.
  repaintfile(2);
  EXPECT_EQ(screenattr(7, 36), 0x70);
  files[2].tagged = 0;
  filepane.top = 3;  // out of view: nothing is painted
  repaintfile(2);
  EXPECT_EQ(screenattr(7, 36), 0x70);
}

TEST_F(panes, header) {
  load(100);
  showheader(1);
  EXPECT_EQ(screentext(1, 74, 4), " 100");
  EXPECT_EQ(screentext(2, 70, 8), "  495000");
  EXPECT_EQ(screentext(3, 71, 7), "      0");
  // Cursor row 7 under top 40 is entry 47, so the file size field shows 4700, and Down makes it
  // entry 48, 4800.
  place(40, 7);  // every move shows the file under the cursor
  EXPECT_EQ(screentext(3, 71, 7), "   4700");
  panedown(&filepane, paintfile);
  EXPECT_EQ(screentext(3, 71, 7), "   4800");
  files.clear();
  filelist.count = 0;
  filelist.totalbytes = 0;
  // With the list emptied, every figure shows 0 while the labels stay.
  showheader(1);
  EXPECT_EQ(screentext(1, 74, 4), "   0");
  EXPECT_EQ(screentext(2, 70, 8), "       0");
  EXPECT_EQ(screentext(3, 71, 7), "      0");
  EXPECT_EQ(screentext(1, 64, 6), "Files:");
}

TEST_F(panes, disk) {
  // Before any disk query the field shows 0. The expected figures are computed from dosfreespace
  // as clusters × sectors per cluster × bytes per sector. Rows 1 to 3 hold total, free and used,
  // each formatted by fmtfigure at width 8 and followed by three spaces.
  showdisk(0);  // nothing asked yet
  EXPECT_EQ(screentext(1, 9, 11), "       0   ");
  unsigned spc, freeclusters, bps, totalclusters;
  ASSERT_EQ(dosfreespace(0, &spc, &freeclusters, &bps, &totalclusters), 0);
  int64_t total = (int64_t)totalclusters * spc * bps, avail = (int64_t)freeclusters * spc * bps;
  showdisk(1);
  int64_t figures[] = {total, avail, total - avail};
  for (int i = 0; i < 3; i++) {
    char text[16];
    fmtfigure(text, 8, figures[i]);
    strcat(text, "   ");
    EXPECT_EQ(screentext(1 + i, 9, (int)strlen(text)), text) << screendump();
    EXPECT_EQ(screenattr(1 + i, 9), 0x07);
  }
  EXPECT_GT(total, 0);
  EXPECT_EQ(screentext(2, 3, 5), "Free:");
}

TEST_F(panes, switchpanes) {
  load(30);
  place(5, 6);
  // The tree cursor of 3 puts the tree markers on screen row 8. The file cursor stays on entry 11,
  // whose 1100 bytes stay in the header under either pane.
  treepane.cursor = 3;
  activatetree();
  EXPECT_TRUE(treepaneactive && !filepaneactive);
  // The frame junctions on row 4 change with the active pane, and the file markers on row 11 are
  // cleared.
  EXPECT_EQ(screentext(4, 0, 1), "\xCC");
  EXPECT_EQ(screentext(4, 34, 1), "\xBB");
  EXPECT_EQ(screentext(4, 1, 1), "\xCD");
  EXPECT_EQ(screentext(4, 35, 1), "\xC4");
  EXPECT_EQ(screentext(8, 1, 1), "\x10");
  EXPECT_EQ(screentext(8, 33, 1), "\x11");
  EXPECT_EQ(screenattr(8, 1), 0x0F);
  EXPECT_EQ(screentext(11, 35, 1), " ");
  EXPECT_EQ(screentext(11, 78, 1), " ");
  EXPECT_EQ(screentext(3, 71, 7), "   1100");

  activatefiles();
  EXPECT_TRUE(filepaneactive && !treepaneactive);
  EXPECT_EQ(screentext(4, 0, 1), "\xC7");
  EXPECT_EQ(screentext(4, 34, 1), "\xC9");
  EXPECT_EQ(screentext(4, 79, 1), "\xB9");
  EXPECT_EQ(screentext(8, 1, 1), " ");
  EXPECT_EQ(screentext(8, 33, 1), " ");
  expectpane(5, 6);
  EXPECT_EQ(screentext(3, 71, 7), "   1100");
}

TEST_F(panes, refreshscreen) {
  load(30);
  place(5, 6);
  // Row 10 and row 0 are overwritten with x, so refreshscreen must redraw the borders, the path
  // header, the count and the page with its cursor.
  winputs(mainwindow, 10, 0, std::string(80, 'x').c_str(), 7);
  winputs(mainwindow, 0, 0, std::string(80, 'x').c_str(), 7);
  refreshscreen();
  EXPECT_EQ(screentext(0, 34, 10), "[ C:\\*.* ]");
  EXPECT_EQ(screentext(10, 0, 1), "\xBA");
  EXPECT_EQ(screentext(10, 34, 1), "\xBA");
  EXPECT_EQ(screentext(1, 74, 4), "  30");
  expectpane(5, 6);
  EXPECT_EQ(screentext(4, 34, 1), "\xC9");
}

TEST_F(panes, changedirrefused) {
  // curpath is set before showpath so the snapshot holds the root header. A refused changedir
  // returns 1 and must leave the path and every screen cell unchanged.
  strcpy(curpath, "\\");
  load(5);
  showpath(0, 79);
  std::string before = screendump();
  EXPECT_EQ(changedir("\\NOPE"), 1);
  EXPECT_STREQ(curpath, "\\");
  EXPECT_EQ(screendump(), before);
  // A 100-character path is refused as well, and curpath stays the root.
  std::string longpath(100, 'A');
  longpath[0] = '\\';
  EXPECT_EQ(changedir(longpath.c_str()), 1);
  EXPECT_STREQ(curpath, "\\");
}

TEST_F(panes, changedirtakesthekeyboardtothefiles) {
  c.file("sub/one.txt", "1");
  struct {
    int hidden, files;  // pointer hidden; file pane active after
  } cases[] = {{1, 1}, {0, 0}};
  for (auto &t : cases) {
    SCOPED_TRACE(t.hidden);
    // Each round starts from the root because the previous round entered SUB.
    ASSERT_EQ(doschdir("\\"), 0);
    strcpy(curpath, "\\");
    activatetree();
    pointerhidden = t.hidden;
    EXPECT_EQ(changedir("\\SUB"), 0);
    EXPECT_STREQ(curpath, "\\SUB");
    EXPECT_EQ(filepaneactive, t.files);
    EXPECT_EQ(treepaneactive, !t.files);
    char cwd[64];
    ASSERT_EQ(dosgetcwd(0, cwd), 0);
    EXPECT_STREQ(cwd, "SUB");
    freefiles();
  }
}
