// Turning screen cells into terminal output: CP437 glyphs, PC attributes as
// SGR colours, and the difference between what the terminal shows and what
// screen memory holds. Pure routines; terminal.cpp does the writing.
#pragma once

#include "pc/celltext.h"
#include "pc/screen.h"

#include <cstdint>
#include <string>

struct termcaps {
  bool utf8;             // the locale is UTF-8: glyphs as Unicode, else DEC line drawing and ASCII
  int colours;           // 0 none, 16 the ANSI colours, 256 truecolour with the VGA palette
  bool boldbright;       // bright foreground as bold (the Linux console) instead of 90-97
  bool margins = false;  // left and right margins (DECLRMM, DECSLRM): some columns scroll alone
};

// Where the screen stands on the terminal: the terminal cell of screen
// cell (0, 0) and, on a terminal one row short, the screen row left out.
struct termview {
  int top, left;
  bool hiding;  // a row is left out: the ones below it move up by one
  int hidden;   // that row
};

// The terminal row that shows screen row row (not the hidden one).
int termrowof(const termview &view, int row);

// What the terminal is known to show: cells as (attribute << 8 | character),
// TERMUNKNOWN where it is not known; the terminal's cursor and current SGR.
// Everything is counted in screen cells; view says where they stand.
constexpr uint32_t TERMUNKNOWN = 0xFFFFFFFF;
struct termshown {
  uint32_t cells[SCREENROWS][SCREENCOLS];
  char texts[SCREENROWS][SCREENCOLS][CELLTEXTMAX + 1];  // Unicode text drawn for a cell, "" none
  int row, col;   // terminal cursor as a screen cell, -1 when unknown
  int attr;       // attribute the terminal draws with now, -1 when unknown
  bool mono;      // cells were drawn under the monochrome rules
  termview view;  // where the cells are drawn; terminvalidate keeps it
};

// Forgets what the terminal shows, so that the next draw repaints everything.
void terminvalidate(termshown *shown);

// Appends the SGR sequence that draws in the PC attribute attr.
// mono: the monochrome adapter's rules (underline, invisible, reverse).
void termsgr(std::string &out, int attr, bool mono, const termcaps &caps);

// Appends the bytes that show CP437 character ch.
void termglyph(std::string &out, uint8_t ch, const termcaps &caps);

// Appends the bytes that bring the terminal from *shown to cells (80 x 25
// (character, attribute) pairs, the screen memory layout), placed as
// shown->view says, sending only the cells that differ. Updates *shown.
// texts: the Unicode texts of the cells (celltexts), drawn in place of
// their stand-ins on a terminal that shows Unicode; null for none.
void termdrawcells(std::string &out, termshown *shown, const uint8_t *cells, bool mono,
                   const termcaps &caps, const celltext *texts = nullptr);
