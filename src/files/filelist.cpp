// The file list of the current directory: loading it from DOS, building,
// refreshing and dropping single entries, and the 42-column entry line.
#include "filelist.h"

#include "config/settings.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/frame.h"
#include "files/hostline.h"
#include "core/pane.h"
#include "core/state.h"
#include "sort.h"
#include "filepane.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

filelistrec filelist;  // the file list of the current directory

// The memory of the entries: blocks of FILEBLOCK, each handed out slot
// after slot and released when its last entry is (a list is made whole
// by loadfiles and released whole by freefiles, so a slot is not reused
// before its block is empty). With AddressSanitizer each entry is a heap
// block of its own, so that a use after release is still caught.
namespace {
constexpr int FILEBLOCK = 1024;  // entries in one block
struct fileblock {
  fileinfo slot[FILEBLOCK];
  int used;  // slots handed out
  int live;  // entries of the block not yet released
};
std::vector<fileblock *> fileblocks;  // every block, by address
fileblock *fillblock;                 // the block new entries come from, or null

#if defined(__SANITIZE_ADDRESS__)  // GCC's AddressSanitizer
constexpr bool FILEPOOL = false;
#elif defined(__has_feature)
constexpr bool FILEPOOL = !__has_feature(address_sanitizer);  // clang's
#else
constexpr bool FILEPOOL = true;
#endif

// A new block as the one to fill, or null when memory has run out.
fileblock *filenewblock() {
  auto *b = (fileblock *)malloc(sizeof(fileblock));
  if (!b) return nullptr;
  b->used = b->live = 0;
  auto at = std::upper_bound(fileblocks.begin(), fileblocks.end(), b,
                             [](auto x, auto y) { return (uintptr_t)x < (uintptr_t)y; });
  fileblocks.insert(at, b);
  return fillblock = b;
}
}  // namespace

void *fileinfo::operator new(size_t size, const std::nothrow_t &) noexcept {
  if (!FILEPOOL) return malloc(size);
  if ((!fillblock || fillblock->used == FILEBLOCK) && !filenewblock()) return nullptr;
  fillblock->live++;
  return &fillblock->slot[fillblock->used++];
}

void *fileinfo::operator new(size_t size) {
  void *p = operator new(size, std::nothrow);
  if (!p) throw std::bad_alloc();
  return p;
}

void fileinfo::operator delete(void *p) noexcept {
  if (!p) return;
  if (!FILEPOOL) {
    free(p);
    return;
  }
  auto at = std::upper_bound(fileblocks.begin(), fileblocks.end(), p,
                             [](auto x, auto y) { return (uintptr_t)x < (uintptr_t)y; });
  fileblock *b = *(at - 1);
  if (--b->live > 0) return;
  if (b == fillblock) {  // kept for the next entries
    b->used = 0;
    return;
  }
  fileblocks.erase(at - 1);
  free(b);
}

// The walk under way (filewalkbegin): whether one is, the holes dropped
// entries left, and every entry's index by name.
static bool walking;
static int walkholes;
static bool walkrepaint;  // an entry was brought in line with the disk meanwhile
static std::unordered_map<std::string, int> walkindex;

// Entries listed by name first are read whole by a search by the stat
// alone over the same listing, a slice at a time, while the program
// waits: the search returns them in the order the listing did, so each
// record is matched to its entry by a step along that order. As long as
// nothing reorders, drops or holes the list, the list itself is in that
// order (its first fillcount entries) and the fill steps along it; the
// first change of the kind keeps the order aside first (fillpin), in
// fillorder, so that a big folder read in its own order needs no second
// table.
static std::vector<fileinfo *> fillorder;  // when pinned: entries in the listing's order;
                                           // null once dropped
static bool fillpinned;                    // fillorder holds the order, not the list
static size_t fillcount;                   // entries in the listing's order
static size_t fillat;                      // the first of them the search has not passed
static findrecord fillrec;                 // the search, kept between slices
static bool fillsearching;                 // fillrec holds a search under way
static bool fillpending;
static bool fillgone;           // entries found gone were dropped since the pane was drawn
static int *filltrack;          // an index filecomplete keeps on its entry, or null
constexpr int FILLSLICE = 512;  // records of the search taken in one slice

// Ends the fill (done, a new list, or none).
static void fillend() {
  std::vector<fileinfo *>().swap(fillorder);
  fillpinned = false;
  fillcount = fillat = 0;
  fillsearching = fillpending = false;
}

void fillpin() {
  if (!fillpending || fillpinned) return;
  fillorder.assign(filelist.entry, filelist.entry + fillcount);
  fillpinned = true;
}

// The entry at place k of the listing's order (null when dropped).
static fileinfo *fillentryat(size_t k) { return fillpinned ? fillorder[k] : filelist.entry[k]; }

// Takes entry f out of the fill's order: it is being dropped.
static void fillforget(const fileinfo *f) {
  if (!fillpending) return;
  fillpin();
  auto at = std::find(fillorder.begin() + (long)fillat, fillorder.end(), f);
  if (at != fillorder.end()) *at = nullptr;
}

// The entry count, right-aligned in four columns at row 1, column 74.
static void showcount() { showfilecount(filelist.count); }

// Total bytes, right-aligned in eight columns at row 2, column 70.
static void showtotal() {
  char text[16];
  fmtfigure(text, 8, filelist.totalbytes);
  winputs(mainwindow, 2, 70, text, settings.normal);
}

// A line of the pane in the bright normal attribute at row 10, column 49.
static void panenote(const char *text) {
  winputs(mainwindow, 10, 49, text, settings.normal | 0x08);
}

int filecapacity() { return classic ? CLASSICFILES : INT_MAX / 2; }

int fileroom(int index) {
  if (index < filelist.room) return 0;
  int room = filelist.room < 64 ? 64 : filelist.room;
  while (room <= index) room *= 2;
  void *grown = realloc(filelist.entry, (size_t)room * sizeof *filelist.entry);
  if (!grown) return 1;
  filelist.entry = (fileinfo **)grown;  // the room past the entries is left unwritten
  filelist.room = room;
  return 0;
}

// Reads the matching entries of the current directory into the list and
// returns how many were stored: at most filecapacity() (the last brings up
// the "Too many files!" message), fewer when memory runs out (which says
// so the same way).
static int readentries() {
  findrecord rec;
  int n = 0;
  // Names first (the rest is read while the program waits), but with the
  // classic capacities as a DOS of its time lists them.
  int found = classic ? findfirst(curmask, 0xFF, &rec) : findnamesahead(curmask, 0xFF, &rec);
  if (found != 0) return 0;
  for (;;) {
    if (makeentry(&rec, n, 1) != 0) {
      if (!classic)
        msgbox(2, "Too many files!  ZOLT ran out of memory", "for the files of this directory");
      break;
    }
    filelist.entry[n]->unread = !classic;
    if (++n == filecapacity()) {
      msgbox(2, "Too many files!  ZOLT is currently", "limited to 500 files per directory");
      break;
    }
    if (findnext(&rec) != 0) break;
  }
  return n;
}

// The file pane of a list without entries: its note and the header.
static void filenone() {
  panenote(" ** No files ** ");
  showpath(0, 79);
  showhostname(1);
  filepane.last = 0;
}

// Reloads the list from the current directory with curmask, sorts it and
// redraws the file pane and its figures; every tag is lost. Called at
// start-up, after a change of directory, drive, path or mask, after the
// reload key and after anything that may have changed the directory.
void loadfiles() {
  freefiles();
  fillend();
  fillgone = false;
  filepane.marker = 0xFF;
  clearfilepane();
  showpath(0, 79);
  showhostdir();
  panenote("Loading files...");
  int n = readentries();
  filelist.count = n;
  filepane.last = n > 0 ? n - 1 : 0;
  filepane.bottom = std::min(filepane.last, 18);
  fillcount = classic ? 0 : (size_t)n;  // the list is in the listing's order
  fillpending = n > 0;
  if (n > 0 && settings.sortkey != 'N' && settings.sortkey != 'E' && settings.sortkey != 'T')
    filecomplete();  // the order needs what is not read yet (entries gone meanwhile drop out)
  if (filelist.count == 0) {
    filenone();
    return;
  }
  sortfiles(0);
  filepane.cursor = 0;
  showheader(1);
  if (pointerhidden == 1) activatefiles();
}

static void fillinfo(fileinfo *f, const findrecord *rec);

// Fills the entry at index from a find record, allocating it first when
// isnew is non-zero, and adds its size to the total bytes. Returns 0, or
// 1 when there is no room: the index lies beyond the table or the heap has
// no space for a new entry (nothing is changed then). Used by loadfiles,
// refreshfile and the creation of a subdirectory.
int makeentry(const findrecord *rec, int index, int isnew) {
  if (index < 0 || index >= filecapacity()) return 1;
  if (isnew && fileroom(index) != 0) return 1;
  if (isnew) {
    fileinfo *f = new (std::nothrow) fileinfo;
    if (f == nullptr) return 1;
    filelist.entry[index] = f;
  }
  fillinfo(filelist.entry[index], rec);
  return 0;
}

// Fills entry f from a find record and adds its size to the total bytes.
static void fillinfo(fileinfo *f, const findrecord *rec) {
  f->unread = 0;
  f->plain = 0;
  f->ident = foundid();
  memcpy(f->name, rec->name, sizeof f->name);
  f->name[sizeof f->name - 1] = 0;
  f->year = (uint8_t)(80 + (rec->date >> 9));
  f->month = (uint8_t)((rec->date >> 5) & 0x0F);
  f->day = (uint8_t)(rec->date & 0x1F);
  f->hour = (uint8_t)((rec->time >> 11) + 1);
  f->minute = (uint8_t)(((rec->time >> 5) & 0x3F) + 1);
  f->attr = rec->attr;
  f->tagged = 0;
  f->size = (int32_t)rec->size;
  filelist.totalbytes += f->size;
  setentryext(f);
}

// The index of the entry named exactly name, or the entry count when none is.
static int findentry(const char *name) {
  if (walking) {
    auto it = walkindex.find(name);
    return it == walkindex.end() ? filelist.count : it->second;
  }
  for (int i = 0; i < filelist.count; i++)
    if (strcmp(filelist.entry[i]->name, name) == 0) return i;
  return filelist.count;
}

// Appends the file DOS found as a new, untagged last entry. Returns 0, or 1
// when the list has no room (its capacity, or no memory): the file then stays
// out of the list until the next load, and nothing changes.
static int appendentry(const findrecord *rec) {
  int index = filelist.count;
  if (makeentry(rec, index, 1) != 0) return 1;
  if (walking) walkindex[filelist.entry[index]->name] = index;
  filelist.count++;
  filepane.last = index;
  if (filepane.bottom < 18 && index > 0) filepane.bottom++;
  return 0;
}

// Rebuilds the entry at index from the find record, keeping its tag and the
// tagged bytes right.
static void updateentry(const findrecord *rec, int index) {
  fileinfo *f = filelist.entry[index];
  uint8_t tagged = f->tagged;
  filelist.totalbytes -= f->size;
  if (tagged) filelist.taggedbytes -= f->size;
  makeentry(rec, index, 0);
  f->tagged = tagged;
  if (tagged) filelist.taggedbytes += f->size;
}

// Re-reads one file of the current directory after an operation created or
// changed it: index is its entry, or -1 to look it up by name (an unknown
// name is appended). With redisplay the list is re-sorted and the count,
// total and cursor markers are redrawn. Returns 1 when nothing changed (DOS
// cannot find the file, or a new entry has no room), else 0. Called by the
// file operations, the utilities and the creation of a subdirectory.
int refreshfile(const char *name, int index, int redisplay) {
  findrecord rec;
  if (findfirst(name, 0xFF, &rec) != 0) return 1;
  if (index == -1) index = findentry(rec.name);  // the name it is listed under
  if (index >= filelist.count) {
    if (appendentry(&rec) != 0) return 1;
  } else {
    updateentry(&rec, index);
  }
  if (redisplay) {
    sortfiles(0);
    showcount();
    showtotal();
    if (filepaneactive) {
      filepane.marker = 0xFF;
      panemoveto(&filepane, filepane.cursor);
    }
  }
  return 0;
}

static void filepullback(int index);
static void filerepaint();

// Removes the entry at index after its file was deleted or moved away, and
// pulls the pane's bottom and top indexes back inside the shorter list.
void dropentry(int index) {
  if (index < 0 || index >= filelist.count || !filelist.entry[index]) return;
  fileinfo *f = filelist.entry[index];
  filelist.totalbytes -= f->size;
  if (f->tagged) {
    filelist.taggedbytes -= f->size;
    filelist.taggedcount--;
  }
  fillforget(f);
  if (walking) {  // a hole until the walk ends
    walkindex.erase(f->name);
    delete f;
    filelist.entry[index] = nullptr;
    walkholes++;
    return;
  }
  filelist.count--;
  delete f;
  filepullback(index);
}

// Pulls the file pane back inside a list that became shorter.
static void filepanefit() {
  filepane.last = filelist.count > 0 ? filelist.count - 1 : 0;
  while (filepane.bottom > filepane.last) filepane.bottom--;
  filepane.top = filepane.bottom >= 18 ? filepane.bottom - 18 : 0;
  // The cursor stays on an entry (the figures read the one under it); its
  // markers are drawn anew where it lands.
  int lastrow = filelist.count > 0 ? filepane.last - filepane.top : 0;
  if (filepane.cursor > lastrow) {
    filepane.cursor = (int8_t)lastrow;
    filepane.marker = 0xFF;
  }
}

// Closes the gap entry index left and pulls the pane back inside the
// shorter list.
static void filepullback(int index) {
  memmove(&filelist.entry[index], &filelist.entry[index + 1],
          (filelist.count - index) * sizeof filelist.entry[0]);
  filelist.entry[filelist.count] = nullptr;
  filepanefit();
}

void filewalkbegin() {
  fillpin();  // the walk leaves holes
  walking = true;
  walkrepaint = false;
  walkholes = 0;
  walkindex.clear();
  walkindex.reserve((size_t)filelist.count);
  for (int i = 0; i < filelist.count; i++) walkindex[filelist.entry[i]->name] = i;
}

// Shows the list and its figures anew after entries changed under a command.
static void filerepaint() {
  showheader(1);
  if (filelist.count > 0) paneredraw(&filepane, paintfile);
}

void filewalkend() {
  if (!walking) return;
  walking = false;
  walkindex.clear();
  if (walkrepaint && walkholes == 0) filerepaint();
  bool repaint = walkrepaint;
  walkrepaint = false;
  if (walkholes == 0) return;
  int kept = 0;
  for (int i = 0; i < filelist.count; i++)
    if (filelist.entry[i]) filelist.entry[kept++] = filelist.entry[i];
  for (int i = kept; i < filelist.count; i++) filelist.entry[i] = nullptr;
  filelist.count = kept;
  walkholes = 0;
  filepanefit();
  if (repaint) filerepaint();
}

// Puts the file pane's window where the entry at index is on the cursor's
// row, or as near to it as the list's length lets the window go, and sets
// the pane's indexes for the list's present length.
static void filepanefollow(int index) {
  int last = filelist.count > 0 ? filelist.count - 1 : 0;
  int top = std::clamp(index - filepane.cursor, 0, std::max(last - (PANEROWS - 1), 0));
  filepane.last = last;
  filepane.top = top;
  filepane.bottom = std::min(top + PANEROWS - 1, last);
  int row = filelist.count > 0 ? index - top : 0;
  if (row != filepane.cursor) {
    filepane.cursor = (int8_t)row;
    filepane.marker = 0xFF;
  }
}

// Drops the entries in gone (sorted by address), whose files were gone
// when they were to be read whole, as if they had never been listed: the
// count shown without them, the entry under the cursor kept under it, a
// tracked index still on its entry. In a walk each leaves a hole as
// dropentry does. One pass over the list, however many there are.
static void filegone(const std::vector<fileinfo *> &gone) {
  if (gone.empty()) return;
  fillpin();
  int current = filepane.top + filepane.cursor, landing = current;
  int track = filltrack ? *filltrack : -1, tracked = track;
  int kept = 0, count = filelist.count;
  for (int i = 0; i < count; i++) {
    fileinfo *f = filelist.entry[i];
    if (!f || !std::binary_search(gone.begin(), gone.end(), f)) {
      if (!walking) filelist.entry[kept] = f;
      kept++;
      continue;
    }
    if (i == track)
      tracked = -1;
    else if (i < track)
      tracked--;
    if (walking) {  // a hole; the indexes stay
      if (i == track) *filltrack = -1;
      dropentry(i);
      continue;
    }
    if (i < current) landing--;
    filelist.totalbytes -= f->size;
    if (f->tagged) {
      filelist.taggedbytes -= f->size;
      filelist.taggedcount--;
    }
    delete f;
  }
  if (walking) return;
  for (int i = kept; i < count; i++) filelist.entry[i] = nullptr;
  filelist.count = kept;
  if (filltrack) *filltrack = tracked;
  filepanefollow(std::min(landing, filelist.count - 1));
  showcount();
  fillgone = true;
  panechanged();
}

int fillentry(int index) {
  fileinfo *f = index >= 0 && index < filelist.count ? filelist.entry[index] : nullptr;
  if (!f) return 0;
  if (!f->unread) {
    fileattrs(index);
    return 0;
  }
  findrecord rec;
  if (findfirst(f->name, 0xFF, &rec) != 0) {
    fillforget(f);
    filegone({f});
    return 1;
  }
  uint8_t tagged = f->tagged;
  fillinfo(f, &rec);
  f->tagged = tagged;
  if (tagged) filelist.taggedbytes += f->size;
  return 0;
}

void fileattrs(int index) {
  fileinfo *f = index >= 0 && index < filelist.count ? filelist.entry[index] : nullptr;
  int attr;
  if (!f || !f->plain) return;
  f->plain = 0;
  // Another kind of entry there now is one the command's check finds gone.
  if (getattributes(f->name, &attr) == 0 && !((attr ^ f->attr) & 0x10)) f->attr = (uint8_t)attr;
}

int entrygone(int index) {
  fileinfo *f = index >= 0 && index < filelist.count ? filelist.entry[index] : nullptr;
  uint64_t now = 0;
  if (!f || !f->ident || (nameid(f->name, &now) == 0 && now == f->ident)) return 0;
  char name[13], line[64];
  snprintf(name, sizeof name, "%s", f->name);
  snprintf(line, sizeof line, "%s was not found", name);
  msgbox(2, line, "(it was changed or removed since it was listed)");
  findrecord rec;
  if (findfirst(name, 0xFF, &rec) != 0) {
    dropentry(index);
  } else {
    updateentry(&rec, index);
    if (f->tagged) {
      f->tagged = 0;
      filelist.taggedcount--;
      filelist.taggedbytes -= f->size;
    }
  }
  if (walking)
    walkrepaint = true;  // shown when the walk ends
  else
    filerepaint();
  return 1;
}

bool filesread() { return !fillpending; }

// Draws the file pane again after the read dropped entries it did not
// draw itself: the lines, the markers and the current entry's figures.
static void fileshowgone() {
  if (!fillgone) return;
  fillgone = false;
  if (filelist.count == 0) {
    scrollbox(0, 0, 5, 23, 35, 78, settings.normal);
    filenone();
  } else {
    paneredraw(&filepane, paintfile);
    if (filepaneactive) {
      filepane.marker = 0xFF;
      panemoveto(&filepane, filepane.cursor);
    }
  }
  showheader(0);
}

// Where a search returns entry f beside the entry its record holds: < 0
// before it, 0 the same, > 0 after it. The label comes first, then "."
// and "..", then the entries by DOS name.
static int fillcompare(const fileinfo *f, const findrecord *rec) {
  auto rank = [](int attr, const char *name) {
    return attr & 0x08 ? 0 : !strcmp(name, ".") ? 1 : !strcmp(name, "..") ? 2 : 3;
  };
  int a = rank(f->attr, f->name), b = rank(rec->attr, rec->name);
  return a != b ? a - b : strcmp(f->name, rec->name);
}

// Fills the entry the record of the fill's search is for, by a step
// along the listing's order; entries it passed over were gone by then.
static void fillmatch(const findrecord *rec, std::vector<fileinfo *> *gone) {
  while (fillat < fillcount) {
    fileinfo *f = fillentryat(fillat);
    int order = f ? fillcompare(f, rec) : -1;
    if (order > 0) return;  // a newcomer, not listed
    fillat++;
    if (!f || !f->unread) continue;
    if (order < 0) {
      gone->push_back(f);
      continue;
    }
    uint8_t tagged = f->tagged;
    fillinfo(f, rec);
    f->tagged = tagged;
    f->plain = 1;
    if (tagged) filelist.taggedbytes += f->size;
    return;
  }
}

int filefillslice() {
  if (!fillpending) return 0;
  std::vector<fileinfo *> gone;
  bool more = fillat < fillcount;
  // The search goes to its end, past the last entry listed (newcomers),
  // so that what the DOS world read ahead for it is let go.
  for (int done = 0; more && done < FILLSLICE; done++) {
    more = (fillsearching ? findnext(&fillrec) : findstat(curmask, 0xFF, &fillrec)) == 0;
    fillsearching = true;
    if (more) fillmatch(&fillrec, &gone);
  }
  if (!more)  // what the search did not return is gone
    for (; fillat < fillcount; fillat++)
      if (fileinfo *f = fillentryat(fillat); f && f->unread) gone.push_back(f);
  std::sort(gone.begin(), gone.end());
  filegone(gone);
  if (more) {
    fileshowgone();
    return 1;
  }
  fillend();
  showtotal();
  fileshowgone();
  return 0;
}

void filecomplete(int *keep) {
  filltrack = keep;
  while (filefillslice()) {
  }
  filltrack = nullptr;
}

void filefollow(const fileinfo *f) {
  if (!f) return;
  int index = 0;
  while (index < filelist.count && filelist.entry[index] != f) index++;
  if (index == filelist.count || index == filepane.top + filepane.cursor) return;
  filepanefollow(index);
  paneredraw(&filepane, paintfile);
  if (filepaneactive) {
    filepane.marker = 0xFF;
    panemoveto(&filepane, filepane.cursor);
  }
  showheader(0);
}

// Releases every entry and empties the list. Called by loadfiles.
void freefiles() {
  for (int i = 0; i < filelist.count; i++) {
    delete filelist.entry[i];
    filelist.entry[i] = nullptr;
  }
  filelist.count = 0;
}

// Resets the pane indexes and the byte and tag counters and blanks the file
// pane and its figures. Called by loadfiles and when the path changes.
void clearfilepane() {
  winputs(mainwindow, 1, 70, "        ", settings.normal);
  winputs(mainwindow, 2, 70, "        ", settings.normal);
  winputs(mainwindow, 3, 71, "       ", settings.normal);
  filepane.bottom = 0;
  filepane.cursor = 0;
  filepane.top = 0;
  filelist.taggedcount = 0;
  filelist.taggedbytes = 0;
  filelist.totalbytes = 0;
  scrollbox(0, 0, 5, 23, 35, 78, settings.normal);
}

// Writes the four digits of value right-aligned at line[14..17], leading
// zeros blank, the units digit always.
static void putdigits(char *line, unsigned value) {
  for (int col = 17; col >= 14; col--) {
    line[col] = (char)('0' + value % 10);
    value /= 10;
    if (value == 0) break;
  }
}

// The size field, columns 14 to 18: kilobytes rounded to the nearest (a
// non-empty file shows at least 1K). Sizes of 10,000K and more do not fit
// four digits, so they go up a unit: megabytes ("  12M"), then gigabytes,
// again rounded to the nearest. The size is read as the unsigned 32 bits
// DOS reports, so files above 2 GB show their true size.
static void putsize(char *line, int32_t size) {
  static const char units[] = "KMG";
  uint64_t bytes = (uint32_t)size, unit = 1024;
  if (bytes == 0) {
    line[17] = '0';
    return;
  }
  int u = 0;
  uint64_t value = (bytes + unit / 2) / unit;
  while (value >= 10000 && u < 2) {
    unit *= 1024;
    u++;
    value = (bytes + unit / 2) / unit;
  }
  putdigits(line, value == 0 ? 1 : (unsigned)value);
  line[18] = units[u];
}

// Two decimal digits of value at line[col] and line[col + 1].
static void puttwo(char *line, int col, int value) {
  line[col] = (char)('0' + value / 10 % 10);
  line[col + 1] = (char)('0' + value % 10);
}

// Writes the 42-character line of an entry and a NUL into line (at least
// ENTRYLINE + 1 bytes): name, extension, size, "ahrs", date and time. Used
// by the file pane's painter and by printed directory listings.
void fmtentry(const fileinfo *f, char *line) {
  memcpy(line, "                  K  ahrs    -  -      :  ", ENTRYLINE + 1);
  if (f->name[0] == '.') {
    memcpy(line, f->name[1] == '.' ? "<parent>" : "<current>", f->name[1] == '.' ? 8 : 9);
  } else {
    for (int i = 0; i < 8 && f->name[i] != 0 && f->name[i] != '.'; i++) line[i] = f->name[i];
    for (int i = 0; i < 3 && f->ext[i] != 0; i++) line[9 + i] = f->ext[i];
  }
  puttwo(line, 27, f->month);
  puttwo(line, 30, f->day);
  puttwo(line, 33, f->year);
  puttwo(line, 37, f->hour - 1);
  puttwo(line, 40, f->minute - 1);
  putsize(line, f->size);
}

// Returns the text after the last '.' of the name's last component (after
// its last backslash), at most 3 characters, or "" when that component has
// no '.'. The result lives in a static buffer the next call overwrites.
const char *extof(const char *name) {
  static char ext[4];  // the last result of extof
  const char *base = strrchr(name, '\\');
  base = base != nullptr ? base + 1 : name;
  const char *dot = strrchr(base, '.');
  ext[0] = 0;
  if (dot == nullptr) return ext;
  int n = 0;
  while (n < 3 && dot[1 + n] != 0) {
    ext[n] = dot[1 + n];
    n++;
  }
  ext[n] = 0;
  return ext;
}

void setentryext(fileinfo *f) {
  const char *ext = extof(f->name);
  memset(f->ext, 0, sizeof f->ext);
  memcpy(f->ext, ext, strnlen(ext, sizeof f->ext - 1));
}

// Empties the list and releases its entries; used before test scenarios.
void filelistreset() {
  freefiles();
  fillend();
  fillgone = false;
  filltrack = nullptr;
  filelist.totalbytes = 0;
  filelist.taggedcount = 0;
  filelist.taggedbytes = 0;
}
