// The file pane: its line painter, the figures of the header (the list's,
// the entry's under the cursor, the disk's), switching the active pane,
// and the whole screen drawn anew (F7).
#include "filepane.h"

#include "filelist.h"
#include "hostline.h"
#include "tag.h"

#include "config/settings.h"
#include "console/video.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"

#include <cstdio>
#include <cstring>

static int64_t disktotal;  // bytes of the current disk, as last asked
static int64_t diskfree;   // free bytes of the current disk, as last asked
static int64_t diskused;   // disktotal - diskfree
static int hostview;       // 1: the pane shows host names in place of the DOS names (key O)

constexpr int HOSTNAMEWIDTH = 13;  // the name and extension columns and the blank after them
constexpr int HOSTTEXT = 256;      // room for a host name as DOS gives it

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
  // The host name view: the entry's host name over the name columns, cut
  // with a marker when long; "." and ".." and an entry DOS no longer
  // lists keep their line.
  char host[HOSTTEXT];
  bool byhost = hostview && f->name[0] != '.' && hostnameof(f->name, host, sizeof host) == 0;
  if (byhost) memset(line, ' ', HOSTNAMEWIDTH);
  winputs(mainwindow, row, 36, line, attr);
  if (byhost) winputhost(mainwindow, row, 36, HOSTNAMEWIDTH, host, attr, HOSTCUTEND);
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

// Switches the file pane between DOS names and host names (key O) and
// paints it again; the list, its order and the cursor stay as they are.
// The view lasts for the session.
void togglehostview() {
  hostview = !hostview;
  if (filelist.count > 0) paneredraw(&filepane, paintfile);
}

// Makes the tree pane active: its markers and the double line of row 4.
// From now on a scan under way leaves the pane's cursor where it is.
// Called by the main loop (Left) and the mouse handling.
void activatetree() {
  treeheld = 1;
  treepaneactive = 1;
  filepaneactive = 0;
  paneblankcolumn(filepane.left);
  paneblankcolumn(filepane.right);
  panedrawmarkers(&treepane);
  drawdivider();
}

// Makes the file pane active: its markers, the double line of row 4 and
// the file size field. Called by the main loop, the mouse handling and
// changedir.
void activatefiles() {
  filepaneactive = 1;
  treepaneactive = 0;
  paneblankcolumn(treepane.left);
  paneblankcolumn(treepane.right);
  panedrawmarkers(&filepane);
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
  unsigned changes = panechangecount();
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

void filepanereset() {
  disktotal = diskfree = diskused = 0;
  hostview = 0;
  paneheader = [] { showheader(0); };
}
