// Printing: the menu of key P, the directory listing, the tree.
#include "print.h"

#include "execute.h"

#include "config/settings.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "console/window.h"
#include "core/frame.h"
#include "core/state.h"
#include "dos/doserror.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "tree/dirtree.h"
#include "core/pane.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr char FORMFEED = 0x0C;

// The printer gets the whole listing in one write (DOS's standard printer
// handle, no text-mode translation) and prints it now; a printer that does
// not take it is reported.
void toprinter(const std::string &text) {
  unsigned put;
  int err = doswrite(DOSSTDPRN, text.data(), (unsigned)text.size(), &put);
  if (!err) err = doscommit(DOSSTDPRN);
  if (err == DOSENOTREADY)
    msgbox(2, "I couldn't print - the printer isn't taking any data",
           "(it was given up after a few seconds)");
  else if (err)
    msgbox(2, "I couldn't print - the printer can't be reached",
           "(it couldn't be opened or written, or its command failed)");
}

// An entry line as printed: <dir> or <vol> in the size, and the letters of
// the attributes that are set in upper case.
std::string printline(const fileinfo *f) {
  static const struct {
    int bit, col;
  } letters[] = {{0x20, 21}, {0x02, 22}, {0x01, 23}, {0x04, 24}};
  char line[ENTRYLINE + 1];
  fmtentry(f, line);
  if (f->attr & 0x10)
    std::copy_n("<dir>", 5, line + 14);
  else if (f->attr & 0x08)
    std::copy_n("<vol>", 5, line + 14);
  for (const auto &l : letters)
    if (f->attr & l.bit) line[l.col] = (char)toupper((unsigned char)line[l.col]);
  return std::string(line) + "\r\n";
}

void drawprintmenu(WindowHandle w) {
  static const char *const rows[5] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB",
      "\xBA                                \xBA",
      "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9",
      "\xBA  File  \xBA  Directory  \xBA  Tree   \xBA",
      "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  for (int r = 0; r < 5; r++) winputs(w, r, 0, rows[r], settings.normal);
  if (tagmode && filelist.taggedcount > 1) winputs(w, 3, 7, "s", settings.normal);
  if (treepaneactive) winputs(w, 4, 33, "\xCA", settings.normal);
  winputs(w, 1, 1, "   What do you want to print?   ", settings.reverse);
}

}  // namespace

void printmenu() {
  showpath(34, 79);
  WindowHandle w = wn_open(WNPAGEBORDERLESS, 0, 0, 34, 5, settings.normal, settings.normal);
  drawprintmenu(w);
  flushkeys();
  int key = getkey();
  wn_close(w);
  showpath(0, 79);
  switch (toupper(key)) {
  case 'D': printdir(); break;
  case 'F': runutility(6); break;
  case 'T': printtree(); break;
  }
}

void printdir() {
  std::string text;
  for (int i = 0; i < filelist.count; i++)
    if (!tagmode || filelist.entry[i]->tagged) {
      fileattrs(i);
      text += printline(filelist.entry[i]);
    }
  toprinter(text + FORMFEED);
}

void printtree() {
  treecomplete();
  std::string text;
  for (int i = 0; i <= treepane.last; i++) text += std::string(dirtree[i]->line) + "\r\n";
  toprinter(text + FORMFEED);
}
