// Tagging and the indicators around the panes.
#include "tag.h"

#include "filelist.h"

#include "config/settings.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/video.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "core/wildcard.h"
#include "filepane.h"

#include <cstdio>
#include <cstring>

constexpr int WILDMAX = 12;  // characters of a wildcard tag pattern

static char wildrecall[INBOXMAX + 1];  // the last pattern of the wildcard tag, offered by F3

// How many of "<current>" and "<parent>" the list starts with: both, or
// one alone where the mask admits only one, or none.
static int dotsfirst() {
  int n = 0;
  while (n < 2 && n < filelist.count && filelist.entry[n]->name[0] == '.') n++;
  return n;
}

// Whether the entry at index is "<current>" (tagging it tags every entry)
// or "<parent>" (never tagged).
static bool iscurrent(int index) { return !strcmp(filelist.entry[index]->name, "."); }
static bool isparent(int index) { return !strcmp(filelist.entry[index]->name, ".."); }

// Sets the tag of one entry, keeping the counters right; 1 when it changed.
static int settag(int index, int flag) {
  fileinfo *f = filelist.entry[index];
  if (f->tagged == flag) return 0;
  f->tagged = (uint8_t)flag;
  filelist.taggedcount += flag ? 1 : -1;
  filelist.taggedbytes += flag ? f->size : -f->size;
  return 1;
}

void tagfile(int index) {
  if (index < 0 || index >= filelist.count) return;
  if (iscurrent(index)) {
    tagall(1);
  } else if (!isparent(index) && settag(index, 1)) {
    repaintfile(index);
  }
}

void untagfile(int index) {
  if (index < 0 || index >= filelist.count) return;
  if (iscurrent(index)) {
    tagall(0);
    return;
  }
  if (isparent(index)) return;
  if (!settag(index, 0)) return;
  repaintfile(index);
  if (filelist.taggedcount == 0 && tagmode) hidetagmode();
}

void toggletag(int index) {
  if (index < 0 || index >= filelist.count) return;
  if (filelist.entry[index]->tagged)
    untagfile(index);
  else
    tagfile(index);
}

void tagall(int flag) {
  int before = filelist.taggedcount;
  filelist.taggedcount = 0;
  filelist.taggedbytes = 0;
  int dots = dotsfirst();
  for (int i = dots; i < filelist.count; i++) {
    filelist.entry[i]->tagged = (uint8_t)flag;
    if (flag) {
      filelist.taggedcount++;
      filelist.taggedbytes += filelist.entry[i]->size;
    }
  }
  for (int i = 0; i < dots; i++) filelist.entry[i]->tagged = 0;  // never tagged
  if (filelist.taggedcount != before && filelist.count > 0) paneredraw(&filepane, paintfile);
}

void wildtag(int primed) {
  char pattern[INBOXMAX + 1];
  strcpy(pattern, primed ? "*" : "");
  if (inbox("Enter wildcard specification", pattern, WILDMAX, wildrecall) || !pattern[0]) return;
  for (char *p = pattern; *p; p++)
    if (*p >= 'a' && *p <= 'z') *p -= 'a' - 'A';
  for (int i = dotsfirst(); i < filelist.count; i++)
    if (wildmatch(pattern, filelist.entry[i]->name)) settag(i, 1);
  if (filelist.count > 0) paneredraw(&filepane, paintfile);
}

void showlocks() {
  int shift = shiftstate(), bright = settings.normal | 0x08;
  if (shift & 0x10)
    winputs(mainwindow, 24, 71, "[SCROLL]", bright);
  else
    winputs(mainwindow, 24, 71, "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD", settings.normal);
  if (shift & 0x20)
    winputs(mainwindow, 24, 65, "[NUM]", bright);
  else
    winputs(mainwindow, 24, 65, "\xCD\xCD\xCD\xCD\xCD", settings.normal);
}

void showtagged() {
  char text[40];
  if (filelist.taggedcount == 0) {
    winputs(mainwindow, 2, 27, "                    ", settings.normal);
    return;
  }
  // Twenty columns: the count (compact beyond six digits), " Tagged, " and
  // the bytes in what is left (at most eight).
  char count[16], bytes[16];
  fmtcount(count, 6, filelist.taggedcount);
  const char *c = count;
  while (*c == ' ' && strlen(c) > 3) c++;  // at least three columns, as "%3d"
  int room = 20 - 9 - (int)strlen(c);
  fmtfigure(bytes, room < 8 ? room : 8, filelist.taggedbytes);
  const char *b = bytes;
  while (*b == ' ') b++;  // the figure stands left-aligned here
  snprintf(text, sizeof text, "%s Tagged, %-*s", c, room < 8 ? room : 8, b);
  winputs(mainwindow, 2, 27, text, settings.normal);
}

void showtagmode() {
  if (++tagmode == 1) winputs(mainwindow, 3, 32, "TAG ACTIVE", settings.normal | 0x08);
}

void hidetagmode() {
  tagmode = 0;
  winputs(mainwindow, 3, 32, "          ", settings.normal);
}

void tagreset() { wildrecall[0] = 0; }
