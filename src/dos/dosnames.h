// 8.3 names of host directory entries. Each host directory gets one table
// of its entries under their DOS names, sorted by DOS name, built when the
// directory is first listed and again whenever it changes.
//
// A host name is its own DOS name (upper-cased) when it is plain: ASCII,
// at most one dot, a base of 1-8 and an extension of 0-3 characters from
// A-Z a-z 0-9 _ -, not starting with '.' or '-', and no device name. Of
// plain names that differ only in case, the all-upper-case one keeps the
// name (else the all-lower-case one, else the byte-wise smallest). Every
// other name gets an alias BASE~N.EXT that is no other entry's host name in
// any letter case; the names needing aliases are numbered in host byte
// order, and an alias once given stays with its file for the rest of the
// run while no new host name takes it. Looking a name up, an exact host
// name always means that entry.
#pragma once

#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

struct dosentry {
  const char *host;  // host name, in the table's arena
  char dos[13];      // DOS name, "NAME.EXT"
  bool dotfile : 1;  // the host name starts with '.'
  bool link : 1;     // a symbolic link (one that stays within the drive)
  bool isdir : 1;    // a directory (a link: its target), as the table was read
  bool regular : 1;  // a regular file (not a link), as the table was read
};

struct dosdirtable {
  dev_t dev;                         // the host file system the directory is on
  std::vector<char> arena;           // the host names, each ended by a NUL
  std::deque<std::string> added;     // host names of entries added in place since
  std::vector<dosentry> entries;     // sorted by DOS name
  std::vector<std::string> outside;  // links left out (they lead out of the drive or nowhere)
};

// The table of a host directory, or null when it cannot be read (*err is
// then the DOS error). Symbolic links that lead out of the drive holding
// the directory, or nowhere, are not in it. The table is read again when
// the directory's modification time changed. Valid until the next call.
// known: the directory's stat when the caller has just asked for it.
const dosdirtable *dosnametable(const std::string &hostdir, int *err,
                                const struct stat *known = nullptr);

// The table kept for a host directory when it is still fresh (known to be
// in this turn, or the directory's stat says so); null when none is kept
// or it would have to be read again.
const dosdirtable *dosnametablefresh(const std::string &hostdir);

// True when a host name stands in the directory but the table leaves it
// out (a link that leads out of the drive or nowhere).
bool dosnameshidden(const dosdirtable *table, const std::string &host);

// The table kept for a host directory without asking the host whether the
// directory changed (a search goes on over the table it began with), or
// the fresh one when none is kept or it was marked stale; null when the
// directory cannot be read.
const dosdirtable *dosnametablekept(const std::string &hostdir);

// Finds a name in a table: an exact host name or DOS name first, then
// either without regard to case.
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

// Keeps a directory's table in step with an entry the DOS world itself
// made (added, under the DOS name dos: "" for a plain host name's own) or
// removed there. A table known fresh in this turn changes in place,
// without asking the host; the host's word on the directory is then
// unknown, so the table is read again in a later turn. Any other table is
// read again when next asked for, keeping the DOS name given.
void dosnamesupdate(const std::string &hostdir, const std::string &host, bool added, bool isdir,
                    const std::string &dos = "");

// The same for a change that left the directory's entries as they were (a
// file replaced by another of the same name).
void dosnamesunchanged(const std::string &hostdir);

// Marks a directory's table stale.
void dosnamesstale(const std::string &hostdir);

void dosnamesreset();
