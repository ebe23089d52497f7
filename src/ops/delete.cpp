// Deleting files of the file list, and whole directory trees ("zap").
#include "delete.h"

#include "progress.h"

#include "config/settings.h"
#include "console/dos.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "tree/enterdir.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "dos/dosfind.h"
#include "files/filelist.h"
#include "tree/dirtree.h"
#include "tree/treecache.h"
#include "files/filepane.h"
#include "files/readonly.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int PATHBUF = 160;  // a path below a tree node's, with a name

// The file pane after entries went: figures, lines, and the cursor on a
// row that still shows an entry.
void afterdrops() {
  showdisk(0);
  showheader(1);
  if (filelist.count == 0) {
    scrollbox(0, 0, 5, 23, 36, 77, settings.normal);
    return;
  }
  paneredraw(&filepane, paintfile);
  if (filepaneactive && filepane.marker != (uint8_t)filepane.cursor)
    panemoveto(&filepane, filepane.cursor);
}

// The index of the tree node of path, or NOCURNODE.
int nodeof(const char *path) {
  for (int i = 0; i <= treepane.last; i++)
    if (dirtree[i] && !strcmp(dirtree[i]->path, path)) return i;
  return NOCURNODE;
}

// Empties one directory of its files: read-only, hidden and system ones
// after clearing their attributes. An entry with the directory bit that is
// still there has no tree node: a link is removed as a link; a real
// directory (another file system mounted there, one made meanwhile) is
// refused, and that stops the zap. The directory is read names first, and
// each file goes whatever its attributes (a DOS without names first gives
// them, and they are cleared first). Returns 0, or 1 when something stays.
int zapfiles(const char *dir) {
  char pattern[PATHBUF];
  snprintf(pattern, sizeof pattern, "%s%s*.*", dir, dir[1] ? "\\" : "");
  findrecord rec;
  for (int rc = findnames(pattern, 0x16, &rec); rc == 0; rc = findnext(&rec)) {
    if (rec.name[0] == '.' || (rec.attr & 0x08)) continue;
    char full[PATHBUF];
    snprintf(full, sizeof full, "%s%s%s", dir, dir[1] ? "\\" : "", rec.name);
    // A file goes whatever its attributes (they would be cleared first); a
    // directory still there is a link, removed as a link, or is refused.
    int rc2 = rec.attr & 0x10 ? dosdelete(full) : doszapfile(full);
    if (rc2 != 0) return 1;
  }
  return 0;
}

// Drops the file list's entry of a directory that was just removed, when
// it was listed.
void dropdirentry(const dirinfo *node) {
  if (strcmp(parentpath(node->path), curpath) != 0) return;
  for (int i = 0; i < filelist.count; i++) {
    if (!strcmp(filelist.entry[i]->name, node->name)) {
      dropentry(i);
      afterdrops();
      return;
    }
  }
}

// Whether the tree shows every subdirectory on the disk below node i (the
// zap removes nodes; a directory made since the scan has none). The nodes
// of a subtree lie in path order, so each is found by halving.
bool zaptreewhole(int i) {
  if (i == NOCURNODE) return false;
  int j = i;
  while (j + 1 <= treepane.last && dirtree[j + 1]->depth > dirtree[i]->depth) j++;
  auto before = [](const dirinfo *node, const char *path) {
    return treepathcmp(node->path, path) < 0;
  };
  for (int k = i; k <= j; k++) {
    if (dirtree[k]->depth >= TREESCANDEPTH) continue;  // not looked into; the disk said none
    char pattern[PATHBUF];
    snprintf(pattern, sizeof pattern, "%s\\*.*", dirtree[k]->path);
    findrecord rec;
    for (int rc = finddirs(pattern, 0x16, &rec); rc == 0; rc = findnext(&rec)) {
      char path[PATHBUF];
      snprintf(path, sizeof path, "%s\\%s", dirtree[k]->path, rec.name);
      dirinfo **at = std::lower_bound(dirtree + k, dirtree + j + 1, path, before);
      if (at == dirtree + j + 1 || strcmp((*at)->path, path) != 0) return false;
    }
  }
  return true;
}

// Whether the directory named target is empty of everything but "." and "..".
bool dirempty(const char *target) {
  char pattern[PATHBUF];
  snprintf(pattern, sizeof pattern, "%.150s\\*.*", target);
  findrecord rec;
  for (int rc = findfirst(pattern, 0xFF, &rec); rc == 0; rc = findnext(&rec))
    if (rec.name[0] != '.') return false;
  return true;
}

// The message that says why a zap stops before deleting anything: what
// (a name, or "it") is in the way.
void zapwhy(char *line, size_t size, int why, const char *what) {
  const char *tail = ": nothing was deleted";
  switch (why) {
  case ZAPHIDDEN: snprintf(line, size, "It holds %s, which is not listed%s", what, tail); break;
  case ZAPDEEP: snprintf(line, size, "%s lies deeper than the tree goes%s", what, tail); break;
  case ZAPMOUNT: snprintf(line, size, "%s is another file system%s", what, tail); break;
  case ZAPUNREADABLE: snprintf(line, size, "I may not read %s%s", what, tail); break;
  case ZAPLOCKED: snprintf(line, size, "I may not change %s%s", what, tail); break;
  default: snprintf(line, size, "It is a link or where a file system is mounted%s", tail); break;
  }
}

// What stops a zap of target before anything is deleted: the disk, looked
// through whole (doszapcheck), or a subdirectory the tree does not show
// (the zap works from its nodes). Returns 0, or 1 after saying what stops
// it, nothing deleted.
int zapblocked(const char *target) {
  int i = nodeof(target);
  int depth = i == NOCURNODE ? 0 : TREESCANDEPTH - dirtree[i]->depth;
  int why = ZAPOK;
  char name[48], line[128];
  if (i != NOCURNODE && doszapcheck(target, depth, &why, name, sizeof name) != 0) {
    for (char *p = name; *p; p++)
      if (*p == '/') *p = '\\';
    zapwhy(line, sizeof line, why, name[0] ? name : "it");
  } else if (!zaptreewhole(i)) {
    snprintf(line, sizeof line,
             "The tree does not show all of it (U reads it again): nothing "
             "was deleted");
  } else {
    return 0;
  }
  msgbox(2, "An error occurred while I was trying to Zap this directory", msgboxfit(line));
  return 1;
}

// The questions before a zap; true to go on.
bool zapasked(const char *target, const char *name) {
  if (dirempty(target))
    return msgbox(4, "Are you absolutely certain you want to delete",
                  strlen(target) > MSGBOXLINE ? "this directory (Y/N)?" : target) == 1;
  beep();
  char line[96];
  snprintf(line, sizeof line, "WARNING!! - %s is not empty!  Shall I continue, thereby", name);
  if (msgbox(4, line, "deleting all of the files and subdirectories it contains (Y/N)?") != 1)
    return false;
  return msgbox(4, "Are you absolutely sure you want to do this? - once they are deleted",
                "these files & directories will be extremely difficult to recover") == 1;
}

}  // namespace

int deletefile(int index) {
  fileinfo *f = filelist.entry[index];
  if (f->attr & (0x10 | 0x08)) return 1;
  if (entrygone(index)) return 1;
  if ((f->attr & 0x01) && !askreadonly(index, "delete")) return 1;
  if (dosdelete(f->name) != 0) return 1;
  diskspend(-(int64_t)(uint32_t)f->size);
  dropentry(index);
  return 0;
}

void deletefiles() {
  int current = filepane.top + filepane.cursor;
  if (!tagmode) {
    if (filelist.count == 0) return;
    const fileinfo *f = filelist.entry[current];
    if (f->attr & 0x08) return;
    if (f->attr & 0x10) {
      if (f->name[0] != '.') deletedir();
      return;
    }
  }
  char line2[64];
  snprintf(line2, sizeof line2, "delete %s (Y/N)?",
           tagmode ? "all of the tagged files" : filelist.entry[current]->name);
  if (msgbox(4, "Are you sure you want to", line2) != 1) {
    showpath(0, 79);
    return;
  }
  if (tagmode) {
    progress(1, nullptr, "          Deleting...           ");
    filewalkbegin();  // an entry deleted leaves a hole until the walk ends
    for (int i = 0; i < filelist.count; i++) {
      if (!filelist.entry[i] || !filelist.entry[i]->tagged) continue;
      progress(2, filelist.entry[i]->name, nullptr);
      deletefile(i);
    }
    filewalkend();
    progress(0, nullptr, nullptr);
  } else {
    showpath(0, 79);
    deletefile(current);
  }
  afterdrops();
}

int deletedir() {
  treecomplete();  // the zap walks the whole subtree
  const dirinfo *node = nullptr;
  char target[PATHBUF], name[13];
  if (treepaneactive) {
    int index = treepane.top + treepane.cursor;
    if (index == 0) {
      msgbox(2, "Sorry, I can't delete the root directory",
             "(Only SUB-directories can be deleted)");
      return 0;
    }
    node = dirtree[index];
    snprintf(target, sizeof target, "%s", node->path);
    snprintf(name, sizeof name, "%s", node->name);
  } else {
    if (entrygone(filepane.top + filepane.cursor)) return 0;
    const fileinfo *f = filelist.entry[filepane.top + filepane.cursor];
    snprintf(target, sizeof target, "%s%s%s", curpath, curpath[1] ? "\\" : "", f->name);
    snprintf(name, sizeof name, "%s", f->name);
  }
  if (zapblocked(target) || !zapasked(target, name)) return 0;
  size_t n = strlen(target);
  bool inside = !strcmp(curpath, target) || (!strncmp(curpath, target, n) && curpath[n] == '\\');
  if (inside) doschdir(parentpath(target));
  if (zapdir(target) != 0) {
    if (!reenterdir()) refreshtree();  // the tree, the cache and the list brought in line
    msgbox(2, "An error occurred while I was trying to Zap this directory",
           "The deletion was not fully completed");
    return 0;
  }
  treelines();
  paneredraw(&treepane, drawdirline);
  if (inside) changedir(parentpath(target));
  if (treepane.cursor > treepane.bottom - treepane.top) {
    int row = treepane.bottom - treepane.top;
    if (treepaneactive) {
      treepane.marker = 0xFF;
      panemoveto(&treepane, row);
    } else {
      treepane.cursor = (int8_t)row;
    }
  }
  return 1;
}

namespace {

// Whether the directory of a tree node may be emptied as part of a zap on
// the mount top: on the disk it is still a directory reached without a
// link (so it lies below the zapped one) on that mount, and no mount's
// root. A node the disk no longer agrees with is never a way out.
bool zapallowed(const char *path, const dosidrec &top) {
  dosidrec id;
  return dosident(path, &id) == 0 && !id.linked && !id.mountroot && id.mount == top.mount;
}

}  // namespace

int zapdir(const char *target) {
  int i = nodeof(target);
  if (i == NOCURNODE || i == 0) return 1;
  dosidrec top;
  if (dosident(target, &top) != 0 || top.linked || top.mountroot) return 1;
  int j = i;
  while (j + 1 <= treepane.last && dirtree[j + 1]->depth > dirtree[i]->depth) j++;
  for (int k = j; k >= i; k--) {
    if (!zapallowed(dirtree[k]->path, top)) return 1;
    if (zapfiles(dirtree[k]->path) != 0 || dosrmdir(dirtree[k]->path) != 0) return 1;
    dropdirentry(dirtree[k]);
    removedir(k);
  }
  showdisk(1);
  return 0;
}
