// Changing drive, directory and file mask from one typed entry, and
// creating a subdirectory in the tree and the file list.
#include "newpath.h"

#include "config/settings.h"
#include "console/dos.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "core/wildcard.h"
#include "dos/dosfile.h"
#include "tree/dirtree.h"
#include "files/filepane.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

static char pathrecall[INBOXMAX + 1];  // last accepted path/mask entry, offered by F3 and Up

constexpr int MASKMAX = 12;   // characters of a mask
constexpr int NAMEMAX = 12;   // characters of a new subdirectory's name
constexpr int TREEROWS = 19;  // lines the tree pane shows

// Converts text to upper case in place.
static void pathupper(char *text) {
  for (; *text; text++) *text = (char)toupper((unsigned char)*text);
}

// Puts the current directory of the current drive, from the root and in
// upper case, in dir (PATHMAX bytes).
static void pathcurrent(char *dir) {
  char cwd[DOSDIRMAX] = "";
  dosgetcwd(0, cwd);
  cwd[sizeof cwd - 1] = 0;
  snprintf(dir, PATHMAX, "\\%s", cwd);
  pathupper(dir);
}

// Paints row 0 as the plain top border.
static void pathtopborder() {
  char row[81];
  memset(row, 0xCD, 80);
  row[0] = (char)0xC9;
  row[79] = (char)0xBB;
  row[80] = 0;
  winputs(mainwindow, 0, 0, row, settings.normal);
}

// Selects the drive of letter and blanks the disk figures. Returns 0, or 1
// after the message when the drive cannot be selected.
static int pathdrive(int letter) {
  if (letter < 'A' || letter > 'Z' || !selectdrive(letter - 'A')) {
    char text[48];
    snprintf(text, sizeof text, "Oops!  I couldn't change to drive %c", letter);
    msgbox(2, text, "I'll start on the default drive instead");
    return 1;
  }
  curdrive = letter - 'A';
  for (int row = 1; row <= 3; row++) winputs(mainwindow, row, 9, "           ", settings.normal);
  return 0;
}

// Enters the directory rest names, relative to the current directory
// unless it starts at the root; when that is no directory its last part
// becomes the mask (at most 12 characters) and the part before it is
// entered. Failing both, the directory of departure is entered again.
static void pathenter(const char *rest) {
  char from[PATHMAX];
  pathcurrent(from);
  char target[PATHMAX + 128];
  if (rest[0] == '\\')
    snprintf(target, sizeof target, "%s", rest);
  else
    snprintf(target, sizeof target, "%s%s%s", from, from[1] ? "\\" : "", rest);
  size_t len = strlen(target);
  if (len > 1 && target[len - 1] == '\\') target[len - 1] = 0;
  if (doschdir(target) == 0) return;
  char *slash = strrchr(target, '\\');
  if (strlen(slash + 1) <= MASKMAX) strcpy(curmask, slash + 1);
  slash[slash == target ? 1 : 0] = 0;
  if (doschdir(target) == 0) return;
  msgbox(2, "I was unable to change to the specified directory",
         "so I'll start in the default directory");
  if (doschdir(from) != 0) doschdir("\\");
}

int newpath(const char *entry, int forced) {
  char work[128] = "";
  if (!entry) {
    if (inbox("Enter your new path/mask below", work, 100, pathrecall)) return 1;
  } else {
    snprintf(work, sizeof work, "%s", entry);
  }
  pathslashes(work);
  pathupper(work);
  pathtopborder();
  int drivechanged = 0;
  const char *rest = work;
  if (work[0] && work[1] == ':') {
    if (work[0] != 'A' + curdrive || forced) {
      if (pathdrive(work[0])) {
        showpath(0, 79);  // nothing changed: the header as it was
        return 1;
      }
      drivechanged = 1;
    }
    rest = work + 2;
  }
  if (*rest) pathenter(rest);
  pathcurrent(curpath);
  if (entry && !forced) return 0;
  clearfilepane();
  if (drivechanged) {
    showdisk(1);
    loadtreelater();
  } else {
    markcurdir(0);
  }
  if (!haswild(curmask)) {
    msgbox(2, "Sorry, I can't use that mask", "(it doesn't contain wildcards)");
    strcpy(curmask, "*.*");
  }
  loadfiles();
  return 0;
}

// Asks for the name of a new subdirectory of parentname until it holds no
// backslash; name (INBOXMAX + 1 bytes) gets it in upper case, at most 12
// characters. Returns 0, or 1 when cancelled.
static int makedirask(const char *parentname, char *name) {
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter the name of the new subdirectory of %s below", parentname);
  for (;;) {
    name[0] = 0;
    if (inbox(prompt, name, 80, nullptr)) return 1;
    if (!strpbrk(name, "\\/")) break;
    msgbox(2, "Please enter the subdirectory name only", "(ie. do not specify the full path)");
  }
  pathupper(name);
  name[NAMEMAX] = 0;
  return 0;
}

// Appends the directory just made in the current directory, as DOS found
// it, to the file list, sorts it and shows the new count.
static void makedirlist(const findrecord *rec) {
  int index = filelist.count;
  if (makeentry(rec, index, 1) == 0) {
    filelist.count++;
    filepane.last = index;
    if (filepane.bottom < TREEROWS - 1 && index > 0) filepane.bottom++;
  }
  sortfiles(0);
  char count[8];
  snprintf(count, sizeof count, "%4d", filelist.count);
  winputs(mainwindow, 1, 74, count, settings.normal);
}

// Finds the directory just made at path, whose name DOS may have cut to
// 8.3 as it made it. Returns 0 with its entry, or 1 after the message when
// DOS cannot find it: the directory is then removed again, so that none
// exists that neither the tree nor the list shows.
static int makedirfound(const char *path, findrecord *rec) {
  if (findfirst(path, 0x16, rec) == 0 && (rec->attr & 0x10)) return 0;
  dosrmdir(path);
  msgbox(2, "Oh,oh - something's wrong - I can't find the dir I just made",
         "That shouldn't happen!  Please let Vantor know what happened");
  return 1;
}

// The index of the node of path, or NOCURNODE.
static int makedirfind(const char *path) {
  for (int i = 0; i <= treepane.last; i++)
    if (dirtree[i] && !strcmp(dirtree[i]->path, path)) return i;
  return NOCURNODE;
}

// Adds the node of a new directory below parent and shows it in the tree
// pane, the cursor on it when the tree pane is active.
static void makedirnode(const dirinfo *parent, const char *name, const char *path) {
  dirinfo *node = new (std::nothrow) dirinfo{};
  if (!node) return;
  node->depth = (int8_t)std::min(parent->depth + 1, 127);
  snprintf(node->name, sizeof node->name, "%s", name);
  snprintf(node->path, sizeof node->path, "%s", path);
  treepane.last++;
  dirtree[treepane.last] = node;
  sorttree();
  curnode = makedirfind(curpath);  // the sort may have moved the current node
  treelines();
  if (treepane.bottom < TREEROWS - 1) treepane.bottom++;
  int i = makedirfind(path), last = treepane.last;
  if (i < treepane.top || i > treepane.bottom) {
    int top = i + TREEROWS - 1 >= last ? std::max(last - (TREEROWS - 1), 0) : i;
    treepane.top = top;
    treepane.bottom = std::min(top + TREEROWS - 1, last);
  }
  paneredraw(&treepane, drawdirline);
  if (treepaneactive)
    panemoveto(&treepane, i - treepane.top);
  else
    treepane.cursor = (int8_t)(i - treepane.top);
}

void makedir() {
  treecomplete();  // the new node joins the whole tree
  // With the file pane active and the current directory missing from the
  // tree (deeper than the scan reaches), the directory is made in the
  // current directory and joins the file list, but the tree gains no node.
  int parent = filepaneactive ? curnode : treepane.top + treepane.cursor;
  if (treepane.last >= treecapacity() - 1 || treeroomfor(treepane.last + 1) != 0) {
    msgbox(2, "Sorry, ZOLT can only handle 150 directories.  If I allowed",
           "you to create this one we would exceed the limit");
    return;
  }
  const dirinfo *node = parent == NOCURNODE ? nullptr : dirtree[parent];
  const char *parentpath = node ? node->path : curpath;
  const char *slash = strrchr(parentpath, '\\');
  const char *parentname = node ? node->name : (slash && slash[1] ? slash + 1 : "\\");
  char name[INBOXMAX + 1];
  if (makedirask(parentname, name)) return;
  char path[PATHMAX + INBOXMAX + 2];  // room for any name, checked against a node below
  snprintf(path, sizeof path, "%s%s%s", parentpath, parentpath[1] ? "\\" : "", name);
  findrecord rec;
  if (strlen(path) >= sizeof node->path || dosmkdir(path) != 0) {
    msgbox(2, "I was unable to create", msgboxfit(path));
    return;
  }
  if (makedirfound(path, &rec)) return;
  snprintf(path, sizeof path, "%s%s%s", parentpath, parentpath[1] ? "\\" : "", rec.name);
  if (parent == curnode || !node) makedirlist(&rec);
  if (node) makedirnode(node, rec.name, path);
}

void newpathreset() { pathrecall[0] = 0; }
