// Screen services over interrupt 10h and screen memory. With flicker
// prevention on, each cell of colour screen memory is moved at the start
// of a display retrace; otherwise whole rows move at once.
#include "video.h"

#include <cstring>

consolelook conlook;  // how the console draws: its boxes' attributes, flicker prevention

void beep() { vidteletype(7); }

// A line count of 0 blanks the whole 25 by 80 window with attribute 07h.
void clearscreen() { vidscroll(0, 0, 0x07, 0, 0, SCREENROWS - 1, SCREENCOLS - 1); }

void scrollbox(int down, int lines, int top, int bottom, int left, int right, int attr) {
  // The BIOS takes top, left, bottom, right, in a different order from this function's parameters.
  vidscroll(down, lines, attr, top, left, bottom, right);
}

void setcursor(int row, int col, int page) { vidsetcursorpos(page, row, col); }

// flags go into the start line's upper bits, and 0x20 there hides the cursor.
void setcursorshape(int flags, int start, int end) { vidsetcursortype(start | flags, end); }

int getvideomode() { return vidgetmode(); }

void setvideomode(int mode) { vidsetmode(mode); }

void getcursor(int *row, int *col) { vidgetcursorpos(0, row, col); }

// Mode 7 is the monochrome mode, whose memory lies at its own segment.
static unsigned screensegment() { return getvideomode() == 7 ? SEGMONO : SEGCOLOUR; }

// Waits for the start of a display retrace and leaves interrupts disabled.
static void retracewait() {
  // A retrace already under way is waited out first, so each copy starts at the beginning of a
  // retrace.
  while (inportb(PORTSTATUS) & 1) {
  }
  disable();
  while (!(inportb(PORTSTATUS) & 1)) {
  }
}

// Moves n cells between screen memory (at cell offset at) and memory;
// false, moving nothing, for cells off the screen.
static bool movecells(unsigned seg, int at, uint8_t *mem, int n, bool toscreen, bool wait) {
  // Any run reaching past the last cell is rejected: at 1990 with n 20 it would end past cell
  // 2000.
  if (at < 0 || n <= 0 || at + n > SCREENROWS * SCREENCOLS) return false;
  uint8_t *screen = screenseg(seg) + at * 2;
  if (!wait) {
    if (toscreen)
      memcpy(screen, mem, n * 2);
    else
      memcpy(mem, screen, n * 2);
  } else {
    for (int i = 0; i < n; i++) {
      retracewait();
      if (toscreen)
        memcpy(screen + i * 2, mem + i * 2, 2);
      else
        memcpy(mem + i * 2, screen + i * 2, 2);
      // retracewait leaves interrupts off, so they are turned back on after each cell.
      enable();
    }
  }
  if (toscreen) screentouched(at, n);
  return true;
}

// Monochrome memory is never moved cell by cell.
static bool flickerwait(unsigned seg) { return seg == SEGCOLOUR && conlook.flicker; }

void screenputs(int row, int col, const char *text, int attr) {
  uint8_t cells[SCREENCOLS * SCREENROWS * 2];
  int n = 0;
  // These are the cells left from the position to the screen's end. Longer text is cut there
  // rather than running past row 24.
  int room = SCREENROWS * SCREENCOLS - (row * SCREENCOLS + col);
  for (; text[n] && n < room; n++) {
    cells[n * 2] = (uint8_t)text[n];
    cells[n * 2 + 1] = (uint8_t)attr;
  }
  unsigned seg = screensegment();
  movecells(seg, row * SCREENCOLS + col, cells, n, true, flickerwait(seg));
}

void winputs(WindowHandle w, int row, int col, const char *text, int attr) {
  // w->border shifts both coordinates past the frame, so row 0 is the first row inside it.
  screenputs(w->row + row + w->border, w->col + col + w->border, text, attr);
}

int winputhost(WindowHandle w, int row, int col, int width, const char *text, int attr, int cut) {
  int how = cut == HOSTCUTFRONT ? CUTFRONT : cut == HOSTCUTMIDDLE ? CUTMIDDLE : CUTEND;
  return vidwritetext(w->row + row + w->border, w->col + col + w->border, width, attr, text, how);
}

int hosttextwidth(const char *text) { return vidtextwidth(text); }

void putrect(const uint8_t *image, int row, int col, int rows, int cols, const celltext *texts) {
  unsigned seg = screensegment();
  for (int r = 0; r < rows; r++) {
    movecells(seg, (row + r) * SCREENCOLS + col, const_cast<uint8_t *>(image) + r * cols * 2, cols,
              true, flickerwait(seg));
  }
  if (texts) celltextput(texts, row, col, rows, cols);
}

void getrect(uint8_t *image, int row, int col, int rows, int cols, celltext *texts) {
  unsigned seg = screensegment();
  for (int r = 0; r < rows; r++) {
    movecells(seg, (row + r) * SCREENCOLS + col, image + r * cols * 2, cols, false,
              flickerwait(seg));
  }
  if (texts) celltextget(texts, row, col, rows, cols);
}

void blankfilearea(uint8_t *image, int attr) {
  // The image is indexed as a full 80-column screen, so it must hold all 25 rows.
  for (int r = 5; r <= 23; r++) {
    for (int c = 35; c <= 78; c++) {
      image[(r * SCREENCOLS + c) * 2] = ' ';
      image[(r * SCREENCOLS + c) * 2 + 1] = (uint8_t)attr;
    }
  }
}

char *readscreentext(char *buf, int row, int col, int len) {
  // The mode is read from the BIOS data area. Colour memory always waits for the retrace here,
  // whether flicker prevention is on or off.
  unsigned seg = peekb(SEGBIOS, BDAVIDEOMODE) == 7 ? SEGMONO : SEGCOLOUR;
  uint8_t cells[SCREENROWS * SCREENCOLS * 2];
  int at = row * SCREENCOLS + col;
  if (len > SCREENROWS * SCREENCOLS - at) len = SCREENROWS * SCREENCOLS - at;
  // A position off the screen reads nothing and yields an empty string.
  if (!movecells(seg, at, cells, len, false, seg == SEGCOLOUR)) len = 0;
  for (int i = 0; i < len; i++) buf[i] = (char)cells[i * 2];
  // buf needs len + 1 bytes, with len taken after the clamp.
  buf[len > 0 ? len : 0] = 0;
  return buf;
}

void putcharattr(int ch, int attr, int count) { vidwritecharattr(ch, attr, count); }
