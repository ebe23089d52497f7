// The screen in terminals of other sizes: the row a terminal of 24 rows
// leaves out, where the screen stands, terminal cells back to screen
// cells, and the notice wrapped to a narrow terminal.
#include "frontend/termfit.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A screen of text with the given rows replaced: each a row of one
// character (0 for the blank row).
struct cellsof {
  uint8_t cells[SCREENBYTES];
  explicit cellsof(std::initializer_list<std::pair<int, int>> rows) {
    // Every cell starts as 'x' on attribute 0x07, so each row not listed holds text and never
    // reads as frame.
    for (int i = 0; i < SCREENBYTES; i += 2) cells[i] = 'x', cells[i + 1] = 0x07;
    for (auto [row, ch] : rows)
      for (int c = 0; c < SCREENCOLS; c++) cells[(row * SCREENCOLS + c) * 2] = ch ? ch : ' ';
  }
  // Sets only the character byte of a cell and leaves its attribute as it is.
  void put(int row, int col, uint8_t ch) { cells[(row * SCREENCOLS + col) * 2] = ch; }
};

}  // namespace

TEST(termfit, rowleftout) {
  const struct {
    cellsof screen;
    int cursorrow;
    int want;
    const char *what;
  } rows[] = {
      {cellsof{{4, 0xCD}, {2, 0xC4}, {24, 0xCD}}, -1, 4, "row 4 first"},
      {cellsof{{4, 0}, {2, 0xC4}}, -1, 4, "blanks count as frame"},
      {cellsof{{2, 0xC4}, {24, 0xCD}}, -1, 2, "then row 2 (the help)"},
      {cellsof{{24, 0xCD}, {20, 0xB3}, {0, 0xDA}}, -1, 24, "then from the bottom up"},
      {cellsof{{20, 0xB3}, {0, 0xDA}}, -1, 20, "the lowest frame row"},
      {cellsof{{0, 0xDA}}, -1, 0, "even the top row"},
      {cellsof{{4, 0xCD}, {2, 0xC4}}, 4, 2, "never the cursor's row"},
      {cellsof{{4, 0xDB}, {2, 0xB2}}, -1, 24, "no row of frame: the bottom one"},
  };
  // The table's order encodes the expected choice: row 4, then row 2, then the rest from the
  // bottom up, skipping the cursor's row, and row 24 when no row is frame.
  for (auto &r : rows) EXPECT_EQ(termhiderow(r.screen.cells, r.cursorrow), r.want) << r.what;

  cellsof texted{{4, 0xCD}, {2, 0xC4}};
  texted.put(4, 40, 'N');  // one letter in the frame line makes it count
  // The letter spoils row 4 as frame, so the row 2 line is chosen instead.
  EXPECT_EQ(termhiderow(texted.cells, -1), 2);
}

TEST(termfit, placeandmousecells) {
  cellsof main{{4, 0xC4}};
  const struct {
    int rows, cols;
    termview want;
  } places[] = {
      {25, 80, {0, 0, false, 0}}, {40, 120, {7, 20, false, 0}}, {26, 81, {0, 0, false, 0}},
      {24, 80, {0, 0, true, 4}},  {24, 100, {0, 10, true, 4}},
  };
  // A larger terminal centres the 80 x 25 screen: 40 x 120 gives top (40-25)/2 = 7 and left
  // (120-80)/2 = 20, while 26 x 81 rounds down to 0, 0. Only 24 rows hide a row.
  for (auto &p : places) {
    termview v = termplace(p.rows, p.cols, main.cells, -1);
    EXPECT_EQ(v.top, p.want.top) << p.cols << " x " << p.rows;
    EXPECT_EQ(v.left, p.want.left) << p.cols << " x " << p.rows;
    EXPECT_EQ(v.hiding, p.want.hiding) << p.cols << " x " << p.rows;
    // The hidden row only has meaning while a row is hidden.
    if (v.hiding) {
      EXPECT_EQ(v.hidden, p.want.hidden) << p.cols << " x " << p.rows;
    }
  }

  // short0 hides row 0 in a terminal 100 columns wide, so its left is 10.
  const termview centred{7, 20, false, 0}, short4{0, 0, true, 4}, short0{0, 10, true, 0};
  const struct {
    termview view;
    int tcol, trow;
    int col, row;  // the screen cell
    bool inside;
  } cells[] = {
      {centred, 20, 7, 0, 0, true},      {centred, 99, 31, 79, 24, true},
      {centred, 61, 12, 41, 5, true},    {centred, 19, 7, 0, 0, false},
      {centred, 100, 32, 79, 24, false}, {centred, 0, 0, 0, 0, false},
      {short4, 10, 3, 10, 3, true},      {short4, 10, 4, 10, 5, true},
      {short4, 79, 23, 79, 24, true},    {short0, 10, 0, 0, 1, true},
      {short0, 89, 23, 79, 24, true},    {short0, 90, 5, 79, 6, false},
  };
  // Terminal cells shift by the view's offset: centred (61,12) gives (41,5). Rows at or below a
  // hidden row move down one, so short4 terminal row 4 is screen row 5. Cells outside the screen
  // return false.
  for (auto &c : cells) {
    int col = -1, row = -1;
    bool inside = termtoscreen(c.view, c.tcol, c.trow, &col, &row);
    EXPECT_EQ(inside, c.inside) << c.tcol << "," << c.trow;
    EXPECT_EQ(col, c.col) << c.tcol << "," << c.trow;
    EXPECT_EQ(row, c.row) << c.tcol << "," << c.trow;
    if (c.inside) {
      // termrowof undoes the row mapping, including the hidden row's shift.
      EXPECT_EQ(termrowof(c.view, row), c.trow);  // the way back
    }
  }
}

TEST(termfit, noticewrapsatblanks) {
  const std::string notice =
      "This program needs a terminal of at least 80 x 24; this one is 60 x 20.";
  const struct {
    std::string text;
    int width;
    std::vector<std::string> want;
  } rows[] = {
      {notice, 80, {notice}},
      {notice,
       30,
       {"This program needs a terminal", "of at least 80 x 24; this one", "is 60 x 20."}},
      {"a  b", 10, {"a b"}},
      {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},
      {"ab", 1, {"a", "b"}},
  };
  // Runs of blanks become one, and a word longer than the width is cut at the width, so "abcdefgh"
  // at 3 gives "abc", "def", "gh".
  for (auto &r : rows) EXPECT_EQ(termwrap(r.text, r.width), r.want) << r.width;
}
