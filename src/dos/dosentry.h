// DOS services on directory entries (interrupt 21h): delete, rename,
// attributes, the true name; and this DOS's own: moves across drives and
// over an existing file, the identity of what a name reaches, the zap's
// look through a tree, and the name a file keeps in another directory.
// Every routine returns 0 or a DOS error code (doserror.h).
#pragma once

#include "dosfind.h"

#include <cstdint>

constexpr int DOSPATHMAX = 128;  // longest DOS path, drive included

int dosdelete(const char *path);  // 41h: a link is removed as a link, never followed
// 41h for a command that would clear a file's attributes before deleting
// it (emptying a whole tree): the file goes whatever its attributes. A
// service of this DOS's own.
int doszapfile(const char *path);

// 56h: renames a file or directory. A symbolic link is renamed within its
// directory only: to another one it would lead elsewhere (or nowhere), so
// that is DOSENOTSAME, and the caller copies what it leads to and deletes
// the link. A file moved to another host file system below the same drive
// is copied there and then removed (the copy made unnamed and named only
// when complete): DOS renames within a drive whatever lies below it.
int dosrename(const char *from, const char *to);
// Moves a file as 56h renames it, and also to another drive whose
// directory lies on the same host file system, where a host rename does
// it (the file keeps its data, dates and attributes). DOSENOTSAME when it
// cannot be a rename: the caller copies and deletes. A service of this
// DOS's own.
int dosmove(const char *from, const char *to);
// Moves a file as dosmove does onto the existing file to names (never a
// directory), replacing it in the same step: a rename over it, or on
// another host file system of the same drive a copy that replaces it,
// after which the source goes. A move that cannot complete leaves both
// files as they were. DOSENOTSAME as for dosmove. A service of this DOS's
// own, for a move the user agreed should replace a file.
int dosmoveover(const char *from, const char *to);

int dosgetattr(const char *path, int *attr);  // 4300h
int dossetattr(const char *path, int attr);   // 4301h
// 60h: the true name of a path: its full DOS path with drive, the same for
// every name that reaches the same host entry (an alias or the host name,
// another drive letter over the same directory). out: 128 bytes.
int dostruename(const char *path, char *out);

// The identity of a file or directory on the host, a service of this DOS's
// own: commands that remove whole trees use it to stay on one mount and
// never follow a link, a copy to see that two names reach one file.
// Returns 0, or DOSENOFILE when path names nothing.
struct dosidrec {
  uint64_t mount;  // the host mount the directory lies on
  uint64_t dev, ino;
  bool mountroot;  // a directory that is the root of a mount (bind mounts included)
  bool linked;     // a symbolic link was followed to reach it (the last step included)
};
int dosident(const char *path, dosidrec *id);

// The identity of what path names now (following a link within the drive,
// as a search does): the file a listing showed is still the one there when
// this equals what dosfoundid gave then. DOSENOFILE when it names nothing.
// A service of this DOS's own.
int dosnameid(const char *path, dosfileid *id);

// Why a tree cannot be removed whole (doszapcheck).
enum {
  ZAPOK,
  ZAPHIDDEN,      // it holds an entry the listings do not show
  ZAPDEEP,        // a directory lies deeper than the depth given
  ZAPMOUNT,       // another file system is mounted in it
  ZAPUNREADABLE,  // a directory the host does not let us read and search
  ZAPLOCKED,      // a directory the host does not let us change
  ZAPLINKED,      // the directory is reached through a link, or is a mount's root
};

// Looks through the whole tree of the directory path on the disk before a
// zap: whether everything in it could be removed, so that a zap completes
// or changes nothing. It may hold files, links and directories down to
// depth levels below path; it may not hold an entry the listings hide, a
// directory deeper down, another mount, a directory the host does not let
// us read, search or change; path itself is a directory reached without a
// link and no mount's root. Returns 0, or DOSEACCESS with *why (ZAP...)
// and the offending entry's path from path in name (host names, in code
// page 437, cut to size); DOSENOPATH when path is no directory. A service
// of this DOS's own.
int doszapcheck(const char *path, int depth, int *why, char *name, int size);

// The DOS path in the directory destdir under which the file source goes
// on with its host name there (a copy or move of a file known by its
// alias to another directory): the entry of that host name there when
// there is one, else a name kept for it until the file is made, which
// making it under that name then gives the source's host name. out:
// 128 bytes. A service of this DOS's own.
int dosnamethere(const char *source, const char *destdir, char *out);
