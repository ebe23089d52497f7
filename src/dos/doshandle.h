// DOS file handles (interrupt 21h): the standard devices, opening, making,
// reading, writing and closing files, their dates, and the copy between
// two handles. Every routine returns 0 or a DOS error code (doserror.h).
#pragma once

#include <cstdint>

constexpr int DOSSTDIN = 0, DOSSTDOUT = 1, DOSSTDERR = 2, DOSSTDAUX = 3, DOSSTDPRN = 4;

int dosopen(const char *path, int mode, int *handle);  // 3Dh: mode 0 read, 1 write, 2 both
// 3Ch: create or truncate. The new file is made unnamed in its directory
// and takes its name at 3Eh only when it was written complete (replacing
// the old file of that name in one step), else it is dropped: a failed or
// interrupted write never leaves a partial file nor loses the old one.
int doscreate(const char *path, int attr, int *handle);
// 5Bh: create a new file; DOSEEXISTS when the name is taken, and no
// existing file is ever truncated (made as 3Ch makes it; its close fails
// when a file of that name appeared meanwhile).
int doscreatenew(const char *path, int attr, int *handle);
int dosclose(int handle);  // 3Eh: a date set by 5701h takes effect
// Closes a handle and, for a file made by 3Ch or 5Bh, drops what was
// written: the old file of that name stays as it was. A service of this
// DOS's own, for a copy that failed part-way.
int dosdiscard(int handle);
// Copies up to len bytes from handle in to handle out, each from its own
// position, as reads and writes in turn would: read-ahead and kept bytes
// are settled first, and both positions move on. The host's kernel copies
// where it can (a file system that shares blocks shares them), else the
// bytes pass through the DOS world's buffer, or through buf (size bytes)
// when memory is short; a source's holes stay holes. *got: the bytes taken
// from in, fewer than len only at its end or on a failure; *put: those
// given to out, fewer than *got when the disk is full or a write failed.
// Returns 0; DOSEACCESS (or the host's error) when in could not be read
// on, *got telling how far it was; DOSEFULL when bytes kept for out were
// refused. A service of this DOS's own, for the copy command, which calls
// it a piece at a time; the front end gets its ticks meanwhile.
int doscopy(int in, int out, unsigned len, void *buf, unsigned size, unsigned *got, unsigned *put);
int dosread(int handle, void *buf, unsigned len, unsigned *got);         // 3Fh
int doswrite(int handle, const void *buf, unsigned len, unsigned *put);  // 40h
int dosseek(int handle, long offset, int whence, long *pos);  // 42h: 0 start, 1 here, 2 end
// 68h: commit file. A file's bytes kept to write are passed to the host:
// DOSEFULL when it refused some (a full disk), which are then dropped. The
// printer handle (4) ends the job under way (dosprintercommit); the
// console and aux handles hold nothing.
int doscommit(int handle);
int dosgetftime(int handle, unsigned *time, unsigned *date);  // 5700h
int dossetftime(int handle, unsigned time, unsigned date);    // 5701h

// True when a host file is open on one of the program's handles (a
// command must not remove or replace it meanwhile).
bool dosfileisopen(uint64_t dev, uint64_t ino);

// The host name of a file open for reading by the DOS name dosbase, the
// file a copy made under that name comes from; "" when none is.
const char *dosopenhostname(const char *dosbase);

void dosfilereset();  // closes every handle (fresh machine); files being made are dropped
// Removes the hidden temporary files of files being made;
// async-signal-safe, for a fatal signal (pcfatalhook).
void dosfilefatal();
