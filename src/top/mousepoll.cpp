// The mouse handler of the main screen.
#include "mousepoll.h"

#include "core/pane.h"
#include "core/state.h"

#include "console/mouse.h"
#include "external/execute.h"
#include "files/filelist.h"
#include "files/tag.h"
#include "ops/dates.h"
#include "tree/dirtree.h"
#include "tree/newpath.h"
#include "files/filepane.h"
#include "tree/enterdir.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int LEFT = 1, RIGHT = 2, BOTH = 3;
constexpr int SEPARATOR = 34;  // the column between the panes
constexpr int TOPROW = PANETOP - 1, FIRSTROW = PANETOP, LASTROW = PANEBOTTOM,
              BOTTOMROW = PANEBOTTOM + 1;

struct mousestatus {
  int buttons, row, col;
};
mousestatus previous;  // the state at the end of the last pass

// Runs a command with the pointer hidden meanwhile.
template <typename F> void hidden(F command) {
  mousehide();
  command();
  mouseshow();
}

// The pane's cursor row for a screen row, as the area's activation puts it:
// within the entries, row 24 on the last pane row, row 4 on the first.
int rowfor(const paneinfo &pane, int row) {
  return std::clamp(std::min(row - FIRSTROW, (int)pane.last), 0, PANEROWS - 1);
}

// Rows 4 and 24 of a pane: up or down a line, a page, or to the end.
void edgerow(paneinfo *pane, painter paint, int row, int buttons) {
  if (row == TOPROW) {
    if (buttons == LEFT) paneup(pane, paint);
    if (buttons == RIGHT) panepageup(pane, paint);
    if (buttons == BOTH) {
      pane->cursor = 0;
      panehome(pane, paint);
    }
  } else if (row == BOTTOMROW) {
    if (buttons != LEFT && pane == &treepane) treecomplete();  // a page down or the end
    if (buttons == LEFT) panedown(pane, paint);
    if (buttons == RIGHT) panepagedown(pane, paint);
    if (buttons == BOTH) {
      panemoveto(pane, std::min(PANEROWS - 1, (int)pane->last));
      paneend(pane, paint);
    }
  }
}

// The path header of row 0: the half width of "[ C:\PATH\MASK ]" around
// column 39.
bool onpathheader(int col) {
  int w = ((int)strlen(curmask) + (int)strlen(curpath) + 4 + (curpath[1] == 0 ? 1 : 0)) / 2;
  return col >= 39 - w && col <= 39 + w;
}

void treearea(const mousestatus &m) {
  if (filepaneactive) {
    hidden([&] {
      treepane.cursor = (int8_t)rowfor(treepane, m.row);
      activatetree();
    });
  }
  if (m.row == TOPROW || m.row == BOTTOMROW) {
    edgerow(&treepane, treepainter, m.row, m.buttons);
    return;
  }
  if (m.col < 2 || m.col > 32) return;
  panemoveto(&treepane, m.row - FIRSTROW);
  const dirinfo *node = dirtree[treepane.top + treepane.cursor];
  if (m.buttons == BOTH) {
    hidden([&] {
      changedir(node->path);
      mousewaitrelease();
    });
  } else if ((m.buttons == LEFT || m.buttons == RIGHT) && strcmp(node->path, curpath) == 0) {
    hidden([&] {
      tagall(m.buttons == LEFT);
      mousewaitrelease();
    });
  }
}

void filearea(const mousestatus &m) {
  if (treepaneactive) {
    hidden([&] {
      filepane.cursor = (int8_t)rowfor(filepane, m.row);
      activatefiles();
    });
  }
  if (m.row < FIRSTROW || m.row > LASTROW || m.col < 36 || m.col > 77) {
    edgerow(&filepane, paintfile, m.row, m.buttons);
    return;
  }
  panemoveto(&filepane, m.row - FIRSTROW);
  if (filelist.count == 0) return;
  int current = filepane.top + filepane.cursor;
  bool one = m.buttons == LEFT || m.buttons == RIGHT;
  if (one && m.col >= 63 && m.col <= 70) hidden(newdate);
  if (one && m.col >= 73 && m.col <= 77) hidden(newtime);
  if (m.buttons == LEFT && m.col < 57) hidden([&] { tagfile(current); });
  if (m.buttons == RIGHT && m.col < 57) hidden([&] { untagfile(current); });
  if (m.buttons == BOTH) {
    mousehide();
    execentry(current);
    mousewaitrelease();
    pointerhidden = 1;  // shown again when the mouse moves
  }
  if (one && m.col >= 57 && m.col <= 60) {
    hidden([&] {
      toggleattr(1, current, "AHRS"[m.col - 57]);
      mousewaitrelease();
    });
  }
}

// Reads the list whole before a click's command. The entry the pointer is
// on is followed while entries found gone drop out, and *m is moved to the
// row it is on now; false when that entry itself was gone.
bool readforclick(mousestatus *m) {
  int index = filepane.top + m->row - FIRSTROW;
  bool onentry = m->col > SEPARATOR && m->row >= FIRSTROW && m->row <= LASTROW &&
                 index <= filepane.last && filelist.count > 0;
  filecomplete(onentry ? &index : nullptr);
  if (!onentry) return true;
  m->row = FIRSTROW + index - filepane.top;
  return index >= 0;
}

}  // namespace

void mousetoggle() {
  if (pointerhidden)
    mouseshow();
  else
    mousehide();
  pointerhidden = !pointerhidden;
}

// One change of the state a call: the main loop calls again at once while
// no key is waiting, after it has brought the lock indicators and the tag
// summary up to date, so a drag shows its count as it goes.
void mousepoll() {
  mousestate(&mousebuttons, &mousecol, &mouserow);
  const mousestatus seen = {mousebuttons, mouserow, mousecol};
  if (seen.buttons == previous.buttons && seen.row == previous.row && seen.col == previous.col)
    return;
  previous = seen;
  mainidle = 0;  // a command may follow: no background work under it
  if (pointerhidden) mousetoggle();
  mousestatus m = seen;
  if (m.buttons && !readforclick(&m)) return;  // ... and it may use any entry
  if (m.row == 0 && m.buttons != 0 && onpathheader(m.col)) hidden([] { newpath(nullptr, 0); });
  if (m.row >= TOPROW && m.col < SEPARATOR) treearea(m);
  if (m.row >= TOPROW && m.col > SEPARATOR) filearea(m);
}

void mousepollreset() { previous = {}; }
