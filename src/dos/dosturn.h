// What the DOS world knows of the host's directories, and how long that
// holds: one turn of the program, the work it does between two waits for
// input. A turn ends when the program waits for input, when input
// arrives, when a child program has run, and when a directory is removed
// or renamed through DOS.
//
// Each host directory the DOS world looks into has a record: a descriptor
// opened beneath its drive's root, the identity it had, and its table of
// DOS names. Within a turn a record is trusted without asking the host;
// in a later turn its path is opened again and compared, and its table is
// read again when the directory changed (its modification time) or is
// another one now. The DOS world's own changes keep the tables in step in
// place at once; a table changed in place is read again in a later turn,
// since what else the host did meanwhile is unknown. Every rule about
// freshness lives here.
#pragma once

#include "dosnames.h"
#include "hostfs.h"

#include <cstdint>
#include <memory>
#include <string>

unsigned long dosturn();  // the current turn, a new one when input arrived
void dosnewturn();        // ends the current turn

// One host directory the DOS world has looked into.
struct dosdirrec {
  std::string hostpath;       // its absolute host path, as reached (links within the drive kept)
  hostdirref ref;             // open beneath its drive's root; ref.fd -1 while closed
  uint64_t dev = 0, ino = 0;  // the directory hostpath led to when last opened
  int64_t mtime = 0;          // ... and its modification time then
  long mtimens = 0;
  uint64_t nlink = 0;   // ... and its link count
  uint64_t size = 0;    // ... and its size
  bool linked = false;  // its name in its parent is a link (within the drive)
  unsigned long checked =
      0;                   // the turn in which ref.fd was last found to be what hostpath leads to
  unsigned long used = 0;  // when it was last asked for (the least used are closed)
  std::unique_ptr<dosdirtable> table;  // its names, or null
  int64_t tablemtime = 0;              // the directory's modification time when the table was read
  long tablemtimens = 0;
  unsigned long tableturn = 0;  // the turn the table was last known fresh in
  bool stale = false;           // the table is read again before it is used
  bool changed = false;         // the table changed in place since the directory was read
};

// The record of an existing host directory on a mapped drive, open and
// known in this turn to be what hostpath leads to; null when it leads to
// no directory (*err: the DOS error).
dosdirrec *dosdirat(const std::string &hostpath, int *err);

// The record of parent's subdirectory host (a link within the drive
// followed), opened on parent's descriptor; null when it is no directory.
dosdirrec *dosdirbelow(dosdirrec *parent, const std::string &host, int *err);

// The table of a record known in this turn: kept while fresh, else read
// again (the names it gave staying with their files). Null when the
// directory cannot be read (*err). ahead: the stats of its entries are
// read ahead (dosahead), from the moment the listing is read.
dosdirtable *dosdirnames(dosdirrec *d, int *err, bool ahead = false);

// The table when it is fresh without reading the directory; else null.
dosdirtable *dosdirnamesfresh(dosdirrec *d);

// The table of a host directory by its path (dosdirat, then dosdirnames).
const dosdirtable *dosnametable(const std::string &hostpath, int *err);

// Forgets what is known of a host directory or entry: its parent's table
// and its own (when it is a directory) are read again, its descriptor is
// opened again. below: the directory was removed or renamed: every
// directory below it too, and the turn ends.
void dosforget(const std::string &hostpath, bool below);

// Forgets what is known of every directory: each table is read again
// before it is used, each resolved path resolved again, and the turn ends.
// For a change in what the tables list (dot-files shown or hidden).
void dosforgetall();

// The DOS world's own changes, kept in step: an entry made (added, under
// the DOS name dos: "" for a plain host name's own) or removed in d; a file
// replaced by another of the same name.
void dosnoteentry(dosdirrec *d, const std::string &host, bool added, bool isdir,
                  const std::string &dos = "");
void dosnoteunchanged(dosdirrec *d);

// Directories resolved from DOS paths, by drive and the components as
// given (upper case), trusted for the turn: dospath keeps them here so
// that forgetting reaches them.
struct dosresolveddir {
  dosdirrec *dir;  // the directory's own record
  std::string dospath, dosbase;
  bool linked, islink;
};
const dosresolveddir *dosrecall(const std::string &key);  // checked in this turn, or null
void dosremember(const std::string &key, const dosresolveddir &r);

// Closes every descriptor and forgets every record (fresh machine).
void dosturnreset();
