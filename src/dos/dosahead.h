// Reading a directory's entries ahead on a thread of its own: the stat of
// every entry of a table, in the order the listing gave them, begun as
// soon as the listing is read, while the DOS names are still being made.
// A search by the stat alone takes them as it walks the table; an entry it
// reaches before the helper, it asks the host for itself (the helper then
// passes over it). Both of the machine's cores work on a big listing, and
// the kernel's part of it is mostly done by the time the list is shown.
//
// One read-ahead runs at a time, belonging to one table. It ends when its
// table is released (dosnamesreleased), when another begins, when the search by the stat
// alone over it ends, and at a reset. A stat taken ahead is as good as one
// the search would have taken itself: both are taken after the table was
// read and before the entry is shown, and the program checks an entry's
// file anew before it acts on it.
#pragma once

#include "dosnames.h"
#include "hostfs.h"

#include <cstddef>
#include <cstdint>

// Entries a table must have for a thread to be worth making.
constexpr size_t DOSAHEADMIN = 256;

// What the read-ahead learned of an entry (its stat, the link itself).
struct dosaheadstat {
  int err;         // 0, or the host's error
  hostinfo st;     // type, mode, size and modification time
  uint64_t ident;  // the file's identity (dosfileidof)
};

// Starts reading the stats of table's entries ahead, over the directory
// dir (its descriptor is duplicated: the DOS world may close its own
// meanwhile). The entries are those of the listing, the host names in the
// table's arena; table->entries[i].slot numbers them. Ends any other
// read-ahead. Does nothing for a small table, and where no thread can be
// made.
void dosaheadstart(const dosdirtable *table, const hostdirref &dir);

// The stat of table's entry numbered slot, taken ahead: true with *out
// when the read-ahead had it or was taking it; false when the caller is
// to ask the host itself (no read-ahead for this table, an entry added
// since, one the caller reached first).
bool dosaheadtake(const dosdirtable *table, uint32_t slot, dosaheadstat *out);

// Ends the read-ahead of table, if it has one.
void dosaheadend(const dosdirtable *table);

// Ends any read-ahead (fresh machine).
void dosaheadreset();
