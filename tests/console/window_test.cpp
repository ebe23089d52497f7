// The window stack: exact restore of cells and cursor, nesting, frames.
#include "config/settings.h"
#include "console/video.h"
#include "console/window.h"
#include "dos/pcboot.h"
#include "support/screentext.h"

#include <cstring>
#include <gtest/gtest.h>

// Gives each cell a letter cycling a to z and an attribute of its cell index modulo 251, so
// neighbouring cells differ and a cell restored from the wrong place fails the memcmp. For
// example, cell 27 gets 'b' (27 % 26 = 1) and attribute 27.
static void paintscreen() {
  for (int i = 0; i < SCREENBYTES; i += 2) {
    vram[i] = (uint8_t)('a' + (i / 2) % 26);
    vram[i + 1] = (uint8_t)(i / 2 % 251);
  }
}

TEST(window, closerestorescellsandcursor) {
  pcreset({});
  settingsdefaults();
  paintscreen();
  setcursor(7, 9, 0);
  uint8_t before[SCREENBYTES];
  memcpy(before, vram, SCREENBYTES);

  // A bordered window of 32 columns and 2 rows takes screen rows 10 to 13 and columns 23 to 56, 34
  // cells wide. The frame gets the last attribute (0x07) and the inside gets 0x70, and the window
  // records the cursor as it was at open.
  WindowHandle w = wn_open(WNPAGEBORDERED, 10, 23, 32, 2, 0x70, 0x07);
  EXPECT_EQ(w->row, 10);
  EXPECT_EQ(w->col, 23);
  EXPECT_EQ(w->border, 1);
  EXPECT_EQ(w->currow, 7);
  EXPECT_EQ(w->curcol, 9);
  EXPECT_EQ(screentext(10, 23, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(screentext(11, 23, 34), "\xBA" + std::string(32, ' ') + "\xBA");
  EXPECT_EQ(screentext(13, 23, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
  EXPECT_EQ(screenattr(10, 23), 0x07);
  EXPECT_EQ(screenattr(11, 24), 0x70);
  // The cursor is moved before closing, so the check below proves that wn_close restores the saved
  // cursor and not the current one.
  setcursor(0, 0, 0);
  wn_close(w);

  EXPECT_EQ(memcmp(before, vram, SCREENBYTES), 0);
  int row, col;
  getcursor(&row, &col);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 9);
}

TEST(window, nestedwindowsandthemovedcursorrow) {
  pcreset({});
  settingsdefaults();
  paintscreen();
  setcursor(12, 0, 0);
  uint8_t before[SCREENBYTES];
  memcpy(before, vram, SCREENBYTES);

  WindowHandle main = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
  EXPECT_EQ(main->border, 0);
  EXPECT_EQ(screentext(0, 0, 80), std::string(80, ' '));
  WindowHandle menu = wn_open(WNPAGEBORDERLESS, 0, 46, 34, 5, 0x07, 0x07);
  winputs(menu, 0, 0, "menu", 0x07);
  uint8_t withmenu[SCREENBYTES];
  memcpy(withmenu, vram, SCREENBYTES);
  // The box covers columns 40 to 51 and the menu starts at column 46, so closing the box must
  // bring back the menu text beneath it, not the first paint.
  WindowHandle box = wn_open(WNPAGEBORDERED, 1, 40, 10, 2, 0x70, 0x07);
  wn_close(box);
  EXPECT_EQ(memcmp(withmenu, vram, SCREENBYTES), 0);
  wn_close(menu);
  // wn_close reads currow only when it closes, so lowering it from 12 makes the restored cursor
  // row 11.
  main->currow--;  // a caller may move the saved cursor before closing
  wn_close(main);
  EXPECT_EQ(memcmp(before, vram, SCREENBYTES), 0);
  int row, col;
  getcursor(&row, &col);
  EXPECT_EQ(row, 11);
}
