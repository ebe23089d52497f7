// The find command.
#include "findfile.h"

#include "dirtree.h"

#include "config/config.h"
#include "console/dos.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/filepane.h"
#include "enterdir.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

void (*findexternal)(const char *name);  // runs the external finder (given at start-up)

namespace {

constexpr int FINDNAMEMAX = 15;

char findrecall[INBOXMAX + 1];  // the last name looked for, offered by F3 and Up

// The tree pane as it was before a search.
struct treeplace {
  int8_t cursor;
  int32_t top, bottom;
  bool filesactive;
};

void restoreplace(const treeplace &p) {
  if (p.filesactive) activatefiles();
  treepane.bottom = p.bottom;
  treepane.cursor = p.cursor;
  if (treepane.top != p.top) {
    treepane.top = p.top;
    paneredraw(&treepane, treepainter);
  }
  if (treepaneactive) panemoveto(&treepane, p.cursor);
}

// Goes to a find: its directory, the file pane active, the file under the
// cursor with the page scrolled to show it. False when the list does not
// hold it.
bool gothere(const dirinfo *node, const char *name) {
  if (strcmp(node->path, curpath) != 0) changedir(node->path);
  if (treepaneactive) activatefiles();
  int k = 0;
  while (k < filelist.count && strcmp(filelist.entry[k]->name, name) != 0) k++;
  if (k == filelist.count) return false;
  if (k < filepane.top || k > filepane.bottom) {
    int top = k + 18 >= filepane.last ? filepane.last - 18 : k;
    filepane.top = top < 0 ? 0 : top;
    filepane.bottom = std::min<int>(filepane.top + 18, filepane.last);
    paneredraw(&filepane, paintfile);
  }
  panemoveto(&filepane, k - filepane.top);
  showheader(0);
  return true;
}

enum class answer { on, quit, went };

// Offers each match in the directory of node; counts them in *found.
answer offer(const dirinfo *node, const char *name, int *found) {
  char pattern[DOSPATHMAX];
  snprintf(pattern, sizeof pattern, "%s%s%s", node->path, node->depth ? "\\" : "", name);
  findrecord rec;
  for (int rc = findfirst(pattern, 0xFF, &rec); rc == 0; rc = findnext(&rec)) {
    if (rec.name[0] == '.') continue;
    ++*found;
    char line[DOSPATHMAX + 32];
    snprintf(line, sizeof line, "%s was found in %s", rec.name, node->path);
    if (strlen(line) > MSGBOXLINE)
      snprintf(line, sizeof line, "%s was found in the highlighted directory", rec.name);
    int key = toupper(msgbox(3, line, "Shall I go there (Y/N/Q)?") & 0xFF);
    if (key == 'Q') return answer::quit;
    if (key != 'Y') continue;
    if (!gothere(node, rec.name))
      msgbox(2, "Unable to go to the file!  Let Vantor", "know something is screwy in findfile()");
    return answer::went;
  }
  return answer::on;
}

}  // namespace

void findfile() {
  char name[INBOXMAX + 1] = "";
  if (inbox("Enter the name of the file you wish to find", name, FINDNAMEMAX, findrecall)) return;
  for (char *p = name; *p; p++) *p = (char)toupper((unsigned char)*p);
  if (usrtable[5].cmd[0] && findexternal) {
    findexternal(name);
    return;
  }
  treecomplete();  // every directory is searched
  treeplace before{treepane.cursor, treepane.top, treepane.bottom, filepaneactive != 0};
  if (before.filesactive) activatetree();
  treepane.cursor = 0;
  panehome(&treepane, treepainter);
  int found = 0;
  for (int i = 0; i <= treepane.last; i++) {
    answer a = offer(dirtree[i], name, &found);
    if (a == answer::went) return;
    if (a == answer::quit) break;
    if (i < treepane.last) panedown(&treepane, treepainter);
  }
  restoreplace(before);
  char line[128];
  if (found == 0)
    snprintf(line, sizeof line, "%s was not found", name);
  else if (found == 1)
    snprintf(line, sizeof line, "1 occurence of %s was found", name);
  else
    snprintf(line, sizeof line, "%d occurences of %s were found", found, name);
  msgbox(2, line, "Hit any key to continue");
}

void findreset() { findrecall[0] = 0; }
