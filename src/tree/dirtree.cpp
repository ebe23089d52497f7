// The directory tree of the current drive: scanning the drive into the
// node table, ordering it depth first, building the display lines, drawing
// them and keeping the current directory marked.
#include "dirtree.h"

#include "treecache.h"

#include "config/settings.h"
#include "console/dos.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/leave.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosattr.h"
#include "dos/dosfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <utility>

dirinfo *dirtree[TREEMAX];  // the nodes; 0 is the root, up to treepane.last
int curnode = NOCURNODE;    // index of the current directory's node, or NOCURNODE

constexpr int TREETOP = 5;    // screen row of the pane's first line
constexpr int TREEROWS = 19;  // lines the pane shows
constexpr int LINEMAX = 32;   // characters a display line holds

// The scan's search: every directory, hidden and system ones included. The
// directories-only bit spares a DOS that knows it from returning the files
// one by one; any other returns them too, and the scan passes over them.
constexpr int SCANMASK = DOSFINDDIRS | DOSADIR | DOSAHIDDEN | DOSASYSTEM;

static const char FATALEND[] = "Sorry, that's a fatal error - I can't continue";

// Tells the user the scan cannot go on and ends the program.
[[noreturn]] static void treefatal(const char *line1) {
  msgbox(2, line1, FATALEND);
  leave(1, 1);
}

// A zero-filled node, or the fatal message when memory has run out.
static dirinfo *treenewnode() {
  dirinfo *node = new (std::nothrow) dirinfo{};
  if (!node) treefatal("I couldn't allocate enough memory for the directories");
  return node;
}

// Records the directory entry found at position next of the table with its
// path below dirpath. Returns 0, or 1 when the full path does not fit in a
// node (such a directory is left out: it could not be entered by its path).
static int treeaddnode(const char *dirpath, const char *name, int depth, int next) {
  char path[sizeof dirinfo::path];
  int n = snprintf(path, sizeof path, "%s%s%s", dirpath, depth > 1 ? "\\" : "", name);
  if (n >= (int)sizeof path) return 1;
  dirinfo *node = treenewnode();
  memcpy(node->path, path, sizeof path);
  snprintf(node->name, sizeof node->name, "%s", name);
  node->depth = (int8_t)depth;
  dirtree[next] = node;
  return 0;
}

// Every subdirectory of a depth-6 directory is recorded at depth 7, not
// only the first one; nodes at depth 7 are not looked into. A directory
// that cannot be entered (the host does not let us read it, or it vanished
// meanwhile) is ordinary here: its node stays, without a subtree. Each
// level's search lives in its own record, so it goes on even when the
// directory above could not be entered again.
// The directories a scan has looked into, by device and inode: a directory
// met again (a bind mount of one already in the tree, of an ancestor
// above all) stays a node without a second subtree, so no mount loops.
static std::set<std::pair<uint64_t, uint64_t>> treescanned;

// True when the current directory was scanned before in this scan;
// otherwise remembers it.
static bool treeseen() {
  dosidrec id;
  if (dosident(".", &id) != 0) return false;
  return !treescanned.insert({id.dev, id.ino}).second;
}

int scandir(const char *returnpath, const char *dirpath, int depth, int next) {
  if (next >= TREEMAX) return TREEFULL;
  if (doschdir(dirpath) != 0) return next;
  if (treeseen()) {
    doschdir(returnpath);
    return next;
  }
  findrecord rec;  // this level's own search, untouched by the deeper ones
  for (int rc = findfirst("*.*", SCANMASK, &rec); rc == 0; rc = findnext(&rec)) {
    if (rec.name[0] == '.' || !(rec.attr & DOSADIR)) continue;
    if (next >= TREEMAX) {
      next = TREEFULL;
      break;
    }
    if (treeaddnode(dirpath, rec.name, depth, next)) continue;
    const char *child = dirtree[next++]->path;
    if (depth < TREESCANDEPTH) next = scandir(dirpath, child, depth + 1, next);
    if (next == TREEFULL) break;
  }
  doschdir(returnpath);
  return next;
}

int treepathcmp(const char *a, const char *b) {
  for (; *a && *b; a++, b++) {
    if (*a == *b) continue;
    if (*a == '\\') return -1;
    if (*b == '\\') return 1;
    return (signed char)*a < (signed char)*b ? -1 : 1;
  }
  if (*a) return 1;
  return *b ? -1 : 0;
}

// The sibling flag of node i: 1 when a node of its depth follows before a
// shallower one.
static int treesibling(int i, int last) {
  for (int j = i + 1; j <= last; j++) {
    if (dirtree[j]->depth == dirtree[i]->depth) return 1;
    if (dirtree[j]->depth < dirtree[i]->depth) return 0;
  }
  return 0;
}

void sorttree() {
  int last = treepane.last;
  std::sort(dirtree + 1, dirtree + last + 1,
            [](const dirinfo *a, const dirinfo *b) { return treepathcmp(a->path, b->path) < 0; });
  for (int i = 1; i <= last; i++) dirtree[i]->sibling = (uint8_t)treesibling(i, last);
}

void treelines() {
  treemakelines();
  writetreefile();
}

void treemakelines() {
  if (dirtree[0]) snprintf(dirtree[0]->line, sizeof dirtree[0]->line, "%c:\\", 'A' + curdrive);
  uint8_t levelflag[128] = {};  // sibling flag of the latest node met at each depth
  for (int i = 1; i <= treepane.last; i++) {
    dirinfo *node = dirtree[i];
    int depth = node->depth < 1 ? 1 : node->depth;
    levelflag[depth] = node->sibling;
    char text[LINEMAX + 1 + 4 + 16];  // a part is added only while the line is short
    int len = snprintf(text, sizeof text, " ");
    for (int level = 1; level < depth && len <= LINEMAX; level++)
      len += snprintf(text + len, sizeof text - len, "%s", levelflag[level] ? "\xBA   " : "    ");
    if (len <= LINEMAX)
      snprintf(text + len, sizeof text - len, "%c\xC4 %s", node->sibling ? '\xC7' : '\xD3',
               node->name);
    snprintf(node->line, sizeof node->line, "%.*s", LINEMAX, text);
  }
}

void drawdirline(int index, int row) {
  const dirinfo *node = dirtree[index];
  char text[sizeof node->line];
  snprintf(text, sizeof text, "%s", node->line);
  int len = (int)strlen(text);
  int start = 0;
  if (index == 0) {
    start = len >= 3 ? len - 3 : 0;
  } else if (const char *space = strrchr(text, ' ')) {
    start = (int)(space - text) + 1;
  }
  if (len == LINEMAX) text[LINEMAX - 1] = 0;
  scrollbox(0, 0, row, row, 2, 32, settings.normal);
  winputs(mainwindow, row, 2, text, settings.normal);
  if (node->mark && start < LINEMAX - 1)
    winputs(mainwindow, row, 2 + start, text + start, settings.reverse);
}

// Clears every mark but the current node's, repainting the lines in view.
static void treeunmark() {
  for (int i = 0; i <= treepane.last; i++) {
    dirinfo *node = dirtree[i];
    if (!node) continue;
    if (!strcmp(node->path, curpath)) {
      curnode = i;
    } else if (node->mark) {
      node->mark = 0;
      if (i >= treepane.top && i <= treepane.bottom) drawdirline(i, TREETOP + i - treepane.top);
    }
  }
}

// Puts the pane's cursor on a row: the markers move at once when the tree
// pane is active, else they appear there when it is activated.
static void treeplacecursor(int row) {
  treepane.cursor = (int8_t)row;
  if (treepaneactive)
    panemoveto(&treepane, row);
  else
    treepane.marker = (uint8_t)row;
}

void markcurdir(int redraw) {
  curnode = NOCURNODE;
  if (!dirtree[0]) return;  // no tree yet
  treeunmark();
  if (curnode == NOCURNODE) {
    paneredraw(&treepane, drawdirline);
    if (treepaneactive) panemoveto(&treepane, treepane.cursor);
    return;
  }
  dirinfo *node = dirtree[curnode];
  if (node->mark && !redraw) return;
  node->mark = 1;
  int last = treepane.last;
  if (curnode < treepane.top || curnode > treepane.bottom) {
    int top = std::max(curnode - TREEROWS / 2, 0);
    int bottom = top + TREEROWS - 1;
    if (bottom > last) {
      bottom = last;
      top = std::max(last - (TREEROWS - 1), 0);
    }
    treepane.top = (uint16_t)top;
    treepane.bottom = (uint16_t)bottom;
    redraw = 1;
  }
  if (redraw)
    paneredraw(&treepane, drawdirline);
  else
    drawdirline(curnode, TREETOP + curnode - treepane.top);
  treeplacecursor(curnode - treepane.top);
}

void freetree() {
  for (int i = 0; i <= treepane.last && i < TREEMAX; i++) {
    delete dirtree[i];
    dirtree[i] = nullptr;
  }
  treepane.last = treepane.top = treepane.bottom = 0;
  curnode = NOCURNODE;
}

void removedir(int index) {
  int last = treepane.last;
  if (index < 1 || index > last) return;
  if (!dirtree[index]->sibling) {
    for (int j = index - 1; j >= 1; j--) {
      if (dirtree[j]->depth == dirtree[index]->depth) {
        dirtree[j]->sibling = 0;
        break;
      }
    }
  }
  delete dirtree[index];
  memmove(dirtree + index, dirtree + index + 1, (last - index) * sizeof dirtree[0]);
  dirtree[last] = nullptr;
  treepane.last = (uint16_t)(last - 1);
  while (treepane.bottom > treepane.last) treepane.bottom--;
  treepane.top = treepane.bottom < TREEROWS - 1 ? 0 : treepane.bottom - (TREEROWS - 1);
  if (curnode > index) curnode--;
}

// Creates the root node of the current drive.
static void treemakeroot() {
  dirinfo *root = treenewnode();
  strcpy(root->path, "\\");
  strcpy(root->name, "\\");
  snprintf(root->line, sizeof root->line, "%c:\\", 'A' + curdrive);
  dirtree[0] = root;
}

void loadtree() {
  scrollbox(0, 0, TREETOP, TREETOP + TREEROWS - 1, 1, 33, settings.normal);
  if (treepane.last || dirtree[0]) freetree();
  if (readtreefile() != 0) {  // no cache file: scan the drive
    winputs(mainwindow, 10, 3, "Scanning subdirectories...", settings.normal | 0x08);
    treemakeroot();
    treescanned.clear();
    int next = scandir(curpath, dirtree[0]->path, 1, 1);
    treescanned.clear();
    treepane.last = (uint16_t)(next == TREEFULL ? TREEMAX - 1 : next - 1);
    sorttree();
    treelines();
  }
  treepane.bottom = std::min<uint16_t>(treepane.last, TREEROWS - 1);
  treepainter = drawdirline;
  markcurdir(1);
}

void treereset() {
  for (dirinfo *&node : dirtree) {
    delete node;
    node = nullptr;
  }
  curnode = NOCURNODE;
}
