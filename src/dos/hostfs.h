// The host's file system as the DOS world reaches it: the only code that
// calls the host's file API. It knows nothing of DOS names.
//
// Below a drive, everything is reached relative to a directory opened
// beneath the drive's root, one name at a time: a name is one component,
// never "." or "..", and is asked about without following a link. Where an
// operation follows a link (opening a file, a stat of what a link leads
// to, the attributes of its target), the link is followed only as far as
// it stays beneath the root: the kernel checks that (openat2 with
// RESOLVE_BENEATH); where it cannot, or an absolute link is met, a walk of
// our own checks each step on descriptors it holds. Nothing the host
// changes meanwhile (a link swapped in during a walk, "..", an absolute
// link) leads out of the drive.
//
// Routines return 0 or the host's errno value (EXDEV: it would lead out of
// the drive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum { HOSTFILE, HOSTDIR, HOSTLINK, HOSTOTHER, HOSTUNKNOWN };  // kinds of entry

// What the host tells of an entry.
struct hostinfo {
  int type = HOSTUNKNOWN;  // HOSTFILE .. HOSTOTHER
  unsigned mode = 0;       // permission bits (07777)
  uint64_t size = 0;       // bytes
  uint64_t blocks = 0;     // 512-byte blocks it takes on the disk
  int64_t mtime = 0;       // modification time: seconds since the epoch
  long mtimens = 0;        // ... and nanoseconds
  uint64_t dev = 0, ino = 0;
  uint64_t nlink = 0;
  unsigned uid = 0, gid = 0;
  int64_t btime = 0;  // when it was made (nanoseconds), where the file system tells; else 0
};

// Where an entry lies among the host's file systems.
struct hostident {
  uint64_t mount = 0;  // the mount it lies on (its device where the kernel tells no mount)
  uint64_t dev = 0, ino = 0;
  bool mountroot = false;  // a directory that is the root of a mount (bind mounts included)
};

// A directory of a drive, open beneath the drive's root. The owner (the
// DOS world's record of the directory) opens and closes fd.
struct hostdirref {
  int root = -1;     // the drive root's descriptor
  int fd = -1;       // the directory's descriptor (O_PATH)
  std::string rel;   // its path from the root: "" for the root, "a/b" below
  std::string path;  // its absolute host path, for messages and child programs
};

// Drive roots and directories.

// Opens an existing host directory as a drive's root.
int hostopenroot(const std::string &path, int *fd);

// Opens again the directory dir names: its path rel beneath its root,
// following links that stay beneath it (dir.fd is not used). nolinks:
// ELOOP when any link is on the way. *fd: an O_PATH descriptor the caller
// closes.
int hostreopen(const hostdirref &dir, bool nolinks, int *fd);

// Opens the subdirectory name of dir, following it beneath the root when
// it is a link (*linked tells), with its stat. ENOTDIR when it is none.
int hostsubdir(const hostdirref &dir, const char *name, int *fd, bool *linked, hostinfo *st);

void hostclose(int fd);

// A second descriptor for what fd is open on, closed on exec.
int hostdup(int fd, int *out);

// One entry of a listing: its name, kind as the directory tells it
// (HOSTUNKNOWN where the file system does not), and inode number.
struct hostlistentry {
  const char *name;
  int type;
  uint64_t ino;
};

// Lists dir's entries, "." and ".." left out, in the host's order.
int hostlist(const hostdirref &dir, const std::function<void(const hostlistentry &)> &each);

// Entries.

// What the host tells of dir's entry name (name "": dir itself). follow:
// a link is followed beneath the root (EXDEV when it leads out, ENOENT
// when nowhere); otherwise the entry itself.
int hoststat(const hostdirref &dir, const char *name, bool follow, hostinfo *out);

// The mount and identity of dir's entry name ("": dir itself); follow: of
// what a link leads to beneath the root, else of the link itself.
int hostidentify(const hostdirref &dir, const char *name, bool follow, hostident *out);

// Whether the host lets this process list and search dir's subdirectory
// name (following a link beneath the root).
bool hostcanenter(const hostdirref &dir, const char *name);

// Whether the host lets this process make and remove entries in dir.
bool hostcanchange(const hostdirref &dir);

// Opens for reading the regular file dir's link name leads to, wherever
// that is (a link out of the drive read through); *info: the file's stat.
int hostopenthrough(const hostdirref &dir, const char *name, int *fd, hostinfo *info);

// What the host tells of what dir's link name leads to, wherever that is.
int hoststatthrough(const hostdirref &dir, const char *name, hostinfo *out);

// Opens dir's regular file name (following a link beneath the root) for
// reading (access 0), writing (1) or both (2); *info: the file's stat.
// EISDIR/EACCES for anything but a regular file; a FIFO never blocks.
int hostopenfile(const hostdirref &dir, const char *name, int access, int *fd, hostinfo *info);

int hostremove(const hostdirref &dir, const char *name);     // a file, or a link as a link
int hostremovedir(const hostdirref &dir, const char *name);  // an empty directory
int hostmakedir(const hostdirref &dir, const char *name);

// Renames from's fromname to to's toname. replace: an entry of that name
// is replaced in the same step (a rename over it); otherwise EEXIST when
// one is there, even where the file system cannot refuse by itself.
int hostrename(const hostdirref &from, const char *fromname, const hostdirref &to,
               const char *toname, bool replace);

// The target of dir's link name.
int hostreadlink(const hostdirref &dir, const char *name, std::string *target);

// Where dir's entry name leads when it is a link, followed beneath the
// root link by link: the directory holding what it finally names (*end,
// its descriptor the caller's to close) and the name there (*last). An
// entry that is no link leads to itself (end: dir again, its own
// descriptor). EXDEV when a link leads out.
int hostlinkend(const hostdirref &dir, const char *name, hostdirref *end, std::string *last);

// Permission bits and extended attributes of dir's entry name, following a
// link beneath the root.
int hostsetmode(const hostdirref &dir, const char *name, unsigned mode);
// link: the entry is a link (as a stat just told): its target's are read;
// otherwise the entry's own, relative to dir's descriptor, in one call.
int hostgetxattr(const hostdirref &dir, const char *name, bool link, const char *key,
                 std::string *value);
int hostsetxattr(const hostdirref &dir, const char *name, const char *key, const char *value,
                 size_t len);
int hostremovexattr(const hostdirref &dir, const char *name, const char *key);

// Open files.

int hostfdstat(int fd, hostinfo *out);
int hostfdsetmode(int fd, unsigned mode);
int hostfdgetxattr(int fd, const char *key, std::string *value);
int hostfdsetxattr(int fd, const char *key, const char *value, size_t len);
int hostfdsettime(int fd, int64_t mtime, long nsec = 0);
int hostfdsync(int fd);
// Reads up to len bytes (*got fewer only at the end); EINTR is retried.
int hostread(int fd, void *buf, size_t len, size_t *got);
// Writes until len bytes are written or the host refuses the rest: *put
// tells how many; the error is the host's refusal.
int hostwrite(int fd, const void *buf, size_t len, size_t *put);
int hostseek(int fd, int64_t offset, int whence, int64_t *pos);  // whence 0 start, 1 here, 2 end
int hosttruncate(int fd, int64_t size);
int hostclosefile(int fd);  // 0, or the error a deferred write reports at the close

// Writing a file: it is made unnamed (O_TMPFILE) in its directory and gets
// its name only when complete, so that even a process killed at any moment
// leaves the old file or the new one, nothing partial and nothing hidden.
// Where the file system refuses unnamed files it is written under a hidden
// temporary name beside it (".zolt-XXXXXX"), which a fatal signal removes
// (hostnewfatal). Where no file can be made in the directory at all, none
// is written: an old file is never cut short in place.
struct hostnew {
  int fd = -1;           // the file being written (read and write)
  int dir = -1;          // its directory's descriptor, held until it is named
  char name[256] = "";   // the name it takes
  char temp[32] = "";    // the hidden name it is written under, or "" (unnamed, in place)
  bool replace = false;  // it replaces the file of that name
  bool inplace = false;  // it is that file, truncated
};

// Starts writing dir's file name. replace: it replaces the file there;
// otherwise it is a new one, and finishing fails with EEXIST when a file
// of that name appeared meanwhile. mode: its permission bits exactly (a
// mode that cannot be given fails, never leaving another); below 0, a new
// file's (what the umask or the directory's default ACL leaves of
// rw-rw-rw-, as for a file any program makes). owner: a file whose owner
// it gets, where the host lets us, or null.
int hostnewfile(const hostdirref &dir, const char *name, bool replace, int mode,
                const hostinfo *owner, hostnew *w);

// Gives the complete file its name (over the old file when it replaces
// one) and closes it. On a failure nothing is named and the old file stays.
int hostnewfinish(hostnew *w);

// Drops what was written: nothing is named, the old file stays.
void hostnewdrop(hostnew *w);

// Removes the hidden temporary files of files being written;
// async-signal-safe, for a fatal signal.
void hostnewfatal();

// Whether files are written unnamed where the host allows it (a test turns
// it off to try the hidden temporary names).
extern bool hostunnamed;

// Whether the kernel's openat2 checks a walk beneath a root where it can
// (a test turns it off to try the walk of our own).
extern bool hostkernelbeneath;

// Copying between open files, from each one's position, as reads and
// writes in turn would: the kernel copies where it can (a file system that
// shares blocks shares them), else the bytes pass through buf (size
// bytes); a sparse source keeps its holes where the destination is written
// at its end. tick is called between pieces. *got: bytes taken from in,
// fewer than len only at its end or on a failed read (whose error is
// returned); *put: bytes given to out, fewer than *got when the disk is
// full or a write failed.
int hostcopy(int in, int out, uint64_t len, char *buf, size_t size, void (*tick)(), uint64_t *got,
             uint64_t *put);

// The figures of the file system holding a drive's root.
int hostspace(int root, uint64_t *total, uint64_t *free);

// Host paths outside the drives (PATH, the configuration folder, the
// printer file, the installed files): path-based, as the user named them.

// The process's current directory ("/" when it has none).
std::string hostcwd();

// Stat of a host path (following links).
int hostpathstat(const std::string &path, hostinfo *out);
// True when path is a regular file this process may execute.
bool hostpathexecutable(const std::string &path);
// The canonical form of a host path (links and ".." resolved).
int hostpathreal(const std::string &path, std::string *out);
// The names in a host directory.
int hostpathlist(const std::string &path, const std::function<void(const char *)> &each);
// Appends bytes to a host file (made when missing), not blocking on a FIFO
// without a reader (EAGAIN/ENXIO then): *fd stays open for hostwrite.
int hostpathappend(const std::string &path, int *fd);
// Writes a whole host file anew (made 0600 when missing).
int hostpathwrite(const std::string &path, const std::string &bytes);
