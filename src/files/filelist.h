// The file list: the entries of the current directory that match the
// current mask, in display order, and the 42-column line of one entry.
#pragma once

#include "console/dos.h"

#include <cstddef>
#include <cstdint>
#include <new>

constexpr int CLASSICFILES = 500;  // entries the list holds with the classic capacities
constexpr int ENTRYLINE = 42;      // characters of an entry line

struct fileinfo {
  uint8_t attr;    // DOS attribute byte as found
  uint8_t tagged;  // 1 = tagged
  int32_t size;    // bytes (0 for directories and the volume label)
  char ext[4];     // text after the last '.', at most 3 characters
  uint8_t year;    // year - 1900
  uint8_t month;   // 1-12
  uint8_t day;     // 1-31
  uint8_t hour;    // hour + 1 (1-24)
  uint8_t minute;  // minute + 1 (1-60)
  char name[13];   // name as DOS returns it
  uint8_t unread;  // 1: only the name and the directory bit are known yet (fillentry)
  uint8_t plain;   // 1: read by its stat alone, attr as a file without stored bits has
                   // (fileattrs reads the hidden, system and archive bits it may store)
  uint64_t ident;  // the host file it was read from (foundid), 0 while unread

  // Entries are made and released with new and delete as usual; their
  // memory comes from blocks of the file list's own, without the heap's
  // bookkeeping for each (a list may hold 100,000 of them).
  static void *operator new(size_t size);
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *p) noexcept;
};

struct filelistrec {
  fileinfo **entry;     // display order, index 0 at the top of the pane; room for room,
                        // of which those past count hold nothing to be read
  int room;             // entries the table has room for before it grows
  int count;            // entries
  int64_t totalbytes;   // sum of the sizes of all entries
  int taggedcount;      // entries with tagged = 1
  int64_t taggedbytes;  // sum of the sizes of the tagged entries
};

extern filelistrec filelist;  // the file list of the current directory

void loadfiles();
int makeentry(const findrecord *rec, int index, int isnew);  // 0, or 1: no room
int refreshfile(const char *name, int index, int redisplay);
void dropentry(int index);

// A walk over the tagged entries that may drop or add many: between
// filewalkbegin and filewalkend a dropped entry leaves a hole (a null
// entry) where it was, so the entries after it keep their indexes and the
// walk goes on with the next one, and a name is found without reading the
// whole list. filewalkend closes the holes at once. Keeps a walk over
// 100,000 entries as quick as the list is long.
void filewalkbegin();
void filewalkend();
void freefiles();
void clearfilepane();
void fmtentry(const fileinfo *f, char *line);  // line: at least ENTRYLINE + 1 bytes
const char *extof(const char *name);           // static buffer of 4 bytes

// Sets f's extension from its name, the bytes after it 0 (the sort
// compares all four).
void setentryext(fileinfo *f);

// Makes room in the table for an entry at index; 0, or 1 when memory has
// run out.
int fileroom(int index);

// Whether the entry at index no longer names the file it was read from
// (another program replaced, removed or renamed it since): 0 when it
// still does (or is not read whole yet); else 1, after telling the user
// "NAME was not found" and bringing the entry in line with the disk (read
// again untagged, or dropped when nothing is there). Commands that act on
// an entry ask first and then leave it alone.
int entrygone(int index);

// Reads the rest of an entry listed by its name first (its attributes,
// size, date), once, and the stored attribute bits of one read by its
// stat alone. Returns 0, or 1 when its file was gone by then: the
// entry is dropped as if it had never been listed (the entries after it
// move up, the figures and the count shown leave it out, the entry under
// the file cursor stays under it), and the file pane is to be drawn again
// (panechanged). Called before an entry is drawn or used.
int fillentry(int index);

// The attribute bits the entry at index may store beside its stat (hidden,
// system, archive; a directory's read-only), read once for an entry the
// fill read by its stat alone. An entry whose file is gone keeps what it
// has (the command's own check finds it gone). Called before a command
// uses an entry's attribute byte; fillentry reads them too.
void fileattrs(int index);

// Reads the rest of a few entries listed by name first, by their stat
// alone (their stored attribute bits are read when they are drawn or
// used); 1 while more remain. When the last is read the header shows the
// directory's bytes. Run as background work while the program waits for
// keys.
int filefillslice();

// Reads the rest of every entry, by its stat as filefillslice does:
// before a command, which may use any.
// keep, when given, is an index that follows its entry while entries
// found gone are dropped, and becomes -1 when that entry itself is.
void filecomplete(int *keep = nullptr);

// Puts entry f, which an entry added and sorted in has moved, back under
// the file cursor (the window follows it), when it is still listed. For
// work done while the user waits, which must not change the entry a
// command would act on.
void filefollow(const fileinfo *f);

// True when every entry is read whole (the directory's bytes are known).
bool filesread();

// Called before the list is reordered while entries are still being read
// whole: the order they are read in is kept aside first.
void fillpin();

// The most entries a list may hold: CLASSICFILES with the classic
// capacities, else as many as memory allows.
int filecapacity();

// Empties the list and releases its entries; used before test scenarios.
void filelistreset();
