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
#include "files/filelist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>
#include <set>
#include <utility>

static dirinfo *treenull;       // what dirtree points to before the first node: one null
dirinfo **dirtree = &treenull;  // the nodes; 0 is the root, up to treepane.last, then null
static int treeroom;            // nodes the table has room for, one null after the last included

static void treescanstop();

constexpr int TREETOP = 5;       // screen row of the pane's first line
constexpr int TREEROWS = 19;     // lines the pane shows
constexpr int LINEMAX = 32;      // characters a display line holds
constexpr int TREELEVELS = 128;  // depths a node can have (depth is a signed byte)

// The scan's search: every directory, hidden and system ones included,
// through the DOS world's search for subdirectories alone.
constexpr int SCANMASK = DOSADIR | DOSAHIDDEN | DOSASYSTEM;

static const char FATALEND[] = "Sorry, that's a fatal error - I can't continue";

// Tells the user the scan cannot go on and ends the program.
[[noreturn]] static void treefatal(const char *line1) {
  msgbox(2, line1, FATALEND);
  leave(1, 1);
}

int treecapacity() { return classic ? CLASSICTREE : INT_MAX / 2; }

int treeroomfor(int index) {
  if (index + 1 < treeroom) return 0;
  int room = treeroom < 256 ? 256 : treeroom;
  while (room <= index + 1) room *= 2;
  dirinfo **old = dirtree == &treenull ? nullptr : dirtree;
  void *grown = realloc(old, (size_t)room * sizeof *dirtree);
  if (!grown) return 1;
  dirtree = (dirinfo **)grown;
  for (int i = old ? treeroom : 0; i < room; i++) dirtree[i] = nullptr;
  treeroom = room;
  return 0;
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
  size_t dirlen = strlen(dirpath), namelen = strlen(name), sep = depth > 1 ? 1 : 0;
  if (dirlen + sep + namelen >= sizeof dirinfo::path) return 1;
  if (treeroomfor(next) != 0) treefatal("I couldn't allocate enough memory for the directories");
  dirinfo *node = treenewnode();  // zero-filled: the texts end where they are cut
  memcpy(node->path, dirpath, dirlen);
  if (sep) node->path[dirlen] = '\\';
  memcpy(node->path + dirlen + sep, name, namelen);
  memcpy(node->name, name, std::min(namelen, sizeof node->name - 1));
  node->depth = (int8_t)depth;
  dirtree[next] = node;
  return 0;
}

// The directories a scan has looked into, by device and inode: a directory
// met again (a bind mount of one already in the tree, of an ancestor
// above all) stays a node without a second subtree, so no mount loops.
static std::set<std::pair<uint64_t, uint64_t>> treescanned;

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
  auto before = [](const dirinfo *a, const dirinfo *b) {
    return treepathcmp(a->path, b->path) < 0;
  };
  // A scan adds the nodes depth first in name order: mostly sorted already.
  if (!std::is_sorted(dirtree + 1, dirtree + last + 1, before))
    std::sort(dirtree + 1, dirtree + last + 1, before);
  for (int i = 1; i <= last; i++) dirtree[i]->sibling = (uint8_t)treesibling(i, last);
}

void treelines() {
  treecomplete();  // the cache file holds the whole tree
  treemakelines();
  writetreefile();
}

// The display line of a node met in the table's order: levelflag holds
// the sibling flag of the latest node met at each depth, so the flags of
// its ancestors; the node's own is remembered for those after it.
static void treelineof(dirinfo *node, uint8_t *levelflag) {
  int depth = node->depth < 1 ? 1 : node->depth;
  levelflag[depth] = node->sibling;
  char text[LINEMAX + 1 + 4 + 16];  // a part is added only while the line is short
  size_t len = 0;
  auto add = [&](const char *part, size_t n) {
    n = std::min(n, sizeof text - len);
    memcpy(text + len, part, n);
    len += n;
  };
  add(" ", 1);
  for (int level = 1; level < depth && len <= LINEMAX; level++)
    add(levelflag[level] ? "\xBA   " : "    ", 4);
  if (len <= LINEMAX) {
    const char lead[] = {node->sibling ? '\xC7' : '\xD3', '\xC4', ' '};
    add(lead, sizeof lead);
    add(node->name, strlen(node->name));
  }
  len = std::min(len, (size_t)LINEMAX);
  memcpy(node->line, text, len);
  node->line[len] = 0;
}

void treemakelines() {
  if (dirtree[0]) snprintf(dirtree[0]->line, sizeof dirtree[0]->line, "%c:\\", 'A' + curdrive);
  uint8_t levelflag[TREELEVELS] = {};  // sibling flag of the latest node met at each depth
  for (int i = 1; i <= treepane.last; i++) treelineof(dirtree[i], levelflag);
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
    treepane.top = top;
    treepane.bottom = bottom;
    redraw = 1;
  }
  if (redraw)
    paneredraw(&treepane, drawdirline);
  else
    drawdirline(curnode, TREETOP + curnode - treepane.top);
  treeplacecursor(curnode - treepane.top);
}

void freetree() {
  treescanstop();
  for (int i = 0; i <= treepane.last && i < treeroom; i++) {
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
  treepane.last = last - 1;
  while (treepane.bottom > treepane.last) treepane.bottom--;
  treepane.top = treepane.bottom < TREEROWS - 1 ? 0 : treepane.bottom - (TREEROWS - 1);
  if (curnode > index) curnode--;
}

// Creates the root node of the current drive.
static void treemakeroot() {
  if (treeroomfor(0) != 0) treefatal("I couldn't allocate enough memory for the directories");
  dirinfo *root = treenewnode();
  strcpy(root->path, "\\");
  strcpy(root->name, "\\");
  snprintf(root->line, sizeof root->line, "%c:\\", 'A' + curdrive);
  dirtree[0] = root;
}

// The scan under way: for each directory being listed, its path, the
// depth of its subdirectories, their names in order and the next to add.
// Every subdirectory of a depth-6 directory is recorded at depth 7; nodes
// at depth 7 are not looked into. A directory that cannot be read (the
// host does not let us, or it went away after its parent was listed)
// keeps its node, without a subtree.
namespace {
struct scanframe {
  std::string path;
  int depth;
  std::vector<std::string> names;
  std::vector<bool> leaf;  // for each name: the search said it has no subdirectories
  size_t next;
  bool listed;  // names holds the subdirectories (the root's are read by the first slice)
};
std::vector<scanframe> scanstack;  // empty when no scan is under way
uint8_t scanlevel[TREELEVELS];     // sibling flag of the latest node added at each depth
constexpr int SCANSLICE = 16;      // nodes added in one slice
}  // namespace

// Forgets a scan under way.
static void treescanstop() {
  scanstack.clear();
  treescanned.clear();
}

// Lists the subdirectories of a frame's directory into its names: each
// directory once (a bind mount of one already listed keeps none), none
// that cannot be read. The directory is identified only when it has
// subdirectories: most have none, and the search tells that from the
// directory's link count without opening it.
static void treelistframe(scanframe *frame) {
  const std::string &path = frame->path;
  char pattern[sizeof dirinfo::path + 8];
  snprintf(pattern, sizeof pattern, "%c:%s%s*.*", 'A' + curdrive, path.c_str(),
           path.size() > 1 ? "\\" : "");
  findrecord rec;
  for (int rc = finddirs(pattern, SCANMASK, &rec); rc == 0; rc = findnext(&rec)) {
    if (rec.name[0] == '.' || !(rec.attr & DOSADIR)) continue;
    frame->names.push_back(rec.name);
    frame->leaf.push_back(rec.size == 0);  // its own search would find none
  }
  frame->listed = true;
  if (frame->names.empty()) return;
  dosidrec id;
  std::string dir = std::string(1, (char)('A' + curdrive)) + ":" + path;
  if (dosident(dir.c_str(), &id) == 0 && !treescanned.insert({id.dev, id.ino}).second) {
    frame->names.clear();
    frame->leaf.clear();
  }
}

// Lists the subdirectories of the directory at path (which has depth
// depth - 1) into a new frame.
static void treelistdir(const std::string &path, int depth) {
  scanframe frame{path, depth, {}, {}, 0, false};
  treelistframe(&frame);
  scanstack.push_back(std::move(frame));
}

// Adds the next subdirectory of the frame on top as the next node and
// starts listing it when the scan goes that deep. 0, or 1 when the table
// is full (the scan ends: the rest of the drive is left out, silently).
static int treescanstep() {
  scanframe &top = scanstack.back();
  int next = treepane.last + 1;
  if (next >= treecapacity()) return 1;
  bool leaf = top.leaf[top.next];
  std::string name = top.names[top.next++];
  std::string parent = top.path;
  int depth = top.depth;
  if (treeaddnode(parent.c_str(), name.c_str(), depth, next) != 0) return 0;
  dirinfo *node = dirtree[next];
  node->sibling = top.next < top.names.size();
  treelineof(node, scanlevel);
  treepane.last = next;
  if (!strcmp(node->path, curpath)) curnode = next;
  if (depth < TREESCANDEPTH && !leaf) treelistdir(node->path, depth + 1);
  return 0;
}

// Marks the current directory's node, which the scan has just reached,
// leaving the pane's cursor and window where the user holds them.
static void treemarkreached() {
  treeunmark();
  dirinfo *node = dirtree[curnode];
  node->mark = 1;
  if (curnode >= treepane.top && curnode <= treepane.bottom)
    drawdirline(curnode, TREETOP + curnode - treepane.top);
}

// Shows what a slice added: lines that now fill the pane's window, and the
// current directory's mark once its node is there (with the cursor on it
// while the user has not had the pane).
static void treeshowgrowth(int before) {
  int room = treepane.top + TREEROWS - 1;
  if (treepane.bottom < room && treepane.last > treepane.bottom) {
    int from = std::max(treepane.bottom + 1, before + 1);
    treepane.bottom = std::min(treepane.last, room);
    for (int i = from; i <= treepane.bottom; i++) drawdirline(i, TREETOP + i - treepane.top);
  }
  if (curnode <= before) return;
  if (treeheld)
    treemarkreached();
  else
    markcurdir(0);
}

// The index of node in the table, or NOCURNODE.
static int treeindexof(const dirinfo *node) {
  for (int i = 0; i <= treepane.last; i++)
    if (dirtree[i] == node) return i;
  return NOCURNODE;
}

// Puts node, which the final sort may have moved, back under the cursor's
// row, or as near to it as the tree's length lets the window go.
static void treekeepunder(const dirinfo *node) {
  int index = treeindexof(node), last = treepane.last;
  if (index == NOCURNODE || index == treepane.top + treepane.cursor) return;
  int top = std::clamp(index - treepane.cursor, 0, std::max(last - (TREEROWS - 1), 0));
  treepane.top = top;
  treepane.bottom = std::min(top + TREEROWS - 1, last);
  paneredraw(&treepane, drawdirline);
  treepane.marker = 0xFF;
  treeplacecursor(index - top);
}

// The current directory's node found again after the table was sorted.
static void treefindcur() {
  curnode = NOCURNODE;
  for (int i = 0; i <= treepane.last; i++)
    if (!strcmp(dirtree[i]->path, curpath)) curnode = i;
}

// Ends a scan: the display lines and the cache file, which joins the file
// list when it lies in the current directory (the list was read first).
// Neither pane's cursor changes the node or entry it is on.
static void treescandone() {
  treescanstop();
  const dirinfo *under = dirtree[treepane.top + treepane.cursor];
  sorttree();  // the order is final; a table that filled up part-way needs its flags again
  treefindcur();
  treelines();
  treekeepunder(under);
  treeshowgrowth(treepane.last);
  char name[13];
  if (treecachename83(name) != 0) return;
  const fileinfo *current =
      filelist.count > 0 ? filelist.entry[filepane.top + filepane.cursor] : nullptr;
  refreshfile(name, -1, 1);
  filefollow(current);
}

int treescanslice() {
  if (scanstack.empty()) return 0;
  int before = treepane.last;
  while (!scanstack.empty() && treepane.last - before < SCANSLICE) {
    scanframe &top = scanstack.back();
    if (!top.listed) {
      treelistframe(&top);
      continue;
    }
    if (top.next == top.names.size()) {
      scanstack.pop_back();
      continue;
    }
    if (treescanstep() != 0) {
      scanstack.clear();
      break;
    }
  }
  treeshowgrowth(before);
  if (!scanstack.empty()) return 1;
  treescandone();
  return 0;
}

void treecomplete() {
  if (scanstack.empty()) return;
  bool told = false;
  for (int slices = 0; treescanslice(); slices++) {
    if (slices == 8 && !told) {
      winputs(mainwindow, 10, 3, "Scanning subdirectories...", settings.normal | 0x08);
      told = true;
    }
  }
  if (told) paneredraw(&treepane, drawdirline);
}

// Starts the tree of the current drive: the cache file, or the root and a
// scan to go on in slices.
static int treebegin() {
  scrollbox(0, 0, TREETOP, TREETOP + TREEROWS - 1, 1, 33, settings.normal);
  if (treepane.last || dirtree[0]) freetree();
  treepainter = drawdirline;
  if (readtreefile() == 0) {
    treepane.bottom = std::min(treepane.last, TREEROWS - 1);
    markcurdir(1);
    return 0;
  }
  treemakeroot();
  treescanned.clear();
  memset(scanlevel, 0, sizeof scanlevel);
  treepane.bottom = 0;
  treepane.cursor = 0;
  treepane.marker = 0xFF;  // the markers were blanked with the pane
  treeheld = treepaneactive;
  scanstack.push_back(
      {"\\", 1, {}, {}, 0, false});  // listed by the first slice, after the first frame
  markcurdir(1);
  return 1;
}

void loadtreelater() { treebegin(); }

void loadtree() {
  if (treebegin()) treecomplete();
}

void treereset() {
  treescanstop();
  treeheld = 0;
  for (int i = 0; i < treeroom; i++) delete dirtree[i];
  if (dirtree != &treenull) free(dirtree);
  dirtree = &treenull;
  treeroom = 0;
  curnode = NOCURNODE;
}
