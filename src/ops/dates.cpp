// Changing the date, time and attributes of the current or tagged files.
#include "dates.h"

#include "console/dos.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosattr.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "files/filepane.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

static char daterecall[INBOXMAX + 1];  // the last date accepted, offered by F3
static char timerecall[INBOXMAX + 1];  // the last time accepted

namespace {

// The value of the two digits at text[at], or -1 when they are no digits.
int twodigits(const char *text, int at) {
  if (!isdigit((unsigned char)text[at]) || !isdigit((unsigned char)text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The packed date and time words held by an entry (seconds 0).
unsigned entrydate(const fileinfo *f) { return dospackdate(f->year + 1900, f->month, f->day); }
unsigned entrytime(const fileinfo *f) { return dospackclock(f->hour - 1, f->minute - 1, 0); }

// The entries a command works on: the tagged ones in tag mode, else the
// current one unless it is "<current>" or "<parent>". Returns how many
// were put in list.
int targets(std::vector<int> &list) {
  list.clear();
  if (tagmode) {
    for (int i = 0; i < filelist.count; i++)
      if (filelist.entry[i]->tagged) list.push_back(i);
    return (int)list.size();
  }
  int current = filepane.top + filepane.cursor;
  if (filelist.count > 0 && filelist.entry[current]->name[0] != '.') list.push_back(current);
  return (int)list.size();
}

// Asks for a date or a time for the targets; 0 with the answer in text.
int askstamp(const char *what, const char *form, int max, char *recall, char *text) {
  std::vector<int> list;
  if (targets(list) == 0) return 1;
  char prompt[96];
  snprintf(prompt, sizeof prompt, "Enter a new %s for %s in the form %s", what,
           tagmode ? "the tagged files" : filelist.entry[list[0]]->name, form);
  text[0] = 0;
  return inbox(prompt, text, max, recall);
}

// Sets date and time on the targets: date or time -1 keeps each entry's
// own. Entries DOS cannot open (directories, the label) stay as they are;
// one whose file went meanwhile leaves a hole until the walk ends.
void stamp(int date, int time) {
  std::vector<int> list;
  int n = targets(list), changed = 0;
  filewalkbegin();
  for (int k = 0; k < n; k++) {
    if (entrygone(list[k])) continue;
    const fileinfo *f = filelist.entry[list[k]];
    unsigned d = date >= 0 ? (unsigned)date : entrydate(f);
    unsigned t = time >= 0 ? (unsigned)time : entrytime(f);
    char name[13];
    snprintf(name, sizeof name, "%s", f->name);
    if (setfiletime(name, t, d) != 0) continue;
    changed++;
    refreshfile(name, list[k], 0);
  }
  filewalkend();
  if (changed) sortfiles(0);
}

}  // namespace

void newdate() {
  char text[INBOXMAX + 1];
  if (askstamp("date", "MM/DD/YY", 9, daterecall, text)) return;
  int month = twodigits(text, 0), day = twodigits(text, 3), year = twodigits(text, 6);
  if (strlen(text) != 8 || month < 1 || month > 12 || day < 1 || day > 31 || year < 80) {
    msgbox(2, "Sorry, that date didn't make any sense to me.",
           "(make sure you are using six digits, separated by slashes)");
    return;
  }
  stamp((int)dospackdate(year + 1900, month, day), -1);
}

void newtime() {
  char text[INBOXMAX + 1];
  if (askstamp("time", "HH:MM", 6, timerecall, text)) return;
  int hour = twodigits(text, 0), minute = twodigits(text, 3);
  if (strlen(text) != 5 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    msgbox(2, "Sorry, that time didn't make any sense to me.",
           "(make sure you are using four digits separated by a colon)");
    return;
  }
  stamp(-1, (int)dospackclock(hour, minute, 0));
}

void touch() {
  std::vector<int> list;
  int n = targets(list), changed = 0;
  if (n > 0 && !tagmode && (filelist.entry[list[0]]->attr & (0x10 | 0x08))) return;
  filewalkbegin();
  for (int k = 0; k < n; k++) {
    if (entrygone(list[k])) continue;
    char name[13];
    snprintf(name, sizeof name, "%s", filelist.entry[list[k]]->name);
    if (touchfile(name) != 0) continue;
    changed++;
    refreshfile(name, list[k], 0);
  }
  filewalkend();
  if (changed) sortfiles(0);
}

int toggleattr(int redraw, int index, int letter) {
  fileinfo *f = filelist.entry[index];
  if (f->name[0] == '.' || (f->attr & 0x08)) return 1;
  if (entrygone(index)) return 1;
  fileattrs(index);
  int bit = letter == 'A'   ? 0x20
            : letter == 'H' ? 0x02
            : letter == 'R' ? 0x01
            : letter == 'S' ? 0x04
                            : 0;
  int old = f->attr;
  char name[13];
  snprintf(name, sizeof name, "%s", f->name);
  if (int err = setattributes(name, old ^ bit)) return err;
  refreshfile(name, index, 0);  // what the disk holds now
  if (redraw) repaintfile(index);
  return 0;
}

void toggleattrs(int letter) {
  filewalkbegin();  // an entry whose file went meanwhile leaves a hole until the walk ends
  for (int i = 0; i < filelist.count; i++)
    if (filelist.entry[i] && filelist.entry[i]->tagged) toggleattr(0, i, letter);
  filewalkend();
  if (filelist.count > 0) paneredraw(&filepane, paintfile);
}

void datesreset() { daterecall[0] = timerecall[0] = 0; }
