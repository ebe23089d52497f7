// Unicode text over screen cells, a video service of this PC's own: the
// program writes a host text (a file name, a path) into a field of cells,
// screen memory gets the code page 437 stand-ins, and beside each cell the
// machine keeps the character it stands for. A front end that can show
// Unicode draws that character instead of the stand-in.
//
// A cell's text lasts until the cell is written again in any other way
// (a character, a string, a scroll, a mode set): every writer of screen
// memory drops it. A character two columns wide takes two cells: the left
// one holds it, the right one is its continuation; writing either half
// drops both.
#pragma once

#include "screen.h"

#include <cstdint>

constexpr int CELLTEXTMAX = 12;  // bytes of one cell's text: a character and its marks

enum { CELLPLAIN, CELLTEXT, CELLWIDE, CELLRIGHT };

struct celltext {
  uint16_t word;               // (attribute << 8 | character) the cell was written with
  uint8_t kind;                // CELLPLAIN: none; CELLTEXT: one cell; CELLWIDE / CELLRIGHT:
                               // the left and right halves of a two-column character
  char text[CELLTEXTMAX + 1];  // the character in UTF-8, its combining marks after it
};

extern celltext celltexts[SCREENROWS * SCREENCOLS];  // one for each cell of the screen

// How a text too long for its field is cut: its end, its front or its
// middle gives way to the marker (an ellipsis; the stand-in 0xAF).
enum { CUTEND, CUTFRONT, CUTMIDDLE };
constexpr uint8_t CUTMARK = 0xAF;  // the marker's code page 437 stand-in

// Writes UTF-8 text into at most width cells from (row, col) in attr, cut
// with the marker when it needs more. Each character takes the columns a
// terminal gives it (two for East Asian wide ones, none for combining
// marks, which stay with the character before them); a two-column
// character that would cross the end of the room is left out and the
// marker takes its place. Control characters and bytes that are no valid
// UTF-8 show as '?'. Returns the cells written; the rest of the field is
// left as it was.
int vidwritetext(int row, int col, int width, int attr, const char *utf8, int cut);

// The columns a UTF-8 text takes whole.
int vidtextwidth(const char *utf8);

// The columns a Unicode character takes: 1, 2 for East Asian wide and
// emoji characters, 0 for combining marks, -1 for control characters.
int unicodewidth(uint32_t cp);

// Drops the text of n cells from cell at (row * SCREENCOLS + col), and of
// the other halves of the two-column characters among them. Called by
// every writer of screen memory.
void celltextdrop(int at, int n);

// The text of cell at of a screen image (cells: screen memory or a copy
// of it; texts: celltexts), when it still stands there: the cell holds
// what it was written with, and both halves of a two-column character do.
// Else null.
const celltext *celltextlive(const celltext *texts, const uint8_t *cells, int at);

// Copies the texts of a rectangle of cells out, and back in: a box that
// keeps the cells it covers keeps their texts with them. Put back, a text
// stands again only where its cell holds what it was written with (the
// cells put back first), both halves of a wide character included.
void celltextget(celltext *out, int row, int col, int rows, int cols);
void celltextput(const celltext *in, int row, int col, int rows, int cols);

void celltextreset();
