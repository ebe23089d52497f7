// The DOS file system over host directories: drives, current directories,
// 8.3 names, and the one routine that turns a DOS path into a host path.
//
// Drive letters map to host directories (C: is the directory the program
// was started in unless ZOLT_DRIVES says otherwise). Nothing outside a
// drive's root can be reached: ".." stops at the root and a symbolic link
// that leads out of the root is not followed.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

constexpr int DOSDRIVES = 26;
constexpr int DOSPATHMAX = 128;  // longest DOS path, drive included

struct dosdrive {
  bool mapped;        // the letter names a host directory
  std::string root;   // host directory, absolute, without a trailing slash ("/" for /)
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

// Number of logical drives: the highest mapped letter plus one.
int doslogicaldrives();

// The result of resolving a DOS path.
struct dosname {
  int drive;             // 0 = A
  std::string dospath;   // "\\DIR\\NAME.EXT" from the drive's root, DOS names (root: "\\")
  std::string hostpath;  // the host path it stands for
  std::string dosbase;   // last component as a DOS name ("NAME.EXT"; "" for the root)
  bool exists;           // the last component exists on the host
  bool isdir;            // ... and is a directory
  bool linked;           // a symbolic link (within the drive) was followed on the way
  bool islink;           // the last component is such a link
  bool aliasform;        // a new name of an alias's form: see dosresolve
  bool regular;          // a regular file by the name table (no stat taken)
  bool statknown;        // st holds the host's stat of it (asked on the way)
  struct stat st;
};

// Resolves a DOS path (drive letter optional, absolute or relative to the
// drive's current directory, '\\' or '/' between components, "." and ".."
// allowed) to its host path. Every component but the last must exist and
// be a directory; the last may be missing (it is then the lower-case host
// name a new entry would get). A missing last name of an alias's form
// ("NOTE~1.TXT", aliasform) is allowed too: the entry made under it keeps
// that DOS name, and the caller may give it a better host name (the one
// the alias stood for where the file came from). Components are looked up by DOS name or host
// name, without regard to case. Returns 0, DOSEDRIVE for an unmapped
// drive, DOSENOPATH when a directory on the way is missing, DOSENOFILE
// never (the caller checks exists), or DOSENOPATH for a name that is no
// valid DOS name (wildcards, bad characters, too long).
int dosresolve(const char *path, dosname *out);

// Turns a host path that lies on a mapped drive into a full DOS path
// ("C:\\DIR\\FILE.TXT"); false when it lies on none.
bool doshostpath(const std::string &hostpath, std::string *dospath);

// True when a host path lies within root after following its links. A
// dangling link leads nowhere the program could go: it counts as outside.
bool doswithinroot(const std::string &root, const std::string &path);

// What the DOS world learned of host directories (that a path still leads
// to the directory it led to, that a name table is fresh) holds without
// asking the host again for one turn of the program: the work it does
// between two waits for input. A turn ends when the program waits for
// input, when input arrives, and when a child program has run; the DOS
// world's own changes keep what it knows in step meanwhile, so a command
// asks the host about each name once.
unsigned long dosturn();  // the current turn, a new one when input arrived
void dosnewturn();        // ends the current turn

// Tells the name tables that the host directory changed (an entry was made,
// removed or renamed through DOS), so that the next lookup reads it again.
void dosdirchanged(const std::string &hostdir);

// Tells them that a host directory was removed or renamed through DOS:
// what was known of it and of every directory in it is asked again (the
// turn ends).
void dosdirgone(const std::string &hostdir);

// Whether host files whose names start with '.' are shown (as hidden entries).
extern bool dosshowdotfiles;

void dospathreset();
