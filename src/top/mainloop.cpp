// The main loop: one turn per key, every key dispatched through one table.
// A key's rows are tried in order; the first whose condition holds runs its
// command. A key without a row whose condition holds does nothing.
#include "mainloop.h"

#include "console/keys.h"
#include "console/mouse.h"
#include "console/msgbox.h"
#include "tree/enterdir.h"
#include "files/filelist.h"
#include "files/filepane.h"
#include "files/sort.h"
#include "files/tag.h"
#include "external/archive.h"
#include "external/execute.h"
#include "external/print.h"
#include "external/shell.h"
#include "ops/copymove.h"
#include "ops/dates.h"
#include "ops/delete.h"
#include "ops/rename.h"
#include "help.h"
#include "core/leave.h"
#include "mousepoll.h"
#include "core/pane.h"
#include "core/state.h"
#include "tree/dirtree.h"
#include "tree/findfile.h"
#include "tree/newpath.h"
#include "tree/treecache.h"

namespace {

enum condition {
  ALWAYS,     // no condition
  FILE,       // the file pane is active and the file list is not empty
  TREE,       // the tree pane is active
  NONEMPTY,   // the file list is not empty
  TAGGED,     // at least one file is tagged
  TAGMODE,    // tag mode is on
  FILEORTAG,  // FILE or TAGMODE
  PANE,       // a pane is active
};

// What of the file list a command needs read before it runs. The list
// comes by name first and the rest of each entry after, while keys wait.
enum needs {
  EVERY,  // every entry: the command may use any
  SHOWN,  // only the entries it draws, which the painter reads itself
};

struct keyrow {
  int code;  // key code after upper-casing
  condition when;
  void (*command)();
  needs reads = EVERY;
};

int filecount() { return filelist.count; }
int taggedcount() { return filelist.taggedcount; }

bool holds(condition c) {
  switch (c) {
  case ALWAYS: return true;
  case FILE: return filepaneactive && filecount() > 0;
  case TREE: return treepaneactive;
  case NONEMPTY: return filecount() > 0;
  case TAGGED: return taggedcount() > 0;
  case TAGMODE: return tagmode != 0;
  case FILEORTAG: return (filepaneactive && filecount() > 0) || tagmode != 0;
  case PANE: return filepaneactive || treepaneactive;
  }
  return false;
}

void exitoriginal() {
  if (msgbox(4, "Do you really want to exit in", "the original directory (Y/N)?")) leave(1);
}

void quithere() {
  if (msgbox(4, "Do you really want to quit and", "remain in this directory (Y/N)?")) leave(0);
}

// The active pane and its painter; false when no pane can move.
bool activepane(paneinfo **pane, painter *paint) {
  if (filepaneactive) {
    *pane = &filepane;
    *paint = paintfile;
    return true;
  }
  *pane = &treepane;
  *paint = treepainter;
  return *paint != nullptr;
}

// Runs one pane movement on the active pane; whole: one that goes by the
// whole tree (End, PgDn), before which a scan under way is finished.
template <void (*move)(paneinfo *, painter), bool whole = false> void onpane() {
  paneinfo *pane;
  painter paint;
  if (!activepane(&pane, &paint)) return;
  if (whole && pane == &treepane) treecomplete();
  move(pane, paint);
}

void enterfile() { execentry(filepane.top + filepane.cursor); }
void editkey() { runutility(3); }
void viewkey() { runutility(4); }
void commandkey() { doscommand(); }
void entertreeline() { changedir(dirtree[treepane.top + treepane.cursor]->path); }
// The current directory's node may lie beyond what a scan under way has
// reached so far.
void showcurdir() {
  if (curnode == NOCURNODE) treecomplete();
  markcurdir(1);
}
void toroot() { changedir("\\"); }
void askpath() { newpath(nullptr, 1); }
void sortask() { sortfiles(1); }

int current() { return filepane.top + filepane.cursor; }

// With Scroll Lock on, the cursor goes on to the next line after a tag key.
void scrollstep() {
  if (shiftstate() & 0x10) panedown(&filepane, paintfile);
}

void spacekey() {
  if (filelist.entry[current()]->name[0] == '.') return;
  toggletag(current());
  scrollstep();
}

void pluskey() {
  bool dots = filelist.entry[current()]->name[0] == '.';
  tagfile(current());
  if (!dots) scrollstep();
}

void minuskey() {
  bool dots = filelist.entry[current()]->name[0] == '.';
  untagfile(current());
  if (!dots) scrollstep();
}

// + and - in the tree pane: on the listed directory's line, every file.
void treetag(int flag) {
  if (curnode != NOCURNODE && treepane.top + treepane.cursor == curnode) tagall(flag);
}

void treeplus() { treetag(1); }
void treeminus() { treetag(0); }
void tagallkey() { tagall(1); }
void untagallkey() { tagall(0); }
void wildtagprimed() { wildtag(1); }
void wildtagempty() { wildtag(0); }

void deldir() { deletedir(); }

// 1 to 4: an attribute of the tagged files, or of the current entry.
template <int letter> void attrkey() {
  if (tagmode)
    toggleattrs(letter);
  else
    toggleattr(1, filepane.top + filepane.cursor, letter);
}

// Alt-1 to Alt-4: an attribute of the tagged files; tag mode stays as it was.
template <int letter> void altattrkey() { toggleattrs(letter); }

void copykey() { copymove(1); }
void movekey() { copymove(0); }

// An Alt form: the command once on the tagged files.
template <void (*command)()> void ontagged() {
  tagmode = 2;
  command();
}

const keyrow keytable[] = {
    {13, FILE, enterfile},
    {13, TREE, entertreeline},
    {27, ALWAYS, exitoriginal},
    {'X', ALWAYS, exitoriginal},
    {'Q', ALWAYS, quithere},
    {' ', FILE, spacekey},
    {'+', FILE, pluskey},
    {'+', TREE, treeplus},
    {'-', FILE, minuskey},
    {'-', TREE, treeminus},
    {'*', NONEMPTY, wildtagprimed},
    {'W', NONEMPTY, wildtagempty},
    {KEYF5, ALWAYS, tagallkey},
    {KEYF6, ALWAYS, untagallkey},
    {'T', TAGGED, showtagmode},
    {KEYF2, TAGGED, showtagmode},
    {'.', ALWAYS, showcurdir},
    {'\\', ALWAYS, toroot},
    {'1', TAGMODE, attrkey<'A'>},  // toggle attributes: archive, hidden, read-only, system
    {'2', TAGMODE, attrkey<'H'>},
    {'3', TAGMODE, attrkey<'R'>},
    {'4', TAGMODE, attrkey<'S'>},
    {'1', FILE, attrkey<'A'>},
    {'2', FILE, attrkey<'H'>},
    {'3', FILE, attrkey<'R'>},
    {'4', FILE, attrkey<'S'>},
    {KEYALT1, TAGGED, altattrkey<'A'>},
    {KEYALT2, TAGGED, altattrkey<'H'>},
    {KEYALT3, TAGGED, altattrkey<'R'>},
    {KEYALT4, TAGGED, altattrkey<'S'>},
    {'>', ALWAYS, commandkey},
    {'?', ALWAYS, showhelp},
    {'H', ALWAYS, showhelp},
    {KEYF1, ALWAYS, showhelp},
    {'I', ALWAYS, versionbox},
    {'J', ALWAYS, dosshell},
    {'A', FILEORTAG, arcmenu},
    {158, TAGGED, ontagged<arcmenu>},  // Alt-A
    {'C', FILEORTAG, copykey},
    {174, TAGGED, ontagged<copykey>},  // Alt-C
    {'M', FILEORTAG, movekey},
    {178, TAGGED, ontagged<movekey>},  // Alt-M
    {'D', FILEORTAG, deletefiles},
    {KEYDEL, FILEORTAG, deletefiles},
    {'D', TREE, deldir},
    {KEYDEL, TREE, deldir},
    {160, TAGGED, ontagged<deletefiles>},  // Alt-D
    {'E', FILEORTAG, editkey},
    {146, TAGGED, ontagged<editkey>},  // Alt-E
    {'L', FILEORTAG, viewkey},
    {'V', FILEORTAG, viewkey},
    {166, TAGGED, ontagged<viewkey>},  // Alt-L
    {175, TAGGED, ontagged<viewkey>},  // Alt-V
    {'P', ALWAYS, printmenu},
    {153, TAGGED, ontagged<printmenu>},  // Alt-P
    {'R', ALWAYS, renamecmd},
    {147, TAGGED, ontagged<renamecmd>},  // Alt-R
    {KEYF4, FILE, touch},
    {KEYALTF4, TAGGED, ontagged<touch>},
    {KEYF9, FILE, newdate},
    {KEYALTF9, TAGGED, ontagged<newdate>},
    {KEYF10, FILE, newtime},
    {KEYALTF10, TAGGED, ontagged<newtime>},
    {'F', ALWAYS, findfile},
    {'N', ALWAYS, askpath},
    {'U', ALWAYS, refreshtree},
    {KEYINS, ALWAYS, makedir},
    {'S', NONEMPTY, sortask},
    {KEYF7, ALWAYS, refreshscreen},
    {'O', ALWAYS, togglehostview, SHOWN},
    {'Z', ALWAYS, toggledotfiles, SHOWN},
    {KEYALTDOT, ALWAYS, toggledotfiles, SHOWN},
    {KEYUP, PANE, onpane<paneup>, SHOWN},
    {KEYDOWN, PANE, onpane<panedown>, SHOWN},
    {KEYPGUP, PANE, onpane<panepageup>, SHOWN},
    {KEYPGDN, PANE, onpane<panepagedown, true>, SHOWN},
    {KEYHOME, PANE, onpane<panehome>, SHOWN},
    {KEYEND, PANE, onpane<paneend, true>, SHOWN},
    {KEYLEFT, ALWAYS, activatetree, SHOWN},
    {KEYRIGHT, ALWAYS, activatefiles, SHOWN},
};

// Whether a row's command acts on the entry under the file cursor.
bool oncurrent(const keyrow &row) {
  if (!filepaneactive) return false;
  switch (row.when) {
  case FILE: return true;
  case FILEORTAG: return !tagmode;
  default: return !tagmode && (row.code == 'R' || row.code == 'P');
  }
}

// Whether a key's command may need every entry read: so when any of its
// rows says so (which row runs may depend on what is read).
bool readsevery(int code) {
  for (const keyrow &row : keytable)
    if (row.code == code && row.reads == EVERY) return true;
  return false;
}

// Runs the command of the first row of code whose condition holds. gone:
// the entry that was under the file cursor when the key was pressed was
// found gone as the list was read before the command, so a command on
// that entry does nothing (another has slid under the cursor).
void dispatch(int code, bool gone) {
  for (const keyrow &row : keytable) {
    if (row.code != code || !holds(row.when)) continue;
    if (!(gone && oncurrent(row))) row.command();
    return;
  }
}

// After each key: tag mode armed by this turn's key stays for the next
// one; tag mode used by this turn's key ends.
void tagmodestep() {
  if (tagmode > 1)
    hidetagmode();
  else if (tagmode == 1)
    tagmode = 2;
}

}  // namespace

// The background work of the main loop: the tree scan, a slice at a time,
// only while the main loop itself waits, never under a question or a message.
static bool mainbackground() { return mainidle && (filefillslice() || treescanslice()); }

void mainloop() {
  int shift = -1;  // the shift state shown by the lock indicators
  int tagged = 0;  // the tagged count shown by the summary
  setbackground(mainbackground);
  for (;;) {
    if (shiftstate() != shift) {
      shift = shiftstate();
      showlocks();
    }
    if (filelist.taggedcount != tagged) {
      tagged = filelist.taggedcount;
      showtagged();
    }
    mainidle = 1;  // until a key or a mouse change starts a command
    if (!keywaiting()) {
      if (mousepresent) mousepoll();  // returns when the mouse state stops changing
      continue;
    }
    mainidle = 0;
    if (mousepresent && !pointerhidden) {
      mousehide();
      pointerhidden = 1;
    }
    msgbox(1, nullptr, nullptr);
    int code = getkey();
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    int under = current();  // followed while entries found gone drop out; -1 if it does
    if (readsevery(code)) filecomplete(&under);
    dispatch(code, under < 0);
    tagmodestep();
  }
}
