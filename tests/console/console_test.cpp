// The screen, keyboard and mouse services.
#include "config/settings.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "pc/keyboard.h"
#include "dos/pcboot.h"
#include "pc/mouse.h"
#include "support/screentext.h"

#include <gtest/gtest.h>

namespace {
// Each test starts from pcreset with a default configuration followed by settingsdefaults, so
// keys, BIOS data and settings left by an earlier test are gone.
struct console : ::testing::Test {
  void SetUp() override {
    pcreset({});
    settingsdefaults();
  }
};
}  // namespace

// Each row pushes one code and expects getkey to return the want value. Here that value is the
// code itself whether or not the extended flag is set; for example 187 extended gives 187 and 0xE9
// plain gives 233.
TEST_F(console, getkeycodes) {
  const struct {
    int code;
    bool extended;
    int want;
  } rows[] = {{187, true, 187}, {200, true, 200}, {'a', false, 97}, {211, true, 211},
              {158, true, 158}, {251, true, 251}, {13, false, 13},  {0xE9, false, 0xE9}};
  for (auto &r : rows) {
    kbdpush(r.code, r.extended);
    EXPECT_EQ(getkey(), r.want);
  }
}

TEST_F(console, flushkeysemptiesthebuffer) {
  // Three queued keys make keywaiting true. After flushkeys, kbdpeek reports -1, its value for an
  // empty buffer.
  for (int c : {'a', 'b', 'c'}) kbdpush(c, false);
  EXPECT_TRUE(keywaiting());
  flushkeys();
  EXPECT_EQ(kbdpeek(), -1);
}

TEST_F(console, setlockskeepsotherbits) {
  pokeb(SEGBIOS, BDAKBDFLAGS, 0x20 | 0x40 | 0x80 | 0x03);  // Num, Caps, Insert, shifts
  // setlocks takes only bits 0x10 and 0x20 from its argument and keeps the rest. Passing 0x10
  // clears the preloaded 0x20, passing 0xFF sets just 0x30, and passing 0 clears both, while 0x40,
  // 0x80 and 0x03 stay throughout.
  setlocks(0x10);
  EXPECT_EQ(shiftstate(), 0x10 | 0x40 | 0x80 | 0x03);
  setlocks(0xFF);
  EXPECT_EQ(shiftstate(), 0x30 | 0x40 | 0x80 | 0x03);
  setlocks(0);
  EXPECT_EQ(shiftstate(), 0x40 | 0x80 | 0x03);
}

TEST_F(console, winputsonborderedandborderlesswindows) {
  WindowHandle full = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
  winputs(full, 0, 0, "AB", 0x1E);
  EXPECT_EQ(screentext(0, 0, 2), "AB");
  EXPECT_EQ(screenattr(0, 1), 0x1E);
  // Text in a bordered window starts one row and one column inside the given origin. The box
  // opened at 10, 23 puts its cell 0, 0 at screen row 11, column 24.
  WindowHandle box = wn_open(WNPAGEBORDERED, 10, 23, 32, 2, 0x70, 0x07);
  winputs(box, 0, 0, "CD", 0x70);
  EXPECT_EQ(screentext(11, 24, 2), "CD");
  wn_close(box);
  wn_close(full);
}

TEST_F(console, retraceruleandports) {
  WindowHandle full = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
  char buf[8];

  // With flicker off, writing a row and copying it through getrect and putrect (one row of 80
  // two-byte cells) read no port, but reading text back still polls.
  conlook.flicker = 0;
  portreads = 0;
  winputs(full, 1, 1, "abc", 0x07);
  uint8_t image[80 * 2];
  getrect(image, 1, 0, 1, 80);
  putrect(image, 2, 0, 1, 80);
  EXPECT_EQ(portreads, 0u);
  readscreentext(buf, 1, 1, 3);  // reading colour memory always waits for the retrace
  EXPECT_EQ(std::string(buf), "abc");
  EXPECT_GT(portreads, 0u);

  // With flicker on, every cell written polls the port, so three characters give at least three
  // reads.
  conlook.flicker = 1;
  portreads = 0;
  winputs(full, 1, 1, "xyz", 0x07);
  EXPECT_GE(portreads, 3u);  // at least one read per cell
  EXPECT_EQ(screentext(1, 1, 3), "xyz");
  wn_close(full);

  // After a reset to a monochrome adapter, the same writes, copies and read leave portreads at
  // zero even with flicker on.
  pcconfig mono;
  mono.mono = true;
  pcreset(mono);
  conlook.flicker = 1;
  full = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
  portreads = 0;
  winputs(full, 1, 1, "abc", 0x07);
  getrect(image, 1, 0, 1, 80);
  putrect(image, 2, 0, 1, 80);
  readscreentext(buf, 1, 1, 3);
  EXPECT_EQ(portreads, 0u);  // a monochrome adapter never waits
  wn_close(full);
}

TEST_F(console, readscreentextandputcharattr) {
  setcursor(5, 10, 0);
  // putcharattr writes three stars at the cursor's row 5, columns 10 to 12, so reading columns 9
  // to 13 gives a blank on each side.
  putcharattr('*', 0x4F, 3);
  char buf[8];
  EXPECT_STREQ(readscreentext(buf, 5, 9, 5), " *** ");
  EXPECT_EQ(screenattr(5, 12), 0x4F);
  int row, col;
  getcursor(&row, &col);
  EXPECT_EQ(col, 10);  // the cursor does not move
}

TEST_F(console, blankfilearea) {
  static uint8_t image[25 * 80 * 2];
  memset(image, 'x', sizeof image);
  // The checks bound the blanked rectangle to rows 5 to 23 and columns 35 to 78 of a 25 by 80
  // image of character and attribute bytes, with the attribute on each blanked cell. Row 4, row
  // 24, column 34 and column 79 keep their 'x'.
  blankfilearea(image, 0x1F);
  auto cell = [&](int r, int c) { return image[(r * 80 + c) * 2]; };
  EXPECT_EQ(cell(5, 35), ' ');
  EXPECT_EQ(cell(23, 78), ' ');
  EXPECT_EQ(image[(23 * 80 + 78) * 2 + 1], 0x1F);
  EXPECT_EQ(cell(4, 35), 'x');
  EXPECT_EQ(cell(5, 34), 'x');
  EXPECT_EQ(cell(5, 79), 'x');
  EXPECT_EQ(cell(24, 40), 'x');
}

TEST_F(console, cursorshape) {
  // The first argument is ORed into the start line, so 0x20 with 6 stores 0x26. The end line is
  // stored as given.
  setcursorshape(0x20, 6, 7);
  EXPECT_EQ(peekb(SEGBIOS, BDACURSORSTART), 0x26);
  EXPECT_EQ(peekb(SEGBIOS, BDACURSOREND), 7);
  setcursorshape(0, 6, 7);
  EXPECT_EQ(peekb(SEGBIOS, BDACURSORSTART), 6);
}

TEST_F(console, mousestateroundstocells) {
  // Positions are pixels at eight per cell in both directions, rounded to the nearest cell with
  // halves going up. For example x 83 is 10.375 and gives column 10, x 84 is 10.5 and gives 11, y
  // 20 gives row 3 and y 19 gives row 2.
  mousereset();
  const struct {
    int x, y, col, row;
  } rows[] = {{0, 0, 0, 0}, {83, 20, 10, 3}, {84, 19, 11, 2}, {632, 192, 79, 24}};
  for (auto &r : rows) {
    msdsetpos(r.x, r.y);
    int b, col, row;
    mousestate(&b, &col, &row);
    EXPECT_EQ(col, r.col) << r.x;
    EXPECT_EQ(row, r.row) << r.y;
  }
  // The reverse conversion multiplies by eight, so column 34 and row 24 become 272 and 192.
  mousesetpos(34, 24);
  EXPECT_EQ(msd.x, 272);
  EXPECT_EQ(msd.y, 192);
}
