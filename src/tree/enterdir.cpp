// Changing the current directory, entering one from the file pane, and
// coming back to the manager's directory.
#include "enterdir.h"

#include "dirtree.h"
#include "treecache.h"

#include "console/dos.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosattr.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/filepane.h"

#include <cstdio>
#include <cstring>

const char *parentpath(const char *path) {
  static char parent[PATHMAX];
  snprintf(parent, sizeof parent, "%s", path);
  char *last = strrchr(parent, '\\');
  // With no backslash at all, the copy comes back unchanged.
  if (!last) return parent;
  char *first = strchr(parent, '\\');
  // When the last backslash is also the first (the root's, or the one after a drive), the cut
  // keeps it: "C:\\A" ends after "C:\\".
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
    // The root "\\" ends in a backslash already, so no separator is added: "\\" with "DOS" gives
    // "\\DOS", "\\DOS" with "UTIL" gives "\\DOS\\UTIL".
    int n = snprintf(target, sizeof target, "%s%s%s", curpath, strcmp(curpath, "\\") ? "\\" : "",
                     f->name);
    // snprintf returns the full length, so n at least the buffer size means a cut path, which is
    // refused.
    if (n >= (int)sizeof target) return 1;  // deeper than a path can be
  }
  return changedir(target);
}

int reenterdir() {
  selectdrive(curdrive);
  if (doschdir(curpath) == 0) return 0;
  char dir[PATHMAX];
  snprintf(dir, sizeof dir, "%s", curpath);
  // The root test ends the climb, since parentpath of "\\" is "\\" again.
  while (doschdir(dir) != 0 && strcmp(dir, "\\") != 0)
    snprintf(dir, sizeof dir, "%s", parentpath(dir));
  refreshtree();
  return 1;
}

int changedir(const char *path) {
  if (strlen(path) >= PATHMAX || doschdir(path) != 0) return 1;
  // memmove allows path to point into curpath itself.
  memmove(curpath, path, strlen(path) + 1);
  markcurdir(0);
  if (treepaneactive && pointerhidden) activatefiles();
  loadfiles();
  return 0;
}
