// Copy (C) and move (M) of the current file or of the tagged files: the
// destination typed or picked in the tree, mapped onto each source name
// through the wildcard engine; the overwrite questions; the copy loop.
#include "copymove.h"

#include "delete.h"
#include "progress.h"
#include "core/wildcard.h"

#include "config/settings.h"
#include "console/dos.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/doserror.h"
#include "dos/doshost.h"
#include "dos/dosattr.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "tree/dirtree.h"
#include "files/filepane.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

constexpr int COPYBUFMAX = 31744;         // the largest copy buffer asked for
constexpr int COPYBUFMIN = 1024;          // a copy needs at least this much
constexpr int PATHBUF = 160;              // a full path or pattern with room to spare
constexpr unsigned COPYPIECE = 1u << 30;  // bytes asked of the DOS world's copy at once

char copyrecall[INBOXMAX + 1];  // the last destination of a copy, offered by F3
char moverecall[INBOXMAX + 1];  // the last destination of a move

// What the destination text names, looked up once for all the files of a
// copy or move (the command itself never changes it): the text and its
// search result, the attributes or -1 for nothing there.
struct destlookup {
  bool on;  // within a copy or move command
  char text[PATHBUF];
  int attr;
} destseen;

// The tree cursor's directory as the destination text.
void treedest(char *text) {
  const dirinfo *node = dirtree[treepane.top + treepane.cursor];
  snprintf(text, INBOXMAX + 1, "%.75s", node ? node->path : "\\");
}

// One message of a failed copy: "Copying of NAME aborted" and the reason.
int copyfailed(const char *name, const char *reason) {
  char line[64];
  snprintf(line, sizeof line, "Copying of %s aborted", name);
  msgbox(2, line, reason);
  return 1;
}

// The largest copy buffer the heap gives, in steps of 512 bytes.
char *copybuffer(int *size) {
  for (int n = COPYBUFMAX; n >= 512; n -= 512) {
    if (char *buf = new (std::nothrow) char[n]) {
      *size = n;
      return buf;
    }
  }
  *size = 0;
  return nullptr;
}

// True when both names reach the same file: the same full path, the same
// true name (an alias and its host name, two drive letters over one
// directory), or one file on the host (a hard link). A copy or a move onto
// it has nothing to do.
bool samefile(const char *a, const char *b) {
  if (!strcasecmp(a, b)) return true;
  char ta[DOSPATHMAX], tb[DOSPATHMAX];
  int attr;
  if (dosgetattr(a, &attr) != 0) return false;  // a name that is not there is no other
  if (dostruename(a, ta) == 0 && dostruename(b, tb) == 0 && !strcmp(ta, tb)) return true;
  dosidrec ia, ib;
  return dosident(a, &ia) == 0 && dosident(b, &ib) == 0 && ia.dev == ib.dev && ia.ino == ib.ino;
}

// A file known by its alias goes on under its host name elsewhere: a
// destination name built from the source's own alias means the file of
// that host name in the destination's directory, under the name it has
// (or will get) there, not the file the alias stands for there. *carried:
// the name was so changed, and questions name the file by its host name.
void carryname(const fileinfo *f, char *built, bool *carried) {
  *carried = false;
  if (!strchr(f->name, '~') || strcasecmp(name83(built), f->name) != 0) return;
  const char *slash = strrchr(built, '\\');
  if (!slash || slash == built) return;
  char dir[PATHBUF], there[DOSPATHMAX];
  snprintf(dir, sizeof dir, "%.*s", (int)(slash - built + (slash[-1] == ':')), built);
  if (dosnamethere(f->name, dir, there) != 0) return;
  snprintf(built, PATHBUF, "%s", there);
  *carried = true;
}

// The question about an existing destination (question: its second line
// outside tag mode; in tag mode G is offered too): 1 to go on. The file is
// named by its true name, the name of the file that will be written, or,
// for a name carried from a file known by its alias, by its host name.
int askoverwrite(const char *name, int attr, bool byhost, const char *question,
                 const char *tagged) {
  if (attr & 0x01) msgbox(1, nullptr, nullptr);  // a read-only one is always asked about
  char line1[DOSPATHMAX + 48], shown[DOSPATHMAX];
  if (!(byhost && doshostname(name, shown, 48) == 0) && dostruename(name, shown) != 0)
    snprintf(shown, sizeof shown, "%s", name);
  snprintf(line1, sizeof line1, "%s already exists%s", shown,
           attr & 0x01 ? " and is marked read-only" : "");
  return msgbox(5, msgboxfit(line1), tagmode ? tagged : question) == 1;
}

// The copy loop: source to destination by the DOS world's copy, a piece
// at a time; buf is its transfer area when it has no memory of its own.
// Returns 0, 1 when a write fell short (or the written file could not be
// closed), 2 when the totals differ.
int copyloop(int in, int out, char *buf, int size, int64_t *copied) {
  int64_t totalread = 0, totalwritten = 0;
  for (;;) {
    unsigned got = 0, put = 0;
    int err = doscopy(in, out, COPYPIECE, buf, (unsigned)size, &got, &put);
    if (err == DOSEFULL) return 1;
    totalread += err ? -1 : got;
    if (err) break;
    totalwritten += put;
    if (put < got) return 1;
    if (got < COPYPIECE) break;
  }
  *copied = totalwritten;
  return totalwritten == totalread ? 0 : 2;
}

}  // namespace

int samedir(const char *a, const char *b) {
  const char *sa = strrchr(a, '\\'), *sb = strrchr(b, '\\');
  size_t la = sa ? (size_t)(sa - a + 1) : 0, lb = sb ? (size_t)(sb - b + 1) : 0;
  return la == lb && strncasecmp(a, b, la) == 0;
}

void fullpath(const char *name, char *out) {
  int drive = curdrive;
  char dir[PATHMAX];
  snprintf(dir, sizeof dir, "%s", curpath);
  if (name[0] && name[1] == ':') {
    drive = toupper((unsigned char)name[0]) - 'A';
    name += 2;
    if (drive != curdrive) {
      char cwd[DOSDIRMAX] = "";
      dosgetcwd(drive + 1, cwd);
      snprintf(dir, sizeof dir, "\\%s", cwd);
    }
  }
  if (!strcmp(dir, "\\")) dir[0] = 0;
  if (name[0] == '\\')
    snprintf(out, PATHBUF, "%c:%s", 'A' + drive, name);
  else
    snprintf(out, PATHBUF, "%c:%s\\%s", 'A' + drive, dir, name);
}

int destfor(const char *name, const char *dest, char *out) {
  size_t n = strlen(dest);
  if ((n == 2 && dest[1] == ':') || !strcmp(dest, "\\") || (n == 3 && !strcmp(dest + 1, ":\\"))) {
    snprintf(out, PATHBUF, "%s%s", dest, name);
    return 0;
  }
  char text[PATHBUF];
  snprintf(text, sizeof text, "%s", dest);
  n = strlen(text);
  if (n > 1 && text[n - 1] == '\\') text[n - 1] = 0;
  int attr = -1;
  if (destseen.on && !strcmp(destseen.text, text)) {
    attr = destseen.attr;
  } else if (!haswild(text)) {
    findrecord rec;
    attr = findfirst(text, 0xFF, &rec) == 0 ? rec.attr : -1;
    if (destseen.on) {
      snprintf(destseen.text, sizeof destseen.text, "%s", text);
      destseen.attr = attr;
    }
  }
  if (attr >= 0) {
    if (attr & 0x08) return 2;
    if (attr & 0x10) {
      snprintf(out, PATHBUF, "%.140s\\%.12s", text, name);
      return 0;
    }
  }
  snprintf(out, PATHBUF, "%s", text);
  return haswild(text) ? 0 : 1;
}

int choosedest(char *text, char *recall) {
  treecomplete();  // every directory can be picked
  int switched = filepaneactive;
  if (switched) activatetree();
  treedest(text);
  static const unsigned char endkeys[] = {KEYENTER, KEYESC, KEYF3,   KEYHOME, KEYUP,
                                          KEYPGUP,  KEYEND, KEYDOWN, KEYPGDN, 0};
  int key;
  for (;;) {
    key = editline(text, INBOXMAX, 3, 4, settings.normal, endkeys);
    if (key == KEYENTER || key == KEYESC) break;
    if (key == KEYF3) {
      if (recall[0]) snprintf(text, INBOXMAX + 1, "%s", recall);
      continue;
    }
    painter paint = treepainter;
    if (!paint) continue;
    switch (key) {
    case KEYHOME: panehome(&treepane, paint); break;
    case KEYUP: paneup(&treepane, paint); break;
    case KEYPGUP: panepageup(&treepane, paint); break;
    case KEYEND: paneend(&treepane, paint); break;
    case KEYDOWN: panedown(&treepane, paint); break;
    default: panepagedown(&treepane, paint); break;
    }
    treedest(text);
  }
  restorerows(0, 5);
  if (switched) activatefiles();
  const char *start = text;
  while (*start == ' ') start++;
  if (key == KEYESC || !*start) return 1;
  memmove(text, start, strlen(start) + 1);
  pathslashes(text);
  snprintf(recall, INBOXMAX + 1, "%s", text);
  return 0;
}

namespace {

// The destination of one entry: built from dest through the wildcard
// engine, carried under the source's host name when that was its alias.
// Returns 0 with it in built (and back in dest), 1 when none can be built.
int destinationof(int index, const char *source, char *dest, char *built, bool *carried) {
  if (destname(dest, source, built) != 0) return 1;
  carryname(filelist.entry[index], built, carried);
  snprintf(dest, PATHBUF, "%s", built);
  return 0;
}

// Copies the entry at index to built. asked: the user agreed already that
// an existing file there is replaced (a move that copies).
int copyto(int index, const char *built, bool asked, bool carried) {
  fileattrs(index);  // the copy is given the source's attributes
  const fileinfo *f = filelist.entry[index];
  findrecord rec;
  int oldattr = -1;  // the attributes of the file replaced, given back when the copy fails
  if (findfirst(built, 0xFF, &rec) == 0) {
    if (!asked && !askoverwrite(built, rec.attr, carried, "Shall I overwrite it (Y/N)?",
                                "Shall I overwrite it (Y/N/G)?"))
      return 0;
    oldattr = rec.attr;
    setattributes(built, 0);
  }
  int size;
  char *buf = copybuffer(&size);
  if (size < COPYBUFMIN) {
    delete[] buf;
    return copyfailed(f->name, "I couldn't allocate enough memory!");
  }
  int in, out;
  if (dosopen(f->name, 0, &in) != 0) {
    delete[] buf;
    return copyfailed(f->name, "I couldn't open the source file!");
  }
  if (doscreate(built, 0, &out) != 0) {
    dosclose(in);
    delete[] buf;
    if (oldattr >= 0) setattributes(built, oldattr);
    return copyfailed(f->name, "I couldn't open the destination file!");
  }
  int64_t copied = 0;
  int result = copyloop(in, out, buf, size, &copied);
  dosclose(in);
  unsigned time = dospackclock(f->hour - 1, f->minute - 1, 0);
  unsigned date = dospackdate(f->year + 1900, f->month, f->day);
  if (result == 0) dossetftime(out, time, date);  // the new file has its date when it appears
  // The new file takes the destination's place only when closed complete;
  // a host that reports a deferred write error only at the close has run
  // out of room as surely as a short write. Either way the old file stays.
  if (result != 0)
    dosdiscard(out);
  else if (dosclose(out) != 0)
    result = 1;
  delete[] buf;
  if (result != 0) {
    if (oldattr >= 0) setattributes(built, oldattr);
    if (result == 2)
      return copyfailed(f->name, "The source and destination file sizes didn't match!");
    char line[64];
    snprintf(line, sizeof line, "Copying of %s aborted.  I couldn't write all of the", f->name);
    msgbox(2, line, "data to the destination file.  You may have run out of room.");
    return 1;
  }
  if ((f->attr | 0x20) != 0x20) setattributes(built, f->attr | 0x20);  // made with the archive bit
  if (built[1] != ':' || toupper((unsigned char)built[0]) == 'A' + curdrive) diskspend(copied);
  return 0;
}

// Says that a move did not happen (both files stay as they were).
int notmoved(const char *name) {
  char line[64];
  snprintf(line, sizeof line, "I was unable to move %s", name);
  msgbox(2, line, "(in other words, it wasn't moved)");
  return 1;
}

// A move by copying and then deleting the source (another drive, an old
// DOS, a link, another host file system).
int movebycopy(int index, const char *built, bool asked, bool carried) {
  const fileinfo *f = filelist.entry[index];
  if (copyto(index, built, asked, carried) != 0) return 1;
  if (f->attr != 0 && setattributes(f->name, 0) == 0) filelist.entry[index]->attr = 0;
  if (deletefile(index) == 0) return 0;
  char line[64];
  snprintf(line, sizeof line, "of %s in this directory", f->name);
  msgbox(2, "I was unable to delete the version", line);
  return 1;
}

}  // namespace

int copyone(int index, const char *source, char *dest) {
  char built[PATHBUF];
  bool carried;
  if (entrygone(index)) return 0;
  if (destinationof(index, source, dest, built, &carried) != 0) return 1;
  findrecord rec;
  if (findfirst(built, 0xFF, &rec) == 0 && samefile(built, source)) return 0;
  return copyto(index, built, false, carried);
}

// The destination the question named is replaced in the same step (a
// rename over it), never deleted first; a move that cannot be a rename
// copies onto it (replacing it only when complete) and then deletes the
// source.
int moveone(int index, const char *source, char *dest) {
  const fileinfo *f = filelist.entry[index];
  char built[PATHBUF];
  bool carried;
  if (entrygone(index)) return 1;
  if (destinationof(index, source, dest, built, &carried) != 0) return 1;
  findrecord rec;
  bool exists = findfirst(built, 0xFF, &rec) == 0;
  if (exists && samefile(built, source)) return 1;
  if (tagmode) progress(2, f->name, nullptr);
  if (exists && !askoverwrite(built, rec.attr, carried, "Shall I move this version anyway (Y/N)",
                              "Shall I move this version anyway (Y/N/G)?"))
    return 1;
  bool otherdrive = built[1] == ':' && toupper((unsigned char)built[0]) != 'A' + curdrive;
  if ((dosversion() & 0xFF) < 3) return movebycopy(index, built, exists, carried);
  // The attributes are read before the file leaves where a move to another
  // drive sets the archive bit (a copy reads them itself); a rename on one
  // drive takes them along unread.
  if (otherdrive) fileattrs(index);
  // On one drive a rename; to another drive over the same host file system
  // too, which gives what a copy and a delete would: the file there with
  // its date, its attributes and the archive bit a copy sets, and none
  // here.
  int err = exists       ? dosmoveover(f->name, built)
            : otherdrive ? dosmove(f->name, built)
                         : dosrename(f->name, built);
  if (err == DOSENOTSAME) return movebycopy(index, built, exists, carried);
  if (err != 0) return notmoved(f->name);
  if (otherdrive && !(f->attr & 0x20)) setattributes(built, f->attr | 0x20);
  dropentry(index);
  return 0;
}

namespace {

// The title of the progress window.
const char *movetitle(int copy, const char *dest) {
  if (copy) return "           Copying...           ";
  bool samedrive = dest[1] != ':' || toupper((unsigned char)dest[0]) == 'A' + curdrive;
  if ((dosversion() & 0xFF) >= 3 && samedrive) return "            Moving...           ";
  return "   Moving (via copy/delete)...  ";
}

// Whether the command may go on with the destination text: refused with a
// message (tagged files to one file, no name can be made) or a copy onto
// the tested entry itself. Returns 0 to go on.
int desttest(int copy, const char *dest) {
  int index = tagmode ? filelist.count - 1 : filepane.top + filepane.cursor;
  char out[PATHBUF], full[PATHBUF], src[PATHBUF];
  int r = destfor(filelist.entry[index]->name, dest, out);
  if (tagmode && r == 1 && filelist.taggedcount > 1) {
    msgbox(2, "Operation aborted",
           copy ? "(you can't copy tagged files to a single file)"
                : "(you can't move tagged files to a single file)");
    return 1;
  }
  if (r == 2) {
    msgbox(2, "Operation aborted", "Problem creating destination filename");
    return 1;
  }
  fullpath(filelist.entry[index]->name, src);
  fullpath(out, full);
  return strcasecmp(src, full) == 0;
}

// Copies or moves the entry at index; returns the result of copyone or
// moveone and leaves the built destination in built.
int copymoveone(int copy, int index, const char *dest, char *built) {
  char out[PATHBUF], src[PATHBUF];
  if (destfor(filelist.entry[index]->name, dest, out) == 2) {  // a volume label: no destination
    built[0] = 0;
    return 1;
  }
  fullpath(filelist.entry[index]->name, src);
  fullpath(out, built);
  return copy ? copyone(index, src, built) : moveone(index, src, built);
}

// The file pane drawn in the list a move has shortened.
void pullback() {
  while (filepane.bottom > filepane.last) filepane.bottom--;
  filepane.top = filepane.bottom >= 18 ? filepane.bottom - 18 : 0;
  if (filelist.count == 0) {
    scrollbox(0, 0, 5, 23, 36, 77, settings.normal);  // every file moved away
    return;
  }
  paneredraw(&filepane, paintfile);
  if (filepaneactive && filepane.marker != (uint8_t)filepane.cursor)
    panemoveto(&filepane, filepane.cursor);
}

// In tag mode: every tagged file but directories and the label.
void copymovetagged(int copy, const char *dest) {
  bool here = false;
  destseen = {true, "", -1};
  filewalkbegin();  // an entry moved away leaves a hole until the walk ends
  for (int i = 0; i < filelist.count; i++) {
    const fileinfo *f = filelist.entry[i];
    if (!f || !f->tagged || (f->attr & (0x10 | 0x08))) continue;
    progress(2, f->name, nullptr);
    char built[PATHBUF], src[PATHBUF];
    fullpath(f->name, src);
    int rc = copymoveone(copy, i, dest, built);
    if (copy && rc) break;
    here = samedir(src, built);
    if (here) refreshfile(name83(built), -1, 0);
  }
  filewalkend();
  destseen.on = false;
  if (here) sortfiles(0);
}

}  // namespace

int copymove(int copy) {
  treecomplete();  // before the entry is taken: the scan's end may add its cache file to the list
  int current = filepane.top + filepane.cursor;
  if (!tagmode && (filelist.count == 0 || filelist.entry[current]->attr & (0x10 | 0x08))) return 1;
  char prompt[64], dest[INBOXMAX + 1];
  if (tagmode)
    snprintf(prompt, sizeof prompt, "%s tagged files where?", copy ? "Copy" : "Move");
  else
    snprintf(prompt, sizeof prompt, "%s %s where?", copy ? "Copy" : "Move",
             filelist.entry[current]->name);
  inbox(prompt, nullptr, 0, nullptr);
  if (choosedest(dest, copy ? copyrecall : moverecall)) return 1;
  if (desttest(copy, dest)) return 1;
  progress(1, nullptr, movetitle(copy, dest));
  if (tagmode) {
    copymovetagged(copy, dest);
  } else {
    char built[PATHBUF], src[PATHBUF];
    progress(2, filelist.entry[current]->name, nullptr);
    fullpath(filelist.entry[current]->name, src);
    copymoveone(copy, current, dest, built);
    if (samedir(src, built)) refreshfile(name83(built), -1, 1);
  }
  progress(0, nullptr, nullptr);
  showdisk(0);
  showheader(1);
  if (!copy) pullback();
  return 0;
}

void copymovereset() { copyrecall[0] = moverecall[0] = 0; }
