// The two panes of the main screen: one engine moves a pane's cursor (the
// two arrow markers), scrolls the pane a line at a time and repaints its
// visible lines through the pane's line painter. Also the file-list lines,
// the header figures, switching the active pane, the F7 refresh and the
// change of directory.
#include "pane.h"

#include "files/tag.h"
#include "tree/dirtree.h"

#include "config/settings.h"
#include "console/video.h"
#include "files/filelist.h"
#include "frame.h"
#include "hostline.h"
#include "dos/dosfile.h"
#include "state.h"

#include <cstdio>
#include <cstring>

paneinfo filepane;              // the file pane (right)
paneinfo treepane;              // the tree pane (left)
painter treepainter = nullptr;  // the tree pane's painter; null until the tree is built
static int64_t disktotal;       // bytes of the current disk, as last asked
static int64_t diskfree;        // free bytes of the current disk, as last asked
static int64_t diskused;        // disktotal - diskfree
static unsigned panechanges;    // entries a painter dropped so far (panechanged)

// Blanks one marker column over the pane rows.
static void blankcolumn(int col) {
  scrollbox(0, 0, PANETOP, PANEBOTTOM, col, col, settings.normal);
}

// Draws the pane's two markers on its cursor row.
static void drawmarkers(const paneinfo *pane) {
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
  blankcolumn(pane->left);
  blankcolumn(pane->right);
  pane->cursor = (int8_t)row;
  pane->marker = (uint8_t)row;
  drawmarkers(pane);
  if (filepaneactive) showheader(0);
}

void panechanged() { panechanges++; }

// Draws the markers of the active pane anew where its cursor now is.
static void panemarkers(paneinfo *pane) {
  if (pane == &filepane ? !filepaneactive : !treepaneactive) return;
  pane->marker = 0xFF;
  panemoveto(pane, pane->cursor);
}

// After a painter dropped entries (panechanged since changes): the whole
// pane as it now is.
static void panesettle(paneinfo *pane, painter paint, unsigned changes) {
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
    showheader(0);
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
    showheader(0);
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
    showheader(0);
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
  showheader(0);
}

// Moves to the top line of the page, or from there to the first entry.
// Called by the main loop (Home).
void panehome(paneinfo *pane, painter paint) {
  if (pane->cursor == 0 && pane->top != 0) {
    pane->top = 0;
    pane->bottom = PANEROWS - 1;
    paneredraw(pane, paint);
    showheader(0);  // another entry is under the cursor, which stays on its row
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
    showheader(0);  // another entry is under the cursor, which stays on its row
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

// Paints one file-list line on a screen row: reverse when tagged, the
// letters of set attribute bits and the <dir> / <vol> marks in bright.
// The file pane's line painter.
void paintfile(int index, int row) {
  static const struct {
    int bit, col;
    const char *letter;
  } letters[] = {{0x20, 57, "a"}, {0x02, 58, "h"}, {0x01, 59, "r"}, {0x04, 60, "s"}};
  if (fillentry(index) != 0) return;  // gone and dropped: the engine paints the pane again
  const fileinfo *f = filelist.entry[index];
  char line[ENTRYLINE + 1];
  fmtentry(f, line);
  int attr = f->tagged ? settings.reverse : settings.normal;
  winputs(mainwindow, row, 36, line, attr);
  for (const auto &l : letters)
    if (f->attr & l.bit) winputs(mainwindow, row, l.col, l.letter, attr | 0x08);
  if (f->attr & 0x10)
    winputs(mainwindow, row, 50, "<dir>", attr | 0x08);
  else if (f->attr & 0x08)
    winputs(mainwindow, row, 50, "<vol>", attr | 0x08);
}

// Repaints a file-list line when it is in view. Called after an entry changed.
void repaintfile(int index) {
  if (index >= filepane.top && index <= filepane.bottom)
    paintfile(index, index - filepane.top + PANETOP);
}

// Makes the tree pane active: its markers and the double line of row 4.
// From now on a scan under way leaves the pane's cursor where it is.
// Called by the main loop (Left) and the mouse handling.
void activatetree() {
  treeheld = 1;
  treepaneactive = 1;
  filepaneactive = 0;
  blankcolumn(filepane.left);
  blankcolumn(filepane.right);
  drawmarkers(&treepane);
  drawdivider();
}

// Makes the file pane active: its markers, the double line of row 4 and
// the file size field. Called by the main loop, the mouse handling and
// changedir.
void activatefiles() {
  filepaneactive = 1;
  treepaneactive = 0;
  blankcolumn(treepane.left);
  blankcolumn(treepane.right);
  drawmarkers(&filepane);
  drawdivider();
  showheader(0);
}

// Writes the size of the file under the file cursor and its host name
// where it has an alias and, with counts (the list is new), the number of
// files and the bytes of the directory.
void showheader(int counts) {
  char text[16];
  if (counts) {
    showfilecount(filelist.count);
    fmtfigure(text, 8, filelist.totalbytes);  // known once every entry is read
    winputs(mainwindow, 2, 70, filesread() ? text : "        ", settings.normal);
  }
  int64_t size = 0;
  unsigned changes = panechanges;
  while (filelist.count > 0 && fillentry(filepane.top + filepane.cursor) != 0) {
  }
  if (filelist.count > 0) size = filelist.entry[filepane.top + filepane.cursor]->size;
  panesettle(&filepane, paintfile, changes);
  fmtfigure(text, 7, size);
  winputs(mainwindow, 3, 71, text, settings.normal);
  showhostname(counts);
}

// Asks DOS for the figures of the current disk; a failure keeps the old ones.
static void diskfigures() {
  unsigned spc, freeclusters, bps, totalclusters;
  if (dosfreespace(0, &spc, &freeclusters, &bps, &totalclusters) != 0) return;
  int64_t cluster = (int64_t)spc * bps;
  disktotal = totalclusters * cluster;
  diskfree = freeclusters * cluster;
  diskused = disktotal - diskfree;
}

// Writes the disk total, free and used figures, asking DOS for them first
// when recalc is set. The figures are kept in 64 bits: DOS's three 16-bit
// fields multiplied give disks far beyond 2 GB. Called at start-up, after changes on the disk and
// by the refresh.
void showdisk(int recalc) {
  // A directory of the tree showing nothing but "." and ".." forces the
  // recalculation: something may just have been deleted.
  bool root = !strcmp(curpath, "\\");
  if (curnode != NOCURNODE && filelist.count == (root ? 0 : 2)) recalc = 1;
  if (recalc) {
    winputs(mainwindow, 2, 9, "Calculating", settings.normal | 0x08);
    winputs(mainwindow, 3, 9, "           ", settings.normal);
    diskfigures();
  }
  const int64_t figures[] = {disktotal, diskfree, diskused};
  char text[24];
  for (int i = 0; i < 3; i++) {
    fmtfigure(text, 8, figures[i]);
    strcat(text, "   ");
    winputs(mainwindow, 1 + i, 9, text, settings.normal);
  }
}

void diskspend(int64_t bytes) {
  diskfree -= bytes;
  diskused += bytes;
}

// Repaints the whole main screen (F7).
void refreshscreen() {
  drawframe();
  showpath(0, 79);
  showhostdir();
  showdisk(0);
  showheader(1);
  if (treepainter) paneredraw(&treepane, treepainter);
  if (filelist.count > 0) paneredraw(&filepane, paintfile);
  if (filepaneactive)
    activatefiles();
  else
    activatetree();
  showlocks();
  showtagged();
  if (tagmode == 2 || tagmode == 1)
    winputs(mainwindow, 3, 32, "TAG ACTIVE", settings.normal | 0x08);
}

// Changes the DOS current directory to path (without drive) and shows it;
// returns 0, or 1 when DOS refuses (nothing else changes then). Called by
// the tree and file commands that enter a directory.
int changedir(const char *path) {
  if (strlen(path) >= PATHMAX || doschdir(path) != 0) return 1;
  memmove(curpath, path, strlen(path) + 1);
  markcurdir(0);
  if (treepaneactive && pointerhidden) activatefiles();
  loadfiles();
  return 0;
}

// Puts both panes back to their state before start-up.
void panereset() {
  filepane = {0, 0xFF, 35, 78, 0, 0, 0};
  treepane = {0, 0xFF, 1, 33, 0, 0, 0};
  treepainter = nullptr;
  disktotal = diskfree = diskused = 0;
  hostlinereset();
}
