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
#include "files/filelist.h"
#include "files/filepane.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

constexpr unsigned RECORD = sizeof(dirinfo);  // bytes of one node in the file
constexpr int HARDDRIVE = 2;                  // first drive that uses a cache file (C:)
constexpr int CACHEDLAST = 5;                 // last index a tree needs to be cached
constexpr int CACHENAME = PATHMAX + 16;       // room for the file's name

// The root's record carries the serial number of the drive's volume in its
// path field, after the terminator, where the format leaves the bytes
// without meaning: "SN" and the number, least significant byte first. A
// file written for another volume that has the same letter is not read.
constexpr int SERIALAT = 72;  // offset of "SN" within the root's path field

// Puts the cache file name of the current drive in name. Returns 0, or 1
// when the drive uses no cache file (no program directory, or A: or B:).
static int treecachename(char *name) {
  if (!zoltdirprefix[0] || curdrive < HARDDRIVE) return 1;
  int n = snprintf(name, CACHENAME, "%szoltdir%c.zlt", zoltdirprefix, 'A' + curdrive);
  return n < 0 || n >= CACHENAME;
}

// Puts the current drive's serial number into the root's record.
static void treeputserial(dirinfo *root) {
  uint32_t serial;
  if (dosgetserial(0, &serial) != 0) return;
  uint8_t *at = (uint8_t *)root->path + SERIALAT;
  at[0] = 'S';
  at[1] = 'N';
  for (int i = 0; i < 4; i++) at[2 + i] = (uint8_t)(serial >> (8 * i));
}

// 1 when the root's record names another volume than the current drive's
// (a file without a serial number names none), and clears the number.
static int treeotherdrive(dirinfo *root) {
  uint8_t *at = (uint8_t *)root->path + SERIALAT;
  if (at[0] != 'S' || at[1] != 'N') return 0;
  uint32_t stored = 0, serial;
  for (int i = 0; i < 4; i++) stored |= (uint32_t)at[2 + i] << (8 * i);
  memset(at, 0, 6);
  return dosgetserial(0, &serial) == 0 && serial != stored;
}

// Copies a text field into a record's field of the same size, the bytes
// after its terminator zero, whatever the node held there before.
static void treefield(char *to, const char *from, size_t size) {
  size_t n = strnlen(from, size - 1);
  memcpy(to, from, n);
  memset(to + n, 0, size - n);
}

// The record of a node as the file holds it: every byte defined.
static dirinfo treerecord(const dirinfo *node) {
  dirinfo record{};
  record.sibling = node->sibling;
  record.depth = node->depth;
  record.mark = node->mark;
  treefield(record.path, node->path, sizeof record.path);
  treefield(record.name, node->name, sizeof record.name);
  treefield(record.line, node->line, sizeof record.line);
  return record;
}

// The file is made complete under another name and takes its own only
// then: a write that fails leaves no file, never a tree cut short.
int treecachename83(char *name) {
  char full[CACHENAME];
  if (treecachename(full)) return 1;
  const char *base = strrchr(full, '\\');
  base = base ? base + 1 : strchr(full, ':') ? strchr(full, ':') + 1 : full;
  size_t dirlen = (size_t)(base - full);
  char here[PATHMAX + 4];
  snprintf(here, sizeof here, "%c:%s%s", 'A' + curdrive, curpath, curpath[1] ? "\\" : "");
  if (dirlen != strlen(here) || strncasecmp(full, here, dirlen) != 0) return 1;
  snprintf(name, 13, "%.12s", base);
  return 0;
}

void writetreefile() {
  char name[CACHENAME];
  if (treecachename(name)) return;
  dosdelete(name);
  if (treepane.last < CACHEDLAST) return;
  int handle;
  if (doscreate(name, 0, &handle) == 0) {
    bool whole = true;
    for (int i = 0; i <= treepane.last && dirtree[i] && whole; i++) {
      dirinfo record = treerecord(dirtree[i]);
      if (i == 0) treeputserial(&record);
      unsigned put = 0;
      whole = doswrite(handle, &record, RECORD, &put) == 0 && put == RECORD;
    }
    if (whole)
      dosclose(handle);
    else
      dosdiscard(handle);
  }
  showdisk(1);
}

// Makes a record read from the file safe to use: every string ends within
// its field and the flags are 0 or 1.
static void treerecordclean(dirinfo *node) {
  node->path[sizeof node->path - 1] = 0;
  node->name[sizeof node->name - 1] = 0;
  node->line[sizeof node->line - 2] = 0;  // a display line holds at most 32 characters
  node->sibling = node->sibling != 0;
  node->mark = node->mark != 0;
}

// 1 when path is a backslash and depth names (at most 12 characters each,
// none empty, "." or ".."), the last of them name.
static int treepathsound(const char *path, int depth, const char *name) {
  if (path[0] != '\\') return 0;
  int parts = 0;
  for (const char *p = path + 1; *p;) {
    const char *end = strchr(p, '\\');
    size_t len = end ? (size_t)(end - p) : strlen(p);
    if (len == 0 || len > 12 || !strncmp(p, ".", len) || !strncmp(p, "..", len)) return 0;
    parts++;
    if (!end) return parts == depth && !strcmp(p, name);
    p = end + 1;
  }
  return 0;
}

// 1 when node can follow the count nodes read so far in a sound tree: the
// root first; then nodes in the table's order, each one level below the
// nearest earlier node that is not deeper, and named below its path.
static int treerecordfits(const dirinfo *node, int count) {
  if (count == 0) return node->depth == 0 && !strcmp(node->path, "\\");
  const dirinfo *prev = dirtree[count - 1];
  if (node->depth < 1 || node->depth > prev->depth + 1) return 0;
  if (!treepathsound(node->path, node->depth, node->name)) return 0;
  if (treepathcmp(prev->path, node->path) >= 0) return 0;
  const dirinfo *parent = dirtree[0];
  for (int i = count - 1; i > 0; i--) {
    if (dirtree[i]->depth < node->depth) {
      parent = dirtree[i];
      break;
    }
  }
  size_t n = strlen(parent->path);
  if (parent->depth != node->depth - 1) return 0;
  if (n == 1) return 1;  // below the root
  return !strncmp(node->path, parent->path, n) && node->path[n] == '\\';
}

// Reads whole records into the table from index 0 while they form a sound
// tree, at most the table's size. Returns the number read.
static int treereadrecords(int handle) {
  int count = 0;
  while (count < treecapacity()) {
    dirinfo *node = treeroomfor(count) == 0 ? new (std::nothrow) dirinfo{} : nullptr;
    if (!node) break;
    unsigned got = 0;
    if (dosread(handle, node, RECORD, &got) != 0 || got != RECORD) {
      delete node;
      break;
    }
    treerecordclean(node);
    if (!treerecordfits(node, count)) {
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
  treepane.last = count > 0 ? count - 1 : 0;
  if (count == 0 || treeotherdrive(dirtree[0])) {  // nothing usable: the drive is scanned
    freetree();
    return 1;
  }
  // A file cut short or damaged part-way leaves a sound tree whose flags
  // and lines may speak of nodes that were not read: derive them again.
  sorttree();
  treemakelines();
  return 0;
}

// Shows or hides the host's dot-files (keys Z and Alt-.): DOS lists them
// from now on or stops, so the tree is scanned again and the file list
// read again, with the entry that was under the file cursor kept under it
// where it is still listed. A current directory that is hidden now gives
// way to the nearest directory above it that is not.
void toggledotfiles() {
  char keep[sizeof filelist.entry[0]->name] = "";
  if (filelist.count > 0)
    memcpy(keep, filelist.entry[filepane.top + filepane.cursor]->name, sizeof keep);
  dotfiles(!dotfiles(-1));
  char dir[PATHMAX];
  snprintf(dir, sizeof dir, "%s", curpath);
  while (doschdir(dir) != 0 && strcmp(dir, "\\") != 0) {
    char *slash = strrchr(dir, '\\');
    slash[slash == dir ? 1 : 0] = 0;
  }
  refreshtree();
  for (int i = 0; i < filelist.count; i++) {
    if (strcmp(filelist.entry[i]->name, keep) != 0) continue;
    filefollow(filelist.entry[i]);
    break;
  }
}

void refreshtree() {
  char name[CACHENAME];
  if (!treecachename(name)) dosdelete(name);
  char dir[DOSDIRMAX] = "";
  dosgetcwd(0, dir);
  dir[sizeof dir - 1] = 0;
  char entry[sizeof dir + 3];
  snprintf(entry, sizeof entry, "%c:\\%s", 'A' + curdrive, dir);
  newpath(entry, 1);
}
