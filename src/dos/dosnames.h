// 8.3 names of host directory entries: a directory's table of its entries
// under their DOS names, sorted by DOS name, and looking names up in it.
// The table is built from what a listing gave (dosturn reads directories);
// nothing here asks the host anything.
//
// A host name is its own DOS name (upper-cased) when it is plain: ASCII,
// at most one dot, a base of 1-8 and an extension of 0-3 characters from
// A-Z a-z 0-9 _ -, not starting with '.' or '-', and no device name. Every
// other name gets an alias BASE~N.EXT that is no other entry's host name in
// any letter case; the names needing aliases are numbered in host byte
// order.
//
// A DOS name shown in a run (returned by a search) stays with its file
// (the same host name and inode) while the file is there: a newcomer never
// takes it, it gets an alias instead. Of plain names that differ only in
// case, the one shown under the plain name keeps it; else the
// all-upper-case one, else the all-lower-case one, else the byte-wise
// smallest. Looking a name up, an exact DOS name comes first (the names
// the program lists and passes back), then an exact host name, then either
// without regard to case.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

constexpr uint32_t DOSNOSLOT = UINT32_MAX;  // an entry added since the listing was read

// An entry of a directory's table. A table holds one for every entry of
// a directory that may have millions: kept to 32 bytes.
struct dosentry {
  const char *host;           // host name, in the table's arena (or its added names)
  uint32_t inotag;            // the inode number as the listing told it, folded (dosinotag)
  uint32_t slot = DOSNOSLOT;  // its place in the listing (in the arena), or DOSNOSLOT
  char dos[13];               // DOS name, "NAME.EXT"
  bool dotfile : 1;           // the host name starts with '.'
  bool link : 1;              // a symbolic link
  bool outside : 1;  // ... that leads out of the drive or nowhere: the link itself is listed
  bool isdir : 1;    // a directory (a link within the drive: its target), as the table was read
  bool regular : 1;  // a regular file (not a link), as the table was read
  bool shown : 1;    // a search has returned it: its DOS name stays with the file
  bool pending : 1;  // no entry yet: a name kept for a file about to be made (dosnamesreserve)
};

// An inode number folded to 32 bits, never 0 (0 is "not told"): two
// entries of one name with different tags are different files; equal tags
// are taken for the same file.
inline uint32_t dosinotag(uint64_t ino) {
  uint32_t tag = (uint32_t)(ino ^ (ino >> 32));
  return ino == 0 ? 0 : tag != 0 ? tag : 1;
}

struct dosdirtable {
  std::vector<char> arena;        // the host names, each ended by a NUL
  std::deque<std::string> added;  // host names of entries added in place since
  std::vector<dosentry> entries;  // sorted by DOS name
  bool plainaliased = false;      // a plain host name has an alias (one it was shown under)

  dosdirtable() = default;
  dosdirtable(const dosdirtable &) = delete;
  dosdirtable &operator=(const dosdirtable &) = delete;
  dosdirtable(dosdirtable &&) = default;  // a read-ahead stays with the table moved from
  ~dosdirtable();                         // tells dosnamesreleased
};

// Called with a table about to be released, when set: whoever keeps
// something of a table (the read-ahead of its entries) lets it go.
extern void (*dosnamesreleased)(const dosdirtable *table);

// Gives the entries of a table (their host names in the arena, kinds and
// inodes filled in, in any order) their DOS names and sorts them. previous:
// the directory's table before, whose names stay with their files.
void dosnamesbuild(dosdirtable *table, const dosdirtable *previous);

// Finds a name in a table: an exact DOS name first, then an exact host
// name, then either without regard to case. Pending entries are found too.
const dosentry *doslookup(const dosdirtable *table, const char *name);

// Finds an entry by its exact host name.
const dosentry *doslookuphost(const dosdirtable *table, const std::string &host);

// True when name is a valid DOS name for a new entry: base 1-8 and
// extension 0-3 characters from A-Z 0-9 _ - (any case), not starting with
// '-' or '.', no device name.
bool dosvalidname(const char *name);

// True when name has the form of an alias the DOS world gives ("NOTE~1.TXT":
// a valid DOS name but for one or more '~').
bool dosaliasform(const char *name);

// True when a host name is used as its DOS name (apart from case groups).
bool dosplainname(const char *host);

// The alias stem of a host name: "BASE" and "EXT" before numbering.
void dosaliasstem(const std::string &host, std::string *base, std::string *ext);

// Changes a table in place for an entry the DOS world itself made (added,
// under the DOS name dos: "" for a plain host name's own) or removed.
void dosnamesupdate(dosdirtable *table, const std::string &host, bool added, bool isdir,
                    const std::string &dos = "");

// Keeps a DOS name in a table for a file of host name host about to be
// made there: the name the host name has there when it is an entry, else
// a fresh alias (or its own plain name) no entry has. The pending entry
// is found by lookups until the file is made (dosnamesupdate) or the
// table is read again. Returns the DOS name.
std::string dosnamesreserve(dosdirtable *table, const std::string &host);
