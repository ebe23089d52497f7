// The DOS file system over host directories: drives, current directories,
// and the one routine that turns a DOS path into the host entry it names.
//
// Drive letters map to host directories (C: is the directory the program
// was started in unless ZOLT_DRIVES says otherwise). Nothing outside a
// drive's root can be reached: ".." stops at the root, every host entry
// is reached relative to a directory opened beneath the root (hostfs),
// and a symbolic link that leads out of the root is not followed.
#pragma once

#include "dosturn.h"
#include "hostfs.h"

#include <cstdint>
#include <string>

#include "dosentry.h"  // DOSPATHMAX

constexpr int DOSDRIVES = 26;

struct dosdrive {
  bool mapped;        // the letter names a host directory
  std::string root;   // host directory, absolute, without a trailing slash ("/" for /)
  int rootfd = -1;    // ... open (O_PATH): everything on the drive is reached beneath it
  std::string label;  // volume label, empty for none
  std::string cwd;    // current directory: "\\" or "\\DIR\\SUB", DOS names, upper case
};

extern dosdrive dosdrives[DOSDRIVES];  // A: to Z:
extern int doscurdrive;                // current drive, 0 = A

// Sets up the drives from a description "C=/home/me;D=/mnt/usb:BACKUP"
// (letter, host directory, optional volume label; ';' between drives) and
// the host directory for C: when the description leaves C: out. The
// current drive becomes C:. Returns false when a description entry is bad
// (the rest are still taken).
bool dosdrivesetup(const char *description, const std::string &startdir);

// Maps a drive letter to an existing host directory (its canonical form).
// False when it is none.
bool dosmapdrive(int letter, const std::string &dir, const std::string &label);

// Number of logical drives: the highest mapped letter plus one.
int doslogicaldrives();

// The result of resolving a DOS path: the entry host in the directory
// record dir (for a drive's root: dir is the root's own record and host
// is empty).
struct dosname {
  int drive;             // 0 = A
  std::string dospath;   // "\\DIR\\NAME.EXT" from the drive's root, DOS names (root: "\\")
  std::string hostpath;  // the absolute host path it stands for
  std::string dosbase;   // last component as a DOS name ("NAME.EXT"; "" for the root)
  dosdirrec *dir;        // the directory holding it
  std::string host;      // its host name there; "" for the root
  dosdirrec *self;       // its own record when it is a directory opened on the way, else null
  bool exists;           // the last component exists on the host
  bool isdir;            // ... and is a directory
  bool linked;           // a symbolic link (within the drive) was followed on the way
  bool islink;           // the last component is a symbolic link
  bool outside;          // ... that leads out of the drive or nowhere: never followed
  bool aliasform;        // a new name of an alias's form: see dosresolve
  bool regular;          // a regular file by the name table (no stat taken)
  bool statknown;        // st holds the host's word on the entry itself (asked on the way)
  hostinfo st;
};

// Resolves a DOS path (drive letter optional, absolute or relative to the
// drive's current directory, '\\' or '/' between components, "." and ".."
// allowed) to its host entry. Every component but the last must exist and
// be a directory; the last may be missing (it is then the lower-case host
// name a new entry would get, or the host name a name kept for a file
// about to be made stands for). A missing last name of an alias's form
// ("NOTE~1.TXT", aliasform) is allowed too: the entry made under it keeps
// that DOS name, and the caller may give it a better host name (the one
// the alias stood for where the file came from). Components are looked up
// by DOS name or host name, without regard to case. Returns 0, DOSEDRIVE
// for an unmapped drive, DOSENOPATH when a directory on the way is missing,
// DOSENOFILE never (the caller checks exists), or DOSENOPATH for a name
// that is no valid DOS name (wildcards, bad characters, too long).
int dosresolve(const char *path, dosname *out);

// The record of the directory a resolved name stands for (opened when the
// resolution did not); null when it is none (*err).
dosdirrec *dosdirof(dosname *n, int *err);

// Turns a host path that lies on a mapped drive into a full DOS path
// ("C:\\DIR\\FILE.TXT"); false when it lies on none. drives: the letters
// it may lie on, a bit each (A: the lowest); every mapped one by default.
bool doshostpath(const std::string &hostpath, std::string *dospath, unsigned drives = ~0u);

// The DOS error for a host error: missing is the code for ENOENT
// (DOSENOFILE, or DOSENOPATH when a directory was looked for).
int doshosterror(int hosterr, int missing);

// A new name of an alias's form gets the host name the alias stood for
// where the file comes from (name), when that name is free beside it: a
// file copied or moved by its alias keeps its long name.
void doshostnamefor(dosname *n, const std::string &name);

// Whether host files whose names start with '.' are shown (as hidden entries).
extern bool dosshowdotfiles;

void dospathreset();
