// The two panes of the main screen: one engine moves a pane's cursor (the
// two arrow markers), scrolls the pane a line at a time and repaints its
// visible lines through the pane's line painter.
#include "pane.h"

#include "config/settings.h"
#include "console/video.h"
#include "state.h"

paneinfo filepane;              // the file pane (right)
paneinfo treepane;              // the tree pane (left)
painter treepainter = nullptr;  // the tree pane's painter; null until the tree is built
void (*paneheader)();           // shows the figures of the entry under the file cursor
static unsigned panechanges;    // entries a painter dropped so far (panechanged)

// The file pane's figures after its cursor or window moved.
static void header() {
  if (paneheader) paneheader();
}

// Blanks one marker column over the pane rows.
void paneblankcolumn(int col) { scrollbox(0, 0, PANETOP, PANEBOTTOM, col, col, settings.normal); }

// Draws the pane's two markers on its cursor row.
void panedrawmarkers(const paneinfo *pane) {
  int row = PANETOP + pane->cursor;
  winputs(mainwindow, row, pane->left, "\x10", settings.normal | 0x08);
  winputs(mainwindow, row, pane->right, "\x11", settings.normal | 0x08);
}

// Scrolls the text columns of the pane by one line, up or down.
static void scrollpane(const paneinfo *pane, int down) {
  scrollbox(down, 1, PANETOP, PANEBOTTOM, pane->left + 1, pane->right - 1, settings.normal);
}

// Moves the cursor to a pane row, clamped to the entries; redraws the
// markers when they move, and the file size field for the file pane.
// Called by the pane engine, the mouse handling and the list loaders.
void panemoveto(paneinfo *pane, int row) {
  if (row > pane->last) row = pane->last;
  if (row < 0) row = 0;
  if (row == pane->marker) return;
  paneblankcolumn(pane->left);
  paneblankcolumn(pane->right);
  pane->cursor = (int8_t)row;
  pane->marker = (uint8_t)row;
  panedrawmarkers(pane);
  if (filepaneactive) header();
}

void panechanged() { panechanges++; }

unsigned panechangecount() { return panechanges; }

// Draws the markers of the active pane anew where its cursor now is.
static void panemarkers(paneinfo *pane) {
  if (pane == &filepane ? !filepaneactive : !treepaneactive) return;
  pane->marker = 0xFF;
  panemoveto(pane, pane->cursor);
}

// After a painter dropped entries (panechanged since changes): the whole
// pane as it now is.
void panesettle(paneinfo *pane, painter paint, unsigned changes) {
  if (changes == panechanges) return;
  paneredraw(pane, paint);
  panemarkers(pane);
}

// Moves one line down, scrolling when the cursor is on the last pane row.
// Called by the main loop (Down) and the mouse handling.
void panedown(paneinfo *pane, painter paint) {
  if (pane->cursor < PANEROWS - 1 && pane->cursor < pane->last) {
    panemoveto(pane, pane->cursor + 1);
  } else if (pane->bottom < pane->last) {
    unsigned changes = panechanges;
    pane->top++;  // the indexes are whole before the painter runs
    pane->bottom++;
    scrollpane(pane, 0);
    paint(pane->bottom, PANEBOTTOM);
    panesettle(pane, paint, changes);
    header();
  }
}

// Moves one line up, scrolling when the cursor is on pane row 0.
// Called by the main loop (Up) and the mouse handling.
void paneup(paneinfo *pane, painter paint) {
  if (pane->cursor > 0) {
    panemoveto(pane, pane->cursor - 1);
  } else if (pane->top > 0) {
    unsigned changes = panechanges;
    pane->top--;  // the indexes are whole before the painter runs
    pane->bottom--;
    scrollpane(pane, 1);
    paint(pane->top, PANETOP);
    panesettle(pane, paint, changes);
    header();
  }
}

// Moves a page down; on the last page, to the last entry.
// Called by the main loop (PgDn).
void panepagedown(paneinfo *pane, painter paint) {
  if (pane->bottom < pane->last) {
    if (pane->bottom + PANEROWS < pane->last) {
      pane->bottom += PANEROWS;
    } else {
      pane->bottom = pane->last;
      panemoveto(pane, PANEROWS - 1);
    }
    pane->top = pane->bottom - (PANEROWS - 1);
    paneredraw(pane, paint);
    header();
  } else {
    panemoveto(pane, pane->bottom - pane->top);
  }
}

// Moves a page up; within the first page, to the first entry.
// Called by the main loop (PgUp).
void panepageup(paneinfo *pane, painter paint) {
  if (pane->top == 0) {
    panemoveto(pane, 0);
    return;
  }
  if (pane->top <= PANEROWS) {
    pane->top = 0;
    panemoveto(pane, 0);
  } else {
    pane->top -= PANEROWS;
  }
  pane->bottom = pane->top + PANEROWS - 1;
  paneredraw(pane, paint);
  header();
}

// Moves to the top line of the page, or from there to the first entry.
// Called by the main loop (Home).
void panehome(paneinfo *pane, painter paint) {
  if (pane->cursor == 0 && pane->top != 0) {
    pane->top = 0;
    pane->bottom = PANEROWS - 1;
    paneredraw(pane, paint);
    header();  // another entry is under the cursor, which stays on its row
  }
  panemoveto(pane, 0);
}

// Moves to the bottom line of the page, or from there to the last entry.
// Called by the main loop (End).
void paneend(paneinfo *pane, painter paint) {
  if (pane->cursor < PANEROWS - 1) {
    panemoveto(pane, pane->last < PANEROWS - 1 ? pane->last : PANEROWS - 1);
  } else if (pane->bottom < pane->last) {
    pane->bottom = pane->last;
    pane->top = pane->last - (PANEROWS - 1);
    paneredraw(pane, paint);
    header();  // another entry is under the cursor, which stays on its row
    panemoveto(pane, PANEROWS - 1);
  }
}

// Paints the visible entries from the top index on and blanks the text
// columns below the last entry; when the painter dropped entries meanwhile,
// paints again from the top the list now gives, and moves the markers to
// the cursor's row. Called by the engine, the refresh and the list loaders.
void paneredraw(paneinfo *pane, painter paint) {
  unsigned changes = panechanges, before;
  do {
    before = panechanges;
    int index = pane->top;
    for (int row = PANETOP; row <= PANEBOTTOM && index <= pane->last; row++, index++)
      paint(index, row);
  } while (before != panechanges);
  if (changes != panechanges) panemarkers(pane);
  if (pane->last < PANEROWS - 1)
    scrollbox(0, 0, PANETOP + pane->last + 1, PANEBOTTOM, pane->left + 1, pane->right - 1,
              settings.normal);
}

void panereset() {
  filepane = {0, 0xFF, 35, 78, 0, 0, 0};
  treepane = {0, 0xFF, 1, 33, 0, 0, 0};
  treepainter = nullptr;
}
