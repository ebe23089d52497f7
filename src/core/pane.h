// The two panes of the main screen and the engine that moves their cursors,
// scrolls them and repaints them through a line painter per pane; the
// header figures, the active pane, the refresh of the screen, and the
// change of directory.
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

void paintfile(int index, int row);
void repaintfile(int index);
void activatetree();
void activatefiles();
void showheader(int counts);
void showdisk(int recalc);

// Takes bytes off the disk's free figure and adds them to its used figure
// (negative bytes give them back), as copies and deletions change the disk
// without a new question to DOS. Shown at the next showdisk.
void diskspend(int64_t bytes);
void refreshscreen();
int changedir(const char *path);

// Puts both panes back to their state before start-up.
void panereset();
