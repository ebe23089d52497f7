// Text windows over screen memory: opening one saves the cells it covers
// and the cursor, closing it puts both back. Windows close in the reverse
// order of opening.
#pragma once

#include "pc/celltext.h"

#include <cstdint>

constexpr int WNPAGEBORDERLESS = 1000;  // page code: borderless window on page 0
constexpr int WNPAGEBORDERED = 0;       // page code: bordered window on page 0

struct window {
  int row, col;        // top-left corner on the screen (the border's, when bordered)
  int width, height;   // interior size
  int border;          // 1: a double-line frame surrounds the interior
  int attr, battr;     // interior and border attributes
  int currow, curcol;  // cursor position when opened; restored by wn_close
  uint8_t *saved;      // covered cells, row after row
  celltext *texts;     // ... and their host texts
  window *below;       // the window opened before this one
};
using WindowHandle = window *;

// Opens a window and returns its handle; the handle is never null.
WindowHandle wn_open(int page, int row, int col, int width, int height, int attr, int battr);

// Puts back the covered cells, moves the cursor to the position saved at
// open and releases the window. Only the newest window may be closed.
void wn_close(WindowHandle w);

// Sets the attributes of an open window.
void wn_color(WindowHandle w, int attr, int battr);

// Closes every open window, newest first; used when a program run ends.
void wn_closeall();
