// Entering a directory from the file pane.
#include "enterdir.h"

#include "files/filelist.h"
#include "pane.h"
#include "dos/dosattr.h"
#include "state.h"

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
