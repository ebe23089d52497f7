// The screen in a terminal of another size.
#include "termfit.h"

#include <algorithm>

// A row of nothing but frame: box-drawing characters and blanks.
static bool frameonly(const uint8_t *cells, int row) {
  for (int c = 0; c < SCREENCOLS; c++) {
    uint8_t ch = cells[(row * SCREENCOLS + c) * 2];
    bool box = ch >= 0xB3 && ch <= 0xDA;
    bool blank = ch == ' ' || ch == 0 || ch == 0xFF;
    if (!box && !blank) return false;
  }
  return true;
}

int termhiderow(const uint8_t *cells, int cursorrow) {
  auto fits = [&](int row) { return row != cursorrow && frameonly(cells, row); };
  if (fits(4)) return 4;  // the main screen's line between header and panes
  if (fits(2)) return 2;  // the help screen's line under its title
  // Scans upward, so the lowest fitting row wins; rows 4 and 2 were already tried.
  for (int row = SCREENROWS - 1; row >= 0; row--)
    if (row != 4 && row != 2 && fits(row)) return row;
  // No frame-only row: the bottom row is dropped whatever it holds.
  return SCREENROWS - 1;
}

termview termplace(int rows, int cols, const uint8_t *cells, int cursorrow) {
  termview v{};
  v.left = std::max(0, (cols - SCREENCOLS) / 2);
  if (rows >= SCREENROWS) {
    // With 30 rows, top is 2. In the hiding branch top stays 0 from the value-initialised view.
    v.top = (rows - SCREENROWS) / 2;
  } else {
    v.hiding = true;
    v.hidden = termhiderow(cells, cursorrow);
  }
  return v;
}

bool termmove(termshown *shown, const termview &now) {
  const termview was = shown->view;
  bool moved = now.top != was.top || now.left != was.left;
  // A new hidden row shifts the rows beneath it, so every cell is forgotten, but only a move asks
  // for a clear.
  if (moved || now.hiding != was.hiding || now.hidden != was.hidden) terminvalidate(shown);
  shown->view = now;
  return moved;
}

bool termtoscreen(const termview &view, int tcol, int trow, int *col, int *row) {
  int c = tcol - view.left, r = trow - view.top;
  // With row 4 hidden, terminal row 4 (top 0) shows screen row 5.
  if (view.hiding && r >= view.hidden) r++;
  *col = std::clamp(c, 0, SCREENCOLS - 1);
  *row = std::clamp(r, 0, SCREENROWS - 1);
  // Any clamping means the terminal cell lies beside the screen.
  return *col == c && *row == r;
}

std::vector<std::string> termwrap(const std::string &text, int width) {
  std::vector<std::string> lines;
  width = std::max(width, 1);
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    // Skips the blank itself; consecutive blanks yield empty words, which are dropped.
    at = end + 1;
    if (word.empty()) continue;
    // Joins with one blank when it fits: width 10, "abc" plus "defgh" makes 9.
    if (!line.empty() && line.size() + 1 + word.size() <= (size_t)width) {
      line += " " + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // An over-long word is cut into width-sized pieces; its rest starts the next line.
    while (word.size() > (size_t)width) {
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
