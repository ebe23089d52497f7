// DOS file services (interrupt 21h) over host files: handles, directories,
// attributes, dates, free space, the clock, the version and program end.
// Every routine returns 0 or a DOS error code (doserror.h).
#pragma once

#include <cstdint>

// The longest directory path, from the root with its leading backslash:
// DOS refuses to enter or make a directory whose path is longer.
constexpr int DOSDIRMAX = 79;

constexpr int DOSSTDIN = 0, DOSSTDOUT = 1, DOSSTDERR = 2, DOSSTDAUX = 3, DOSSTDPRN = 4;

int dosopen(const char *path, int mode, int *handle);    // 3Dh: mode 0 read, 1 write, 2 both
int doscreate(const char *path, int attr, int *handle);  // 3Ch: create or truncate
// 3Ch writes a new file under a hidden temporary name beside it; 3Eh puts
// it in place only when it was written complete (replacing the old file),
// else removes it, so a failed or interrupted write never leaves a partial
// file nor loses the old one.
int dosclose(int handle);  // 3Eh: a date set by 5701h takes effect
// Closes a handle and, for a file made by 3Ch, drops what was written: the
// old file of that name stays as it was. A service of this DOS's own, for
// a copy that failed part-way.
int dosdiscard(int handle);
// Copies up to len bytes from handle in to handle out, each from its own
// position, as reads and writes in turn would: read-ahead and kept bytes
// are settled first, and both positions move on. The host's kernel copies
// where it can (a file system that shares blocks shares them), else the
// bytes pass through the DOS world's buffer, or through buf (size bytes)
// when memory is short; a source's holes stay holes. *got:
// the bytes taken from in, fewer than len only at its end or on a failure;
// *put: those given to out, fewer than *got when the disk is full or a
// write failed. Returns 0; DOSEACCESS (or the host's error) when in could
// not be read on, *got telling how far it was; DOSEFULL when bytes kept
// for out were refused. A service of this DOS's own, for the copy
// command, which calls it a piece at a time; the front end gets its ticks
// meanwhile.
int doscopy(int in, int out, unsigned len, void *buf, unsigned size, unsigned *got, unsigned *put);
int dosread(int handle, void *buf, unsigned len, unsigned *got);         // 3Fh
int doswrite(int handle, const void *buf, unsigned len, unsigned *put);  // 40h
int dosseek(int handle, long offset, int whence, long *pos);  // 42h: 0 start, 1 here, 2 end
int dosgetftime(int handle, unsigned *time, unsigned *date);  // 5700h
int dossetftime(int handle, unsigned time, unsigned date);    // 5701h
int dosdelete(const char *path);                              // 41h
// 41h for a command that would clear a file's attributes before deleting
// it (emptying a whole tree): the file goes whatever its attributes. A
// service of this DOS's own.
int doszapfile(const char *path);
int dosrename(const char *from, const char *to);  // 56h
// Moves a file as 56h renames it, and also to another drive whose
// directory lies on the same host file system, where a host rename does
// it (the file keeps its data, dates and attributes). DOSENOTSAME when it
// cannot be a rename: the caller copies and deletes. A service of this
// DOS's own.
int dosmove(const char *from, const char *to);
int dosmkdir(const char *path);  // 39h
int dosrmdir(const char *path);  // 3Ah
int doschdir(const char *path);  // 3Bh
// 60h: the true name of a path: its full DOS path with drive, the same for
// every name that reaches the same host entry (an alias or the host name,
// another drive letter over the same directory). out: DOSPATHMAX bytes.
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
int dosgetcwd(int drive, char *buf);  // 47h: drive 0 current, 1 A; DOSDIRMAX bytes, no leading '\\'
int dosgetattr(const char *path, int *attr);  // 4300h
int dossetattr(const char *path, int attr);   // 4301h
int dosfreespace(int drive, unsigned *sectorspercluster, unsigned *freeclusters,
                 unsigned *bytespersector, unsigned *totalclusters);  // 36h: drive 0 current, 1 A
// The figures of 36h for a disk of totalbytes with freebytes free: at most
// 65535 clusters, sectors per cluster and bytes per sector each at most
// 32768. Used by dosfreespace.
void dosdiskfigures(uint64_t totalbytes, uint64_t freebytes, unsigned *sectorspercluster,
                    unsigned *freeclusters, unsigned *bytespersector, unsigned *totalclusters);
// 6900h: the serial number of a drive's volume (drive 0 current, 1 A).
// Each drive's number is made from its host directory, so it is the same
// in every run for the same directory and differs between directories.
int dosgetserial(int drive, uint32_t *serial);
int dosgetdrive();                                               // 19h: 0 = A
int dosselectdrive(int drive);                                   // 0Eh: number of logical drives
void dosgetdate(int *year, int *month, int *day, int *weekday);  // 2Ah
void dosgettime(int *hour, int *minute, int *second, int *hundredths);  // 2Ch
int dosversion();                     // 30h: major in the low byte
[[noreturn]] void dosexit(int code);  // 4Ch

void dosfilereset();  // closes every handle (fresh machine); files being made are dropped
// Removes the temporary files of files being made; async-signal-safe, for
// a fatal signal (pcfatalhook).
void dosfilefatal();

// 5Bh: create a new file; DOSEEXISTS when the name is taken, and no
// existing file is ever truncated.
int doscreatenew(const char *path, int attr, int *handle);
