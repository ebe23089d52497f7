// The rename command (R): the current file, the directory under the tree
// cursor, or the tagged files through a pattern; the tree, the cache file
// and the file list follow.
#include "rename.h"

#include "copymove.h"
#include "progress.h"
#include "core/wildcard.h"

#include "console/dos.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "tree/enterdir.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "tree/dirtree.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int NAMEMAX = 12;   // characters of the new name
constexpr int PATHBUF = 160;  // a built destination path

// True for a rename from the tree pane (the directory under its cursor).
bool fromtree() { return !tagmode && treepaneactive; }

// Rewrites the path of node so that its first oldlen characters become newpath.
void treerepath(dirinfo *node, size_t oldlen, const char *newpath) {
  char path[sizeof node->path];
  snprintf(path, sizeof path, "%s%s", newpath, node->path + oldlen);
  memcpy(node->path, path, sizeof path);
  if (node->mark) snprintf(curpath, PATHMAX, "%s", node->path);
}

// The current directory as DOS has it now (a rename may have moved it).
void rereadcurpath() {
  char cwd[DOSDIRMAX] = "";
  if (dosgetcwd(0, cwd) != 0) return;
  snprintf(curpath, PATHMAX, "\\%s", cwd);
  for (char *p = curpath; *p; p++) *p = (char)toupper((unsigned char)*p);
}

// A typed name that holds a drive or directory part: the rename renames in
// place only.
bool hasplace(const char *name) { return strpbrk(name, "\\/:") != nullptr; }

}  // namespace

void treerename(const char *oldname, const char *newname) {
  int index = NOCURNODE;
  if (fromtree()) {
    index = treepane.top + treepane.cursor;
  } else {
    char path[PATHMAX + 16];
    snprintf(path, sizeof path, "%s%s%s", curpath, curpath[1] ? "\\" : "", oldname);
    for (int i = 0; i <= treepane.last; i++)
      if (dirtree[i] && !strcmp(dirtree[i]->path, path)) index = i;
  }
  if (index == NOCURNODE || index == 0 || !dirtree[index]) return;
  dirinfo *node = dirtree[index];
  char oldpath[sizeof node->path], newpath[sizeof node->path];
  snprintf(oldpath, sizeof oldpath, "%s", node->path);
  size_t oldlen = strlen(oldpath);
  snprintf(newpath, sizeof newpath, "%.*s%s", (int)(oldlen - strlen(oldname)), oldpath, newname);
  snprintf(node->name, sizeof node->name, "%s", newname);
  treerepath(node, oldlen, newpath);
  for (int i = index + 1; i <= treepane.last && dirtree[i] && dirtree[i]->depth > node->depth; i++)
    treerepath(dirtree[i], oldlen, newpath);
  rereadcurpath();
  sorttree();
  treelines();
  markcurdir(1);
  showpath(0, 79);
}

int renameone(const char *old, const char *pattern, int index) {
  char newname[PATHBUF];
  if (!fromtree() && entrygone(index)) return 1;
  if (destname(pattern, old, newname) != 0 || !strcmp(newname, old)) return 1;
  if (dosrename(old, newname) != 0) return 1;
  bool tree = fromtree();
  char oldbase[13], newbase[13];
  snprintf(oldbase, sizeof oldbase, "%.12s", tree ? name83(old) : old);
  snprintf(newbase, sizeof newbase, "%.12s", tree ? name83(newname) : newname);
  bool isdir = index >= 0 && index < filelist.count && filelist.entry[index]->attr & 0x10;
  if (tree || isdir) treerename(oldbase, newbase);
  if (tree) {
    if (strcmp(parentpath(old), curpath) != 0) return 0;
    index = -1;
    for (int i = 0; i < filelist.count; i++)
      if (!strcmp(filelist.entry[i]->name, oldbase)) index = i;
    if (index < 0) return 0;
  }
  fileinfo *f = filelist.entry[index];
  snprintf(f->name, sizeof f->name, "%s", newbase);
  setentryext(f);
  return 0;
}

void renamecmd() {
  treecomplete();  // a directory renamed takes its whole subtree along
  int current = filepane.top + filepane.cursor;
  char old[PATHBUF], start[INBOXMAX + 1] = "";
  if (!tagmode && filepaneactive) {
    if (filelist.count == 0 || filelist.entry[current]->name[0] == '.') return;
    if (filelist.entry[current]->attr & 0x08) {
      msgbox(2, "Sorry, I can't rename the", "volume label (yet)");
      return;
    }
    snprintf(old, sizeof old, "%s", filelist.entry[current]->name);
    snprintf(start, sizeof start, "%.75s", old);
  } else if (!tagmode) {
    const dirinfo *node = dirtree[treepane.top + treepane.cursor];
    if ((dosversion() & 0xFF) < 3 || !node) return;
    if (treepane.top + treepane.cursor == 0) {
      msgbox(2, "Sorry, I can't rename the root directory",
             "(only SUB-directories can be renamed)");
      return;
    }
    snprintf(old, sizeof old, "%s", node->path);
    snprintf(start, sizeof start, "%s", name83(old));
  } else if (!treepaneactive && !filepaneactive) {
    return;
  }
  char prompt[128], input[INBOXMAX + 1];
  snprintf(prompt, sizeof prompt, "Enter a new name for %s", tagmode ? "the tagged files" : start);
  for (;;) {
    snprintf(input, sizeof input, "%s", start);
    if (inbox(prompt, input, NAMEMAX, nullptr)) return;
    if (!hasplace(input)) break;
    msgbox(2, "Please enter the new name only", "(M moves files to another directory)");
  }
  for (char *p = input; *p; p++) *p = (char)toupper((unsigned char)*p);
  char pattern[PATHBUF];
  if (fromtree())
    destfor(input, parentpath(old), pattern);  // the directory's new full path
  else
    snprintf(pattern, sizeof pattern, "%s", input);
  if (tagmode) {
    if (filelist.taggedcount > 1 && !haswild(pattern)) {
      msgbox(2, "All of the tagged files cannot have the same name",
             "(use wildcards to rename more than one file)");
      return;
    }
    progress(1, nullptr, "          Renaming...           ");
    filewalkbegin();  // an entry whose file went meanwhile leaves a hole until the walk ends
    for (int i = 0; i < filelist.count; i++) {
      const fileinfo *f = filelist.entry[i];
      if (!f || !f->tagged || (f->attr & 0x08)) continue;
      char name[13];
      snprintf(name, sizeof name, "%s", f->name);
      progress(2, name, nullptr);
      renameone(name, pattern, i);
    }
    filewalkend();
    progress(0, nullptr, nullptr);
  } else {
    renameone(old, pattern, current);
  }
  sortfiles(0);
}
