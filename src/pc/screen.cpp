// Screen memory, the BIOS data area and interrupt 10h of the virtual PC.
#include "screen.h"

#include "celltext.h"
#include "frontend.h"

#include <algorithm>
#include <cstring>

uint8_t vram[SCREENBYTES];  // text screen: (character, attribute) per cell, row after row
uint8_t bda[256];           // BIOS data area at segment 0x40
unsigned long portreads;    // reads of the retrace status port so far
unsigned long screengen;    // changes to screen memory or cursor so far

static uint8_t statusport;  // last value of the colour status port
int intsoff;                // 1 while interrupts are disabled

uint8_t *screenseg(unsigned) { return vram; }

void screentouched(int at, int n) {
  celltextdrop(at, n);
  screengen++;
}

uint8_t peekb(unsigned seg, unsigned off) {
  if (seg == SEGBIOS) return bda[off & 0xFF];
  if (seg == SEGCOLOUR || seg == SEGMONO) return off < SCREENBYTES ? vram[off] : 0xFF;
  return 0xFF;
}

void pokeb(unsigned seg, unsigned off, uint8_t value) {
  if (seg == SEGBIOS) {
    bda[off & 0xFF] = value;
  } else if ((seg == SEGCOLOUR || seg == SEGMONO) && off < SCREENBYTES) {
    vram[off] = value;
    celltextdrop((int)off / 2, 1);
  }
  screengen++;
}

uint8_t inportb(unsigned port) {
  if (port != PORTSTATUS) return 0xFF;
  portreads++;
  statusport ^= 1;
  return statusport;
}

void disable() { intsoff = 1; }
void enable() { intsoff = 0; }

static void clearcells(int top, int left, int bottom, int right, int attr) {
  for (int r = top; r <= bottom; r++) {
    celltextdrop(r * SCREENCOLS + left, right - left + 1);
    for (int c = left; c <= right; c++) {
      vram[(r * SCREENCOLS + c) * 2] = ' ';
      vram[(r * SCREENCOLS + c) * 2 + 1] = (uint8_t)attr;
    }
  }
}

void vidsetmode(int mode) {
  bda[BDAVIDEOMODE] = (uint8_t)(mode & 0x7F);
  bool mono = (mode & 0x7F) == 7;
  bda[BDACURSORSTART] = mono ? 0x0B : 0x06;
  bda[BDACURSOREND] = mono ? 0x0C : 0x07;
  bda[BDACURSORPOS] = bda[BDACURSORPOS + 1] = 0;
  if (!(mode & 0x80)) clearcells(0, 0, SCREENROWS - 1, SCREENCOLS - 1, 0x07);
  screengen++;
}

void vidsetcursortype(int start, int end) {
  bda[BDACURSORSTART] = (uint8_t)start;
  bda[BDACURSOREND] = (uint8_t)end;
  screengen++;
}

void vidsetcursorpos(int page, int row, int col) {
  if (page != 0) return;  // only page 0 is shown
  row = std::clamp(row, 0, SCREENROWS - 1);
  col = std::clamp(col, 0, SCREENCOLS - 1);
  bda[BDACURSORPOS] = (uint8_t)col;
  bda[BDACURSORPOS + 1] = (uint8_t)row;
  screengen++;
}

void vidgetcursorpos(int, int *row, int *col) {
  *col = bda[BDACURSORPOS];
  *row = bda[BDACURSORPOS + 1];
}

void vidscroll(int down, int lines, int attr, int top, int left, int bottom, int right) {
  top = std::clamp(top, 0, SCREENROWS - 1);
  bottom = std::clamp(bottom, 0, SCREENROWS - 1);
  left = std::clamp(left, 0, SCREENCOLS - 1);
  right = std::clamp(right, 0, SCREENCOLS - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) {
    clearcells(top, left, bottom, right, attr);
  } else {
    size_t span = (right - left + 1) * 2;
    for (int r = top; r <= bottom; r++) celltextdrop(r * SCREENCOLS + left, right - left + 1);
    for (int i = 0; i < height - lines; i++) {
      int to = down ? bottom - i : top + i;
      int from = down ? to - lines : to + lines;
      memmove(&vram[(to * SCREENCOLS + left) * 2], &vram[(from * SCREENCOLS + left) * 2], span);
    }
    if (down)
      clearcells(top, left, top + lines - 1, right, attr);
    else
      clearcells(bottom - lines + 1, left, bottom, right, attr);
  }
  screengen++;
}

void vidwritecharattr(int ch, int attr, int count) {
  int col = std::min<int>(bda[BDACURSORPOS], SCREENCOLS - 1);
  int row = std::min<int>(bda[BDACURSORPOS + 1], SCREENROWS - 1);
  int at = row * SCREENCOLS + col;
  celltextdrop(at, count);
  for (int i = 0; i < count && at + i < SCREENROWS * SCREENCOLS; i++) {
    vram[(at + i) * 2] = (uint8_t)ch;
    vram[(at + i) * 2 + 1] = (uint8_t)attr;
  }
  screengen++;
}

// Teletype output: writes the character at the cursor in the cell's present
// attribute and advances, scrolling the whole screen up at the bottom. Bell,
// backspace, carriage return and line feed act as controls.
void vidteletype(int ch) {
  int col = std::min<int>(bda[BDACURSORPOS], SCREENCOLS - 1);
  int row = std::min<int>(bda[BDACURSORPOS + 1], SCREENROWS - 1);
  switch (ch) {
  case 7: febeep(); return;
  case 8: col = std::max(col - 1, 0); break;
  case 13: col = 0; break;
  case 10: row++; break;
  default:
    vram[(row * SCREENCOLS + col) * 2] = (uint8_t)ch;
    celltextdrop(row * SCREENCOLS + col, 1);
    if (++col == SCREENCOLS) col = 0, row++;
  }
  if (row == SCREENROWS) {
    int attr = vram[((SCREENROWS - 1) * SCREENCOLS + col) * 2 + 1];
    vidscroll(0, 1, attr ? attr : 0x07, 0, 0, SCREENROWS - 1, SCREENCOLS - 1);
    row = SCREENROWS - 1;
  }
  vidsetcursorpos(0, row, col);
}

int vidgetmode() { return bda[BDAVIDEOMODE]; }

void screenreset(bool mono) {
  memset(bda, 0, sizeof bda);
  celltextreset();
  portreads = 0;
  statusport = 0;
  intsoff = 0;
  vidsetmode(mono ? 7 : 3);
}
