// The tree cache file: one file per hard drive in the program's directory
// holding the tree's nodes byte for byte, in tree order, without header.
#include "treecache.h"

#include "config/settings.h"
#include "console/video.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "tree/dirtree.h"
#include "tree/newpath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

constexpr unsigned RECORD = sizeof(dirinfo);  // bytes of one node in the file
constexpr int HARDDRIVE = 2;                  // first drive that uses a cache file (C:)
constexpr int CACHEDLAST = 5;                 // last index a tree needs to be cached
constexpr int CACHENAME = PATHMAX + 16;       // room for the file's name

// Puts the cache file name of the current drive in name. Returns 0, or 1
// when the drive uses no cache file (no program directory, or A: or B:).
static int treecachename(char *name) {
  if (!zoltdirprefix[0] || curdrive < HARDDRIVE) return 1;
  int n = snprintf(name, CACHENAME, "%szoltdir%c.zlt", zoltdirprefix, 'A' + curdrive);
  return n < 0 || n >= CACHENAME;
}

void writetreefile() {
  char name[CACHENAME];
  if (treecachename(name)) return;
  dosdelete(name);
  if (treepane.last < CACHEDLAST) return;
  int handle;
  if (doscreate(name, 0, &handle) == 0) {
    for (int i = 0; i <= treepane.last && dirtree[i]; i++) {
      unsigned put = 0;
      if (doswrite(handle, dirtree[i], RECORD, &put) != 0 || put != RECORD) break;
    }
    dosclose(handle);
  }
  showdisk(1);
}

// Makes a record read from the file safe to use: every string ends within
// its field and the flags are 0 or 1. Returns 1 when the record is sound
// (depth 0 to 127, path from the root), 0 when reading must stop at it.
static int treerecordsound(dirinfo *node) {
  node->path[sizeof node->path - 1] = 0;
  node->name[sizeof node->name - 1] = 0;
  node->line[sizeof node->line - 2] = 0;  // a display line holds at most 32 characters
  node->sibling = node->sibling != 0;
  node->mark = node->mark != 0;
  return node->depth >= 0 && node->path[0] == '\\';
}

// Reads whole, sound records into the table from index 0, at most the
// table's size. Returns the number read.
static int treereadrecords(int handle) {
  int count = 0;
  while (count < TREEMAX) {
    dirinfo *node = new (std::nothrow) dirinfo{};
    if (!node) break;
    unsigned got = 0;
    if (dosread(handle, node, RECORD, &got) != 0 || got != RECORD || !treerecordsound(node)) {
      delete node;
      break;
    }
    dirtree[count++] = node;
  }
  return count;
}

int readtreefile() {
  char name[CACHENAME];
  int handle;
  if (treecachename(name) || dosopen(name, 0, &handle) != 0) return 1;
  winputs(mainwindow, 10, 3, "Reading subdirectories...", settings.normal | 0x08);
  if (treepane.last || dirtree[0]) freetree();
  int count = treereadrecords(handle);
  dosclose(handle);
  if (count == 0) return 1;  // nothing usable: the drive is scanned
  treepane.last = (uint16_t)(count - 1);
  return 0;
}

void refreshtree() {
  char name[CACHENAME];
  if (!treecachename(name)) dosdelete(name);
  char dir[64] = "";
  dosgetcwd(0, dir);
  dir[sizeof dir - 1] = 0;
  char entry[sizeof dir + 3];
  snprintf(entry, sizeof entry, "%c:\\%s", 'A' + curdrive, dir);
  newpath(entry, 1);
}
