// The window stack.
#include "window.h"

#include "video.h"

#include <cstdlib>

static window *topwindow;  // newest open window, or null

// The frame lies one cell outside the interior on each side: with col 10 and width 20, right is 31
// and each horizontal row holds 22 characters. The bottom row reuses the top row's buffer,
// changing only its two end characters.
static void framewindow(const window *w) {
  int right = w->col + w->width + 1, bottom = w->row + w->height + 1;
  char line[SCREENCOLS + 1];
  for (int c = w->col; c <= right; c++) line[c - w->col] = (char)0xCD;
  line[0] = (char)0xC9;
  line[right - w->col] = (char)0xBB;
  line[right - w->col + 1] = 0;
  screenputs(w->row, w->col, line, w->battr);
  line[0] = (char)0xC8;
  line[right - w->col] = (char)0xBC;
  screenputs(bottom, w->col, line, w->battr);
  for (int r = w->row + 1; r < bottom; r++) {
    screenputs(r, w->col, "\xBA", w->battr);
    screenputs(r, right, "\xBA", w->battr);
  }
}

WindowHandle wn_open(int page, int row, int col, int width, int height, int attr, int battr) {
  window *w = new window{};
  w->row = row;
  w->col = col;
  w->width = width;
  w->height = height;
  // Any page code but WNPAGEBORDERLESS gets a frame, so border is 0 or 1 and serves below as the
  // frame's thickness.
  w->border = page != WNPAGEBORDERLESS;
  w->attr = attr;
  w->battr = battr;
  getcursor(&w->currow, &w->curcol);
  // The saved rectangle includes the frame: a bordered 20 by 5 window saves 22 by 7 cells, two
  // bytes each.
  int rows = height + 2 * w->border, cols = width + 2 * w->border;
  w->saved = new uint8_t[rows * cols * 2];
  w->texts = new celltext[rows * cols];
  getrect(w->saved, row, col, rows, cols, w->texts);
  w->below = topwindow;
  topwindow = w;
  if (w->border) framewindow(w);
  // Blanks only the interior with attr, so the frame just drawn keeps battr.
  scrollbox(0, 0, row + w->border, row + w->border + height - 1, col + w->border,
            col + w->border + width - 1, attr);
  return w;
}

void wn_close(WindowHandle w) {
  if (w != topwindow) abort();  // windows close last-in, first-out
  int rows = w->height + 2 * w->border, cols = w->width + 2 * w->border;
  putrect(w->saved, w->row, w->col, rows, cols, w->texts);
  setcursor(w->currow, w->curcol, 0);
  topwindow = w->below;
  delete[] w->saved;
  delete[] w->texts;
  delete w;
}

void wn_color(WindowHandle w, int attr, int battr) {
  w->attr = attr;
  w->battr = battr;
}

void wn_closeall() {
  while (topwindow) wn_close(topwindow);
}
