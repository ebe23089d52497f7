// Sorting the file list: the five orders, the re-sort every change of the
// list ends with, and the "Choose sort key" window.
#include "sort.h"

#include "config/settings.h"
#include "console/keys.h"
#include "console/video.h"
#include "console/window.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "filelist.h"
#include "filepane.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// Each order compares a with b and is negative when a comes first.
using order = int (*)(const fileinfo *a, const fileinfo *b);

// Newest first: the five date and time bytes lie together, year first.
static int bydate(const fileinfo *a, const fileinfo *b) { return memcmp(&b->year, &a->year, 5); }

// The bytes of two fields compared as one big-endian word of n bytes
// (n at most 8): negative, 0 or positive as memcmp says.
template <size_t n> static int wordcmp(const char *a, const char *b) {
  uint64_t x = 0, y = 0;
  memcpy(&x, a, n);
  memcpy(&y, b, n);
  if (x == y) return 0;
  if constexpr (std::endian::native == std::endian::little) {  // the first byte the highest
    x = __builtin_bswap64(x);
    y = __builtin_bswap64(y);
  }
  return x < y ? -1 : 1;
}

// Names compared as the 13 bytes the field holds, eight at a time (the
// second eight overlap the first): two different names first differ in a
// byte within both (a name's ending 0 counted), where strcmp stops too;
// the bytes past the ends could decide only between two equal names,
// which a directory does not have.
static int byname(const fileinfo *a, const fileinfo *b) {
  static_assert(sizeof a->name == 13);
  int c = wordcmp<8>(a->name, b->name);
  return c != 0 ? c : wordcmp<8>(a->name + 5, b->name + 5);
}

// Extension ascending (an empty one first), then name. The extension's
// four bytes are 0 past its end (setentryext).
static int byext(const fileinfo *a, const fileinfo *b) {
  int c = wordcmp<4>(a->ext, b->ext);
  return c != 0 ? c : byname(a, b);
}

// Largest first, then name. Sizes are the unsigned 32 bits DOS reports.
static int bysize(const fileinfo *a, const fileinfo *b) {
  uint32_t sa = (uint32_t)a->size, sb = (uint32_t)b->size;
  if (sa != sb) return sa > sb ? -1 : 1;
  return byname(a, b);
}

// Tagged entries first, then name.
static int bytag(const fileinfo *a, const fileinfo *b) {
  if (a->tagged != b->tagged) return a->tagged ? -1 : 1;
  return byname(a, b);
}

// The order of a sort key, or null for a key that leaves the list as it is.
static order orderof(int key) {
  switch (key) {
  case 'D': return bydate;
  case 'E': return byext;
  case 'N': return byname;
  case 'S': return bysize;
  case 'T': return bytag;
  default: return nullptr;
  }
}

// Sorts the list by key without drawing. The leading entries whose names
// begin with '.' (the "." and ".." of a subdirectory) stay where they are;
// an unknown key leaves the order unchanged. Called by sortfiles.
void sortlist(int key) {
  if (key != 'N' && key != 'E' && key != 'T') filecomplete();  // the order needs every entry
  order cmp = orderof(key);
  int first = 0;
  while (first < filelist.count && filelist.entry[first]->name[0] == '.') first++;
  if (cmp == nullptr || filelist.count - first < 2) return;
  auto less = [cmp](const fileinfo *a, const fileinfo *b) { return cmp(a, b) < 0; };
  // A list already in order (as DOS lists it, by name) stays as it is. Only
  // the date's order has ties (the others end with the name, and names are
  // unique), so with any other the order found is the one sorting makes.
  fileinfo **begin = filelist.entry + first, **end = filelist.entry + filelist.count;
  if (key != 'D' && std::is_sorted(begin, end, less)) return;
  fillpin();
  std::sort(begin, end, less);
}

// The labels of the key window's row 3, one per key, and their columns.
static const struct {
  int key, col;
  const char *label;
} keylabels[] = {
    {'D', 1, " Date "},  {'E', 8, " Ext "},  {'N', 14, " Name "},
    {'S', 21, " Size "}, {'T', 28, " Tag "},
};

// Draws the key window's five rows into w.
static void drawkeywindow(WindowHandle w) {
  static const char *const rows[5] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB",
      "\xBA                                \xBA",
      "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xB9",
      "\xBA Date \xBA Ext \xBA Name \xBA Size \xBA Tag \xBA",
      "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  for (int r = 0; r < 5; r++) winputs(w, r, 0, rows[r], settings.normal);
  if (treepaneactive) winputs(w, 4, 33, "\xCA", settings.normal);
  winputs(w, 1, 1, "         Choose sort key        ", settings.reverse);
}

// Shows the "Choose sort key" window over the top left corner, waits for a
// key and marks its label when it is one of the five. Returns the key, a
// letter in upper case; the window stays open for the caller to close.
static int askkey(WindowHandle *w) {
  showpath(34, 79);
  *w = wn_open(WNPAGEBORDERLESS, 0, 0, 34, 5, settings.normal, settings.normal);
  drawkeywindow(*w);
  int key = getkey();
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  for (const auto &k : keylabels)
    if (k.key == key) winputs(*w, 3, k.col, k.label, settings.reverse);
  return key;
}

// Sorts the file list by the sort key and redraws the visible lines of the
// file pane and the current entry's size. With ask = 1 the key window asks
// for a new key first (the S key of the main loop) and the pane goes back
// to its first page. Called with ask = 0 after every change of the list.
void sortfiles(int ask) {
  WindowHandle w = nullptr;
  if (ask) settings.sortkey = (char)askkey(&w);
  sortlist((unsigned char)settings.sortkey);
  if (ask) {
    filepane.top = 0;
    filepane.bottom = std::min<int>(filepane.last, 18);
    wn_close(w);
    showpath(0, 79);
  }
  if (filelist.count > 0) paneredraw(&filepane, paintfile);  // an empty list keeps its note
  showheader(0);
}
