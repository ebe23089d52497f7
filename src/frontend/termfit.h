// Fitting the 80 x 25 screen into a terminal of another size: where it
// stands, which row a terminal of 24 rows leaves out, which screen cell a
// terminal cell shows, and the notice for a terminal too small, wrapped
// to its width. Pure routines; terminal.cpp applies them.
#pragma once

#include "termdraw.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int TERMMINROWS = SCREENROWS - 1;  // the smallest terminal the screen fits
constexpr int TERMMINCOLS = SCREENCOLS;

// The row a terminal one row short leaves out of cells (screen memory
// layout): row 4, else row 2, else the lowest other row that holds nothing
// but box-drawing characters (0xB3 to 0xDA) and blanks, else row 24. A
// frame line carries no information. cursorrow: the row of the visible
// hardware cursor, which never qualifies (-1: none).
int termhiderow(const uint8_t *cells, int cursorrow);

// Where the screen stands on a terminal of rows x cols (at least
// TERMMINROWS x TERMMINCOLS): centred, with a row left out when there is
// one too few.
termview termplace(int rows, int cols, const uint8_t *cells, int cursorrow);

// Gives the screen a new place on the terminal: what is shown is forgotten
// when another row is left out (every row is drawn anew) and when the
// screen moved, which returns true: the terminal is to be cleared first.
bool termmove(termshown *shown, const termview &now);

// The screen cell that terminal cell (tcol, trow) shows: true when it
// shows one; beside the screen, false with the nearest cell.
bool termtoscreen(const termview &view, int tcol, int trow, int *col, int *row);

// Text broken into lines of at most width columns at blanks; a word longer
// than a line is cut.
std::vector<std::string> termwrap(const std::string &text, int width);
