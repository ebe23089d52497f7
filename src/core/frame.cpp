// The frame of the main screen and its path header.
#include "frame.h"

#include "config/settings.h"
#include "console/video.h"
#include "state.h"

#include <cstdio>
#include <cstring>

// One frame row: left corner, fill, a mark at column 34 (0: none), right corner.
static void framerow(int row, int left, int fill, int mid, int right) {
  char line[SCREENCOLS + 1];
  memset(line, fill, SCREENCOLS);
  line[0] = (char)left;
  if (mid) line[34] = (char)mid;
  line[SCREENCOLS - 1] = (char)right;
  line[SCREENCOLS] = 0;
  winputs(mainwindow, row, 0, line, settings.normal);
}

void drawdivider() {
  char line[SCREENCOLS + 1];
  // Columns 1 to 33 hold the tree pane and 35 to 78 the file pane; the active half gets the double
  // line, and the junction characters at columns 0, 34 and 79 change with it.
  bool files = filepaneactive;
  memset(line + 1, files ? 0xC4 : 0xCD, 33);
  memset(line + 35, files ? 0xCD : 0xC4, 44);
  line[0] = (char)(files ? 0xC7 : 0xCC);
  line[34] = (char)(files ? 0xC9 : 0xBB);
  line[79] = (char)(files ? 0xB9 : 0xB6);
  line[80] = 0;
  winputs(mainwindow, 4, 0, line, settings.normal);
}

void drawframe() {
  framerow(0, 0xC9, 0xCD, 0, 0xBB);
  for (int r = 1; r <= 3; r++) framerow(r, 0xBA, ' ', 0, 0xBA);
  winputs(mainwindow, 1, 2, "Total:", settings.normal);
  winputs(mainwindow, 1, 64, "Files:", settings.normal);
  winputs(mainwindow, 2, 3, "Free:", settings.normal);
  winputs(mainwindow, 2, 61, "Dir size:", settings.normal);
  winputs(mainwindow, 3, 3, "Used:", settings.normal);
  winputs(mainwindow, 3, 60, "File size:", settings.normal);
  drawdivider();
  // Rows 5 to 23 carry a line at column 34 between the two panes.
  for (int r = 5; r <= 23; r++) framerow(r, 0xBA, ' ', 0xBA, 0xBA);
  framerow(24, 0xC8, 0xCD, 0xCA, 0xBC);
}

void showpath(int first, int last) {
  // The full header is "[ C:", path, a backslash unless at the root, mask and " ]": p + m + 6 + (p
  // > 1) characters, so \DIR4 with *.* needs 15, and n is the room between first and last.
  int n = last - first - 1, p = (int)strlen(curpath), m = (int)strlen(curmask);
  char text[3 * PATHMAX];
  char drive = (char)('A' + curdrive);
  if (p + m + 6 + (p > 1) <= n) {
    snprintf(text, sizeof text, "[ %c:%s%s%s ]", drive, curpath, p > 1 ? "\\" : "", curmask);
  } else {
    // The short form "[ C:...", tail, backslash, mask, " ]" is p - skip + m + 10 long, so this
    // skip makes it exactly n; when the mask alone is too wide, skip is clamped to p and the tail
    // is empty.
    int skip = p + m - n + 10;
    snprintf(text, sizeof text, "[ %c:...%s\\%s ]", drive, curpath + (skip < p ? skip : p),
             curmask);
  }
  char border[SCREENCOLS + 1];
  int width = last - first + 1;
  memset(border, 0xCD, width);
  border[width] = 0;
  // Corners only where the header meets a screen edge.
  if (first == 0) border[0] = (char)0xC9;
  if (last == SCREENCOLS - 1) border[width - 1] = (char)0xBB;
  winputs(mainwindow, 0, first, border, settings.normal);
  int len = (int)strlen(text);
  // Centred on the midpoint: with first 0, last 79 and a 15-character text, it starts at column
  // 32.
  winputs(mainwindow, 0, first + (last - first) / 2 - len / 2, text, settings.normal | 0x08);
}

// Writes value right-aligned in width columns, in units of step (1000 or
// 1024: K, M, G, T, rounded to the nearest) when it is too wide in full.
static void fmtscaled(char *text, int width, int64_t value, uint64_t step) {
  static const char units[] = " KMGT";
  // Negative values show as 0. Each pass divides by one more step, rounding half up, until digits
  // and unit letter fit or T is reached: 123456 in width 4 with step 1000 becomes "123K".
  uint64_t whole = value > 0 ? (uint64_t)value : 0, scale = 1;
  char digits[24];
  int u = 0, n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)whole);
  while (n + (u > 0) > width && u < 4) {
    u++;
    scale *= step;
    n = snprintf(digits, sizeof digits, "%llu", (unsigned long long)((whole + scale / 2) / scale));
  }
  int pad = width - n - (u > 0);
  if (pad < 0) pad = 0;
  memset(text, ' ', pad);
  memcpy(text + pad, digits, n);
  if (u > 0) text[pad + n] = units[u];
  text[pad + n + (u > 0)] = 0;
}

void fmtcount(char *text, int width, int64_t value) { fmtscaled(text, width, value, 1000); }

void showfilecount(int count) {
  char text[16];
  fmtcount(text, 8, count);  // the four columns before 74 are blank for a small count
  winputs(mainwindow, 1, 70, text, settings.normal);
}

void fmtfigure(char *text, int width, int64_t value) { fmtscaled(text, width, value, 1024); }
