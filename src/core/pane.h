// The two panes of the main screen and the engine that moves their cursors,
// scrolls them and repaints them through a line painter per pane.
#pragma once

#include <cstdint>

constexpr int PANETOP = 5;      // screen row of pane row 0
constexpr int PANEBOTTOM = 23;  // screen row of pane row 18
constexpr int PANEROWS = 19;    // rows of a pane (a page)

struct paneinfo {
  int8_t cursor;   // cursor row within the pane, 0-18 (screen row 5 + cursor)
  uint8_t marker;  // row the markers were drawn on; 0xFF forces a redraw
  uint8_t left;    // left marker column: 35 file pane, 1 tree pane
  uint8_t right;   // right marker column: 78 file pane, 33 tree pane
  int32_t top;     // index of the entry on pane row 0
  int32_t bottom;  // index of the entry on the last used pane row
  int32_t last;    // index of the last entry (count - 1; 0 when empty)
};

extern paneinfo filepane;  // the file pane (right)
extern paneinfo treepane;  // the tree pane (left)

// A line painter paints the entry with that index on a screen row.
using painter = void (*)(int index, int row);

extern painter treepainter;  // the tree pane's painter; null until the tree is built

// Shows the figures of the entry under the file cursor after the file
// pane's cursor or window moved (the file list's showheader, set at
// start-up); null for none.
extern void (*paneheader)();

void panemoveto(paneinfo *pane, int row);
void panedown(paneinfo *pane, painter paint);
void paneup(paneinfo *pane, painter paint);
void panepagedown(paneinfo *pane, painter paint);
void panepageup(paneinfo *pane, painter paint);
void panehome(paneinfo *pane, painter paint);
void paneend(paneinfo *pane, painter paint);
void paneredraw(paneinfo *pane, painter paint);

// Tells the pane engine that a painter found its entry gone and the list
// dropped it: the pane's indexes changed while it was being drawn, so the
// operation under way draws the pane again as it now is, with its markers.
// Called by the file list (an entry whose file vanished before it was read
// whole).
void panechanged();

// How many entries painters have dropped so far; panesettle draws a pane
// again when that count moved on since changes, which a caller took
// before it painted.
unsigned panechangecount();
void panesettle(paneinfo *pane, painter paint, unsigned changes);

// Blanks a marker column over the pane rows; draws a pane's two markers on
// its cursor row. For switching the active pane.
void paneblankcolumn(int col);
void panedrawmarkers(const paneinfo *pane);

// Puts both panes back to their state before start-up.
void panereset();
