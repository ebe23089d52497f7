// Entering a directory from the file pane.
#include "enterdir.h"

#include "pane.h"
#include "state.h"

#include "console/dos.h"
#include "dos/dosattr.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "tree/treecache.h"

#include <cstdio>
#include <cstring>

const char *parentpath(const char *path) {
  static char parent[PATHMAX];
  snprintf(parent, sizeof parent, "%s", path);
  char *last = strrchr(parent, '\\');
  if (!last) return parent;
  char *first = strchr(parent, '\\');
  if (last == first)
    last[1] = 0;  // the only backslash stays
  else
    *last = 0;
  return parent;
}

int enterentry(int index) {
  if (index < 0 || index >= filelist.count) return 1;
  const fileinfo *f = filelist.entry[index];
  if (!(f->attr & DOSADIR)) return 1;
  char target[PATHMAX];
  if (!strcmp(f->name, ".")) {
    snprintf(target, sizeof target, "%s", curpath);
  } else if (!strcmp(f->name, "..")) {
    snprintf(target, sizeof target, "%s", parentpath(curpath));
  } else {
    int n = snprintf(target, sizeof target, "%s%s%s", curpath, strcmp(curpath, "\\") ? "\\" : "",
                     f->name);
    if (n >= (int)sizeof target) return 1;  // deeper than a path can be
  }
  return changedir(target);
}

int reenterdir() {
  selectdrive(curdrive);
  if (doschdir(curpath) == 0) return 0;
  char dir[PATHMAX];
  snprintf(dir, sizeof dir, "%s", curpath);
  while (doschdir(dir) != 0 && strcmp(dir, "\\") != 0)
    snprintf(dir, sizeof dir, "%s", parentpath(dir));
  refreshtree();
  return 1;
}
