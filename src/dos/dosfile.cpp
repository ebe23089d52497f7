// DOS file services (interrupt 21h) over host files: the handle table and
// the console, file, directory, attribute, date, disk and clock functions.
// Every DOS path goes through dosresolve; host errors become DOS codes here.
#include "dosfile.h"

#include "dosattr.h"
#include "doserror.h"
#include "dosexec.h"
#include "dosfind.h"
#include "dosnames.h"
#include "dospath.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pcboot.h"
#include "pc/screen.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

constexpr int DOSHANDLES = 20;              // handles a program can hold
constexpr unsigned DOSIOBUF = 1 << 20;      // bytes a file handle reads ahead or keeps to write
constexpr unsigned DOSLINEMAX = 127;        // characters in one typed console line
constexpr unsigned DOSSECTOR = 512;         // bytes per sector reported by 36h
constexpr unsigned DOSMAXFIELD = 32768;     // largest sectors per cluster and bytes per sector
constexpr uint64_t DOSMAXCLUSTERS = 65535;  // most clusters a drive reports

enum { HFREE, HCONSOLE, HAUX, HPRINTER, HFILE };  // what a handle stands for

struct doshandle {
  int kind = HFREE;  // HFREE .. HFILE
  int fd = -1;       // host descriptor of an HFILE handle
  dev_t dev = 0;     // ... and the host file it is open on
  ino_t ino = 0;
  int access = 2;               // 0 read, 1 write, 2 both
  bool timeset = false;         // 5701h gave a date to apply at close
  unsigned date = 0, time = 0;  // that packed date and time
  time_t when = 0;              // ... as the host's time
  // The host sees large reads and writes: io holds bytes read ahead (iopos
  // the next one the program gets, iolen the end) or, when pending, bytes
  // written but not yet passed on (iolen of them).
  char *io = nullptr;
  unsigned iolen = 0, iopos = 0;
  bool pending = false;
  // A file made by 3Ch or 5Bh is removed again unless closed complete: a
  // new one is made under its own name (tmp = dest, a fixed buffer a
  // signal handler can read); one that replaces a file is written under a
  // hidden temporary name beside it (tmp) and takes the name (dest) only
  // when complete; one that could not have a temporary name is written in
  // place (tmp empty).
  bool created = false;
  bool replaces = false;  // dest existed: the new file takes its place
  bool listed = false;    // in its directory's table since it was made (5Bh)
  char tmp[PATH_MAX] = "";
  std::string dest;
  std::string dosbase, hostbase;  // the DOS and host names it was opened or made by
};

// The handle table; 0-4 are the standard devices.
static doshandle handles[DOSHANDLES];

// The DOS error for a host errno; missing is the code for ENOENT
// (DOSENOFILE, or DOSENOPATH when a directory was looked for).
static int doshosterror(int err, int missing) {
  switch (err) {
  case ENOENT: return missing;
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP: return DOSENOPATH;
  case EMFILE:
  case ENFILE: return DOSENOHANDLES;
  case EXDEV: return DOSENOTSAME;
  default: return DOSEACCESS;  // EACCES, EPERM, EROFS, ENOTEMPTY, EEXIST, EBUSY, ...
  }
}

static doshandle *doshandleof(int handle) {
  if (handle < 0 || handle >= DOSHANDLES || handles[handle].kind == HFREE) return nullptr;
  return &handles[handle];
}

// The host directory holding a host path.
static std::string dosparentdir(const std::string &hostpath) {
  size_t slash = hostpath.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : hostpath.substr(0, slash);
}

// True when a host entry is a regular file with the DOS read-only bit,
// which a file holds in its mode.
static bool dosisreadonly(const struct stat &st) {
  return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// Opens a regular host file on the lowest free handle.
static int dosopenhost(const std::string &hostpath, int flags, int access, int *handle) {
  int h = 0;
  while (h < DOSHANDLES && handles[h].kind != HFREE) h++;
  if (h == DOSHANDLES) return DOSENOHANDLES;
  // O_NONBLOCK: a FIFO put in place meanwhile must not hang the open. It
  // changes nothing for the regular file that is all this opens.
  int fd = open(hostpath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return doshosterror(errno, DOSENOFILE);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DOSEACCESS;
  }
  handles[h] = doshandle{};
  handles[h].kind = HFILE;
  handles[h].fd = fd;
  handles[h].dev = st.st_dev;
  handles[h].ino = st.st_ino;
  handles[h].access = access;
  *handle = h;
  return 0;
}

int dosopen(const char *path, int mode, int *handle) {
  static const int flags[3] = {O_RDONLY, O_WRONLY, O_RDWR};
  int access = mode & 7;
  if (access > 2) return DOSEACCESS;
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  // A file the name table knows as regular is opened for reading without
  // asking first (the open itself checks it still is one); anything else
  // is asked about before it is opened.
  struct stat st = n.st;  // a stat asked on the way follows no link: it is the entry's
  bool asked = n.statknown || !(n.regular && access == 0);
  if (asked && !n.statknown && stat(n.hostpath.c_str(), &st) != 0)
    return doshosterror(errno, DOSENOFILE);
  if (asked && !S_ISREG(st.st_mode)) return DOSEACCESS;
  if (asked && access != 0 && dosisreadonly(st)) return DOSEACCESS;
  int err = dosopenhost(n.hostpath, flags[access], access, handle);
  if (err) return err;
  handles[*handle].dosbase = n.dosbase;
  handles[*handle].hostbase = n.hostpath.substr(n.hostpath.rfind('/') + 1);
  return 0;
}

// A new name of an alias's form gets the host name the alias stood for
// where the file comes from (hostbase), when that name is free beside it:
// a file copied or moved by its alias keeps its long name.
static void doshostnamefor(dosname *n, const std::string &hostbase) {
  if (!n->aliasform || hostbase.empty()) return;
  std::string path = dosparentdir(n->hostpath) + "/" + hostbase;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) n->hostpath = path;
}

// The host name of a file open for reading by the DOS name dosbase, the
// file a copy made under that name comes from; "" when none is.
static std::string dosopenhostname(const std::string &dosbase) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && !h.created && h.access != 1 && h.dosbase == dosbase) return h.hostbase;
  return "";
}

// After the DOS world made (added) or removed the entry at hostpath: the
// name table of its directory follows.
static void dosentrychanged(const std::string &hostpath, bool added, bool isdir,
                            const std::string &dos = "") {
  dosnamesupdate(dosparentdir(hostpath), hostpath.substr(hostpath.rfind('/') + 1), added, isdir,
                 dos);
}

// True when a host file is open on one of the program's handles.
static bool dosisopen(const struct stat &st) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && h.dev == st.st_dev && h.ino == st.st_ino) return true;
  return false;
}

// True when a handle is making a file that will take the name hostpath.
static bool dosbeingmade(const std::string &hostpath) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && h.created && h.dest == hostpath) return true;
  return false;
}

static int dosrenamehost(const std::string &from, const std::string &to);

// The mode a new file gets: what the process's umask leaves of rw-rw-rw-.
static mode_t dosnewmode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Opens a hidden temporary file beside dest, created exclusively, with the
// mode (and, where the host allows, the owner) of the file it replaces.
// Returns the descriptor and fills tmp, or -1.
static int dosmaketemp(const std::string &dest, const struct stat *old, char *tmp) {
  std::string name = dosparentdir(dest) + "/.zolt-XXXXXX";
  if (name.size() >= PATH_MAX) return -1;
  memcpy(tmp, name.c_str(), name.size() + 1);
  int fd = mkostemp(tmp, O_CLOEXEC);
  if (fd < 0) {
    tmp[0] = 0;
    return -1;
  }
  fchmod(fd, old ? old->st_mode & 07777 : dosnewmode());
  if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Another owner is kept only where the host lets us; the file is ours then.
  }
  return fd;
}

// Creating (truncating) a file that is open, whatever name it was opened
// by (an alias, another drive letter, a hard link), is a sharing
// violation: a copy onto its own source must not empty it. A file that
// replaces another is written under a temporary name and takes its place
// at close, so a copy that fails or is cut short leaves the old file
// exactly as it was; only where no temporary file can be made beside it
// (a directory we may not write to) is an existing file truncated in
// place. A new file is made exclusively under its own name (never over one
// that appeared meanwhile) and removed again when it is not completed.
int doscreate(const char *path, int attr, int *handle) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  doshostnamefor(&n, dosopenhostname(n.dosbase));
  struct stat st = n.st;  // a stat asked on the way follows no link: it is the entry's
  if (n.exists && ((!n.statknown && stat(n.hostpath.c_str(), &st) != 0) || !S_ISREG(st.st_mode) ||
                   dosisreadonly(st)))
    return DOSEACCESS;
  if (n.exists && dosisopen(st)) return DOSESHARING;
  std::string dest = n.hostpath;
  char real[PATH_MAX];
  if (n.exists && n.linked && realpath(n.hostpath.c_str(), real)) dest = real;  // through a link
  if (dosbeingmade(dest)) return DOSESHARING;
  int h = 0;
  while (h < DOSHANDLES && handles[h].kind != HFREE) h++;
  if (h == DOSHANDLES) return DOSENOHANDLES;
  doshandle made;
  int fd;
  if (n.exists) {
    fd = dosmaketemp(dest, &st, made.tmp);
  } else {  // made under its own name, exclusively: removed again unless complete
    fd = open(dest.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno == EEXIST ? DOSEACCESS : doshosterror(errno, DOSENOPATH);
    snprintf(made.tmp, sizeof made.tmp, "%s", dest.c_str());
  }
  if (fd < 0) {
    fd = open(dest.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return doshosterror(errno, DOSEACCESS);
  }
  struct stat fst;
  fstat(fd, &fst);
  made.kind = HFILE;
  made.fd = fd;
  made.dev = fst.st_dev;
  made.ino = fst.st_ino;
  made.access = 2;
  made.created = true;
  made.replaces = n.exists;
  made.dest = dest;
  made.dosbase = n.dosbase;
  handles[h] = std::move(made);
  *handle = h;
  std::string written = handles[h].tmp[0] ? std::string(handles[h].tmp) : dest;
  int want = (attr & (DOSARDONLY | DOSAHIDDEN | DOSASYSTEM)) | DOSAARCHIVE;
  // A new writable file has the archive bit alone without being told.
  if (want == DOSAARCHIVE && handles[h].tmp[0] && (fst.st_mode & S_IWUSR)) return 0;
  if (doswriteattr(written, want) == 0 || !(want & (DOSAHIDDEN | DOSASYSTEM))) return 0;
  // Hidden or system could not be stored: no file is left without them.
  dosdiscard(h);
  return DOSEACCESS;
}

// Writes buf to the host file until it is all written or the host
// refuses the rest (a full disk among the reasons); returns the bytes
// written.
static unsigned dosiowritesome(int fd, const char *buf, unsigned len) {
  unsigned done = 0;
  while (done < len) {
    ssize_t n = write(fd, buf + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (unsigned)n;
  }
  return done;
}

// Writes all of buf to the host file; false on a failure.
static bool dosiowrite(int fd, const char *buf, unsigned len) {
  return dosiowritesome(fd, buf, len) == len;
}

// Passes bytes kept to write on to the host. False when they could not
// all be written: they are dropped, and the caller reports the failure.
static bool dosioflush(doshandle *h) {
  if (!h->pending) return true;
  bool ok = dosiowrite(h->fd, h->io, h->iolen);
  h->pending = false;
  h->iolen = h->iopos = 0;
  return ok;
}

// Forgets bytes read ahead, putting the host's position back to the
// program's. Bytes kept to write are passed on first.
static bool dosiosettle(doshandle *h) {
  if (h->pending) return dosioflush(h);
  if (h->iolen > h->iopos) lseek(h->fd, -(off_t)(h->iolen - h->iopos), SEEK_CUR);
  h->iolen = h->iopos = 0;
  return true;
}

// Buffers of closed handles, kept for the next ones (each is a megabyte).
static char *dosiospare[DOSHANDLES];
static int dosiospares;

static bool dosiobuffer(doshandle *h) {
  if (h->io) return true;
  h->io = dosiospares > 0 ? dosiospare[--dosiospares] : (char *)malloc(DOSIOBUF);
  return h->io != nullptr;
}

static void dosiorelease(doshandle *h) {
  if (h->io && dosiospares < DOSHANDLES)
    dosiospare[dosiospares++] = h->io;
  else
    free(h->io);
  h->io = nullptr;
}

// Puts a file made by 3Ch in its place: the temporary file takes the
// name (replacing the old file, or refusing to replace one that appeared
// meanwhile) and the name table of its directory follows.
static int dosputinplace(doshandle *h) {
  if (h->tmp[0] && h->dest == h->tmp) {  // made under its own name
    h->tmp[0] = 0;
    if (!h->listed) dosentrychanged(h->dest, true, false, h->dosbase);
    return 0;
  }
  if (h->tmp[0]) {
    int rc = h->replaces ? rename(h->tmp, h->dest.c_str()) : dosrenamehost(h->tmp, h->dest);
    if (rc != 0) return DOSEACCESS;
    h->tmp[0] = 0;
  }
  std::string dir = dosparentdir(h->dest);
  if (h->replaces)
    dosnamesunchanged(dir);
  else
    dosnamesupdate(dir, h->dest.substr(h->dest.rfind('/') + 1), true, false, h->dosbase);
  return 0;
}

// Drops what a handle made by 3Ch or 5Bh wrote: its temporary file, or the
// file written under its own name.
static void dosunmake(doshandle *h) {
  bool ownname = !h->tmp[0] || h->dest == h->tmp;
  const char *name = h->tmp[0] ? h->tmp : h->dest.c_str();
  if (unlink(name) == 0 && ownname) dosentrychanged(h->dest, false, false);
  h->tmp[0] = 0;
}

// Closes a handle: the kept bytes are written, a date set by 5701h is
// applied, and a file made by 3Ch takes its name when all of that worked;
// otherwise what it wrote is removed and the error returned.
int dosclose(int handle) {
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  int err = 0;
  if (h->kind == HFILE) {
    if (!dosiosettle(h)) err = DOSEFULL;  // a write the host refused at the end
    dosiorelease(h);
    if (h->timeset) {
      time_t t = h->when;
      struct timespec ts[2] = {{t, 0}, {t, 0}};
      if (futimens(h->fd, ts) != 0 && !err) err = DOSEACCESS;
    }
    if (close(h->fd) != 0 && errno != EINTR && !err) err = doshosterror(errno, DOSEACCESS);
    if (h->created && !err) err = dosputinplace(h);
    if (h->created && err) dosunmake(h);
  }
  *h = doshandle{};
  return err;
}

int dosdiscard(int handle) {
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  if (h->kind == HFILE) {
    h->pending = false;  // the bytes kept are dropped with the file
    dosiorelease(h);
    close(h->fd);
    if (h->created) dosunmake(h);
  }
  *h = doshandle{};
  return 0;
}

void dosfilefatal() {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && h.tmp[0]) unlink(h.tmp);
}

// Writes to the console: screen memory through the BIOS, then the front
// end's standard output.
static void dosconsolewrite(const char *text, unsigned len) {
  for (unsigned i = 0; i < len; i++) {
    if (text[i] != '\t') {
      vidteletype((unsigned char)text[i]);
      continue;
    }
    int row, col;  // a tab: blanks to the next multiple of 8 columns, as DOS's console
    do {
      vidteletype(' ');
      vidgetcursorpos(0, &row, &col);
    } while (col % 8 != 0);
  }
  feconsolewrite(text, len);
}

// Reads one typed line from the console, echoed, ended by Enter and
// returned with CR LF. Backspace takes back a character; extended keys and
// other control keys are ignored; a full line refuses more with a beep.
static int dosconsoleread(char *buf, unsigned len, unsigned *got) {
  char line[DOSLINEMAX + 2];
  unsigned n = 0, room = len > 2 ? std::min(len - 2, DOSLINEMAX) : 0;
  for (;;) {
    int c = dosrawkey();
    if (c == 0) {
      dosrawkey();  // the scan code of an extended key
    } else if (c == 13) {
      break;
    } else if (c == 8) {
      if (n > 0) n--, dosconsolewrite("\b \b", 3);
    } else if (c >= 32 && n >= room) {
      vidteletype(7);
    } else if (c >= 32) {
      line[n++] = (char)c;
      dosconsolewrite(&line[n - 1], 1);
    }
  }
  dosconsolewrite("\r\n", 2);
  line[n++] = '\r';
  line[n++] = '\n';
  *got = std::min(n, len);
  memcpy(buf, line, *got);
  return 0;
}

int dosread(int handle, void *buf, unsigned len, unsigned *got) {
  *got = 0;
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  if (len == 0) return 0;
  if (h->kind == HCONSOLE) return dosconsoleread((char *)buf, len, got);
  if (h->kind != HFILE) return 0;  // the aux and printer devices give nothing
  if (h->access == 1) return DOSEACCESS;
  fetick();
  if (h->pending && !dosioflush(h)) return DOSEACCESS;
  while (*got < len) {
    if (h->iopos < h->iolen) {  // bytes read ahead
      unsigned n = std::min(len - *got, h->iolen - h->iopos);
      memcpy((char *)buf + *got, h->io + h->iopos, n);
      h->iopos += n;
      *got += n;
      continue;
    }
    bool ahead = len - *got < DOSIOBUF && dosiobuffer(h);
    char *into = ahead ? h->io : (char *)buf + *got;
    ssize_t n = read(h->fd, into, ahead ? DOSIOBUF : len - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return *got ? 0 : doshosterror(errno, DOSEACCESS);
    if (n == 0) break;
    if (ahead) {
      h->iolen = (unsigned)n;
      h->iopos = 0;
    } else {
      *got += (unsigned)n;
    }
  }
  return 0;
}

// Writes to a host file. Zero bytes cut the file at the current position;
// a full disk gives a short count and no error, as DOS does. Small writes
// are kept and passed on a megabyte at a time; when the host refuses some,
// the write that finds it out reports nothing written.
static int doswritefile(doshandle *h, const char *buf, unsigned len, unsigned *put) {
  if (!dosiosettle(h)) return 0;
  if (len == 0) {
    off_t at = lseek(h->fd, 0, SEEK_CUR);
    return at >= 0 && ftruncate(h->fd, at) == 0 ? 0 : doshosterror(errno, DOSEACCESS);
  }
  if (len >= DOSIOBUF || !dosiobuffer(h)) {
    while (*put < len) {
      ssize_t n = write(h->fd, buf + *put, len - *put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) return 0;
      if (n < 0) return *put ? 0 : doshosterror(errno, DOSEACCESS);
      *put += (unsigned)n;
    }
    return 0;
  }
  memcpy(h->io, buf, len);
  h->iolen = len;
  h->pending = true;
  *put = len;
  return 0;
}

// Adds a small write to the bytes kept, passing them on when full.
static int doswritekept(doshandle *h, const char *buf, unsigned len, unsigned *put) {
  if (!h->pending || len == 0) return doswritefile(h, buf, len, put);
  if (h->iolen + len > DOSIOBUF && !dosioflush(h)) return 0;
  if (!h->pending) return doswritefile(h, buf, len, put);
  memcpy(h->io + h->iolen, buf, len);
  h->iolen += len;
  *put = len;
  return 0;
}

int doswrite(int handle, const void *buf, unsigned len, unsigned *put) {
  *put = 0;
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  switch (h->kind) {
  case HCONSOLE: dosconsolewrite((const char *)buf, len); break;
  case HAUX: break;
  case HPRINTER: return dosprinterwrite(buf, len, put);
  default:
    if (h->access == 0) return DOSEACCESS;
    fetick();
    return doswritekept(h, (const char *)buf, len, put);
  }
  *put = len;
  return 0;
}

int dosseek(int handle, long offset, int whence, long *pos) {
  static const int how[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  if (whence < 0 || whence > 2) return DOSEFUNCTION;
  *pos = 0;
  if (h->kind != HFILE) return 0;
  if (!dosiosettle(h)) return DOSEACCESS;
  off_t at = lseek(h->fd, offset, how[whence]);
  if (at < 0) return DOSEFUNCTION;
  *pos = (long)at;
  return 0;
}

// doscopy asks the kernel for DOSCOPYFIRST bytes first, then for twice as
// many after a request that took less than DOSCOPYFAST_MS and half as many
// after one that took more than DOSCOPYSLOW_MS: a file system that shares
// blocks copies a large file in a few requests, and a slow disk still
// lets the front end show the screen several times a second.
constexpr unsigned DOSCOPYFIRST = 4u << 20;
constexpr unsigned DOSCOPYLEAST = 1u << 20;
constexpr unsigned DOSCOPYMOST = 1u << 30;
constexpr int64_t DOSCOPYFAST_MS = 20, DOSCOPYSLOW_MS = 100;
// Where the kernel cannot copy, doscopy reads and writes this many bytes
// at a time through the source handle's own buffer (the caller's when
// that cannot be had).
constexpr unsigned DOSCOPYBUF = 256u << 10;
static_assert(DOSCOPYBUF <= DOSIOBUF);

enum { COPYON, COPYEND, COPYSHORT, COPYFAILED };  // how a step of doscopy ended

// One doscopy at work: the source handle and the host descriptors, the
// buffer, where the source stands and what has been copied.
struct doscopyrun {
  doshandle *src = nullptr;
  int in = -1, out = -1;
  char *buf = nullptr;           // the caller's buffer, or src's own
  unsigned size = 0;             // bytes in buf
  off_t at = 0;                  // the source's position
  off_t dataend = 0;             // with holes kept: the end of the data at the position
  unsigned got = 0, put = 0;     // bytes taken from the source, given to the destination
  unsigned step = DOSCOPYFIRST;  // bytes of the next request to the kernel
  bool kernel = true;            // the kernel may copy: it has not failed nor given 0
  bool probe = false;            // it copied less than asked: the end of the file?
  bool holes = false;            // the source has holes, and the destination keeps them
};

static int64_t dosclockms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// True when the source (si) looks sparse (fewer blocks than its size
// needs) and the destination is written at or past its end, where a range
// skipped reads as zeros: then the copy keeps the source's holes.
static bool doscopyholes(const struct stat &si, int out) {
  struct stat so;
  if ((uint64_t)si.st_blocks * 512 >= (uint64_t)si.st_size) return false;
  return fstat(out, &so) == 0 && lseek(out, 0, SEEK_CUR) >= so.st_size;
}

// With holes kept: how many bytes of hole lie at the source's position (0
// when data does), and where the data after them ends (c->dataend: the
// end of the file when only a hole is left). A host that cannot tell
// holes from data has none.
static off_t doscopyhole(doscopyrun *c) {
  if (c->at < c->dataend) return 0;
  off_t data = lseek(c->in, c->at, SEEK_DATA), end = -1;
  struct stat st;
  if (data >= 0) {
    end = lseek(c->in, data, SEEK_HOLE);
  } else if (errno == ENXIO && fstat(c->in, &st) == 0) {
    data = end = std::max(c->at, st.st_size);  // a hole to the end, or the end itself
  }
  lseek(c->in, c->at, SEEK_SET);
  if (data < 0 || end < data) {
    c->holes = false;
    return 0;
  }
  c->dataend = end;
  return data - c->at;
}

// Keeps n bytes of hole: both positions move on and the destination grows
// to its new position without a byte written. COPYSHORT when the host
// refuses the size (a full disk, a file-size limit): the hole was taken
// from the source but not given. A host that cannot grow a file so gets
// the holes written as data.
static int doscopyskip(doscopyrun *c, unsigned n) {
  off_t outat = lseek(c->out, 0, SEEK_CUR);
  bool grown = outat >= 0 && ftruncate(c->out, outat + n) == 0;
  if (!grown && errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
    c->holes = false;
    return COPYON;
  }
  lseek(c->in, n, SEEK_CUR);
  c->at += n;
  c->got += n;
  if (!grown) return COPYSHORT;
  lseek(c->out, outat + n, SEEK_SET);
  c->put += n;
  return COPYON;
}

// Copies up to want bytes in the kernel; returns how many, 0 when it
// copied none: the end of the file, a host that cannot copy between these
// files, or a failure, which the buffer then tells apart. Fewer than
// asked most often mean the end: the next step reads to see (c->probe).
static unsigned doscopykernel(doscopyrun *c, unsigned want) {
  for (;;) {
    int64_t start = dosclockms();
    ssize_t n = copy_file_range(c->in, nullptr, c->out, nullptr, std::min(want, c->step), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      c->kernel = false;
      return 0;
    }
    c->probe = (unsigned)n < std::min(want, c->step);
    int64_t ms = dosclockms() - start;
    if (ms < DOSCOPYFAST_MS && c->step < DOSCOPYMOST) c->step *= 2;
    if (ms > DOSCOPYSLOW_MS && c->step > DOSCOPYLEAST) c->step /= 2;
    return (unsigned)n;
  }
}

// Copies up to want bytes through a buffer: COPYON, COPYEND at the end of
// the file, COPYSHORT when the destination took less than was read,
// COPYFAILED when the host refused the read (its DOS error in *err).
static int doscopybuffer(doscopyrun *c, unsigned want, int *err) {
  if (c->buf != c->src->io && dosiobuffer(c->src)) {
    c->buf = c->src->io;  // settled: it holds nothing
    c->size = DOSCOPYBUF;
  }
  ssize_t n;
  do n = read(c->in, c->buf, std::min(want, c->size));
  while (n < 0 && errno == EINTR);
  if (n < 0) *err = doshosterror(errno, DOSEACCESS);
  if (n <= 0) return n < 0 ? COPYFAILED : COPYEND;
  c->at += n;
  c->got += (unsigned)n;
  unsigned put = dosiowritesome(c->out, c->buf, (unsigned)n);
  c->put += put;
  return put < (unsigned)n ? COPYSHORT : COPYON;
}

// One step of doscopy: a hole kept, or data copied by the kernel or else
// through the buffer.
static int doscopystep(doscopyrun *c, unsigned want, int *err) {
  if (c->holes) {
    if (off_t hole = doscopyhole(c)) return doscopyskip(c, (unsigned)std::min<off_t>(hole, want));
    if (c->holes && c->dataend == c->at) return COPYEND;
    if (c->holes) want = (unsigned)std::min<off_t>(c->dataend - c->at, want);
  }
  bool probe = c->probe;
  c->probe = false;
  unsigned n = c->kernel && !probe ? doscopykernel(c, want) : 0;
  if (n == 0) return doscopybuffer(c, want, err);  // which also finds the end
  c->at += n;
  c->got += n;
  c->put += n;
  return COPYON;
}

int doscopy(int in, int out, unsigned len, void *buf, unsigned size, unsigned *got, unsigned *put) {
  *got = *put = 0;
  doshandle *src = doshandleof(in), *dst = doshandleof(out);
  if (!src || !dst || src->kind != HFILE || dst->kind != HFILE) return DOSEHANDLE;
  if (src->access == 1 || dst->access == 0 || size == 0) return DOSEACCESS;
  if (!dosiosettle(src)) return DOSEACCESS;
  if (!dosiosettle(dst)) return DOSEFULL;  // bytes kept to write were refused
  doscopyrun c;
  c.src = src;
  c.in = src->fd;
  c.out = dst->fd;
  c.buf = (char *)buf;
  c.size = size;
  c.at = lseek(c.in, 0, SEEK_CUR);
  struct stat st;
  if (fstat(c.in, &st) == 0) {
    c.holes = doscopyholes(st, c.out);
    if (st.st_size - c.at > DOSCOPYFIRST) posix_fadvise(c.in, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  int how = COPYON, err = 0;
  while (how == COPYON && c.got < len) {
    fetick();
    how = doscopystep(&c, len - c.got, &err);
  }
  *got = c.got;
  *put = c.put;
  return how == COPYFAILED ? err : 0;
}

int dosgetftime(int handle, unsigned *time, unsigned *date) {
  doshandle *h = doshandleof(handle);
  if (!h || h->kind != HFILE) return DOSEHANDLE;
  if (h->timeset) {
    *time = h->time;
    *date = h->date;
    return 0;
  }
  struct stat st;
  if (!dosiosettle(h) || fstat(h->fd, &st) != 0) return DOSEACCESS;
  dospacktime(st.st_mtime, date, time);
  return 0;
}

int dossetftime(int handle, unsigned time, unsigned date) {
  doshandle *h = doshandleof(handle);
  if (!h || h->kind != HFILE) return DOSEHANDLE;
  time_t when = dosunpacktime(date, time);
  if (when == -1) return DOSEFUNCTION;
  h->when = when;
  h->timeset = true;
  h->time = time;
  h->date = date;
  return 0;
}

// A symbolic link is deleted as a link, whatever it leads to: deleting
// never reaches through one.
// anyattr: a read-only file is removed too, and one the name table knows
// as a regular file without asking the host about it first.
static int dosdeleteby(const char *path, bool anyattr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  size_t slash = n.hostpath.rfind('/');
  int dfd = dossearchedfd(dosparentdir(n.hostpath));  // entries asked about by name alone
  const char *name = dfd >= 0 ? n.hostpath.c_str() + slash + 1 : n.hostpath.c_str();
  if (dfd < 0) dfd = AT_FDCWD;
  struct stat st = n.st;  // asked on the way: the entry's own unless it is a link
  bool known = n.statknown, link = n.islink;
  if (!known && !(anyattr && n.regular)) {
    known = fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    link = known && S_ISLNK(st.st_mode);
  }
  if (n.isdir && !link) return DOSEACCESS;
  if (!anyattr && !link && known && dosisreadonly(st)) return DOSEACCESS;
  if (unlinkat(dfd, name, 0) != 0) return doshosterror(errno, DOSENOFILE);
  dosentrychanged(n.hostpath, false, false);
  return 0;
}

int dosdelete(const char *path) { return dosdeleteby(path, false); }

int doszapfile(const char *path) { return dosdeleteby(path, true); }

// Renames a host entry without ever replacing one that exists.
static int dosrenamehost(const std::string &from, const std::string &to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return doshosterror(errno, DOSENOFILE);
  // The file system cannot refuse to replace: check first.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return DOSEACCESS;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : doshosterror(errno, DOSENOFILE);
}

// After a directory was renamed, current directories of its drive that lay
// in it follow it to its new name.
static void dosrenamecwd(int drive, const std::string &from, const std::string &to) {
  std::string &cwd = dosdrives[drive].cwd;
  if (cwd == from || cwd.compare(0, from.size() + 1, from + "\\") == 0)
    cwd = to + cwd.substr(from.size());
}

// Copies all of in to out in the kernel where it can, else through a buffer.
static bool doscopyfd(int in, int out) {
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t put = 0; put < n;) {
      ssize_t w = write(out, buf + put, n - put);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      put += w;
    }
  }
}

// Moves a regular file to another host file system below the same drive,
// where a host rename cannot: copies it to a hidden temporary name beside
// the destination with its mode, dates and DOS attributes, makes the copy
// durable, puts it in place without replacing anything, and only then
// removes the source. On any failure nothing has changed.
static int dosmoveacross(const std::string &from, const std::string &to) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return DOSEACCESS;
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return doshosterror(errno, DOSENOFILE);
  std::string tmp = dosparentdir(to) + "/.zoltmove.XXXXXX";
  int out = mkostemp(tmp.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    return DOSEACCESS;
  }
  char attr[64];
  ssize_t alen = fgetxattr(in, "user.DOSATTRIB", attr, sizeof attr);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  // The attribute goes on while the copy is still writable: the kernel
  // refuses it to the owner of a read-only file.
  bool ok = doscopyfd(in, out) &&
            (alen < 0 || fsetxattr(out, "user.DOSATTRIB", attr, alen, 0) == 0) &&
            fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
  close(in);
  ok = close(out) == 0 && ok;
  if (ok && dosrenamehost(tmp, to) != 0) ok = false;
  if (!ok) {
    unlink(tmp.c_str());
    return DOSEACCESS;
  }
  if (unlink(from.c_str()) != 0) {  // a copy, not a move: take it back
    unlink(to.c_str());
    return DOSEACCESS;
  }
  return 0;
}

// Renames from to to; across: to may lie on another drive, and a host
// rename is then the only way (a file on another host file system is
// left to the caller to copy).
static int dosrenameby(const char *from, const char *to, bool across) {
  dosname src, dst;
  if (int err = dosresolve(from, &src)) return err;
  if (!src.exists) return DOSENOFILE;
  if (int err = dosresolve(to, &dst)) return err;
  bool otherdrive = src.drive != dst.drive;
  if (otherdrive && (!across || src.isdir)) return DOSENOTSAME;
  if (dst.exists || src.dosbase.empty()) return DOSEACCESS;
  if (dst.hostpath.compare(0, src.hostpath.size() + 1, src.hostpath + "/") == 0)
    return DOSEACCESS;  // a directory into itself
  if (dst.dosbase == src.dosbase)
    doshostnamefor(&dst, src.hostpath.substr(src.hostpath.rfind('/') + 1));
  int err = dosrenamehost(src.hostpath, dst.hostpath);
  // One drive can span host file systems: a file is moved across, since
  // DOS renames within a drive whatever lies below it.
  if (err == DOSENOTSAME && !src.isdir && !otherdrive)
    err = dosmoveacross(src.hostpath, dst.hostpath);
  if (err) return err;
  if (src.isdir) {  // paths below it changed: everything is read again
    dosdirchanged(dosparentdir(src.hostpath));
    dosdirchanged(dosparentdir(dst.hostpath));
    dosdirgone(src.hostpath);
    dosdirgone(dst.hostpath);
    dosrenamecwd(src.drive, src.dospath, dst.dospath);
  } else {
    dosentrychanged(src.hostpath, false, false);
    dosentrychanged(dst.hostpath, true, false, dst.dosbase);
  }
  return 0;
}

int dosrename(const char *from, const char *to) { return dosrenameby(from, to, false); }

int dosmove(const char *from, const char *to) { return dosrenameby(from, to, true); }

int dosmkdir(const char *path) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (n.exists) return DOSEACCESS;
  if (n.dospath.size() > DOSDIRMAX) return DOSENOPATH;
  if (mkdir(n.hostpath.c_str(), 0777) != 0) return doshosterror(errno, DOSENOPATH);
  dosentrychanged(n.hostpath, true, true, n.dosbase);
  return 0;
}

// True when the current directory of some drive is hostdir or lies in it.
static bool doscwdwithin(const std::string &hostdir) {
  for (int d = 0; d < DOSDRIVES; d++) {
    if (!dosdrives[d].mapped) continue;
    std::string path = std::string(1, (char)('A' + d)) + ":" + dosdrives[d].cwd;
    dosname c;
    if (dosresolve(path.c_str(), &c) != 0 || !c.exists) continue;
    if (c.hostpath == hostdir || c.hostpath.compare(0, hostdir.size() + 1, hostdir + "/") == 0)
      return true;
  }
  return false;
}

// Removes the symbolic links a directory still holds when nothing else is
// left in it: links the DOS view does not show (they lead out of the drive
// or nowhere) would otherwise keep an empty directory. A link is data of
// no one; its target is never touched. True when only links were there.
static bool dosdroplinks(const std::string &hostdir) {
  DIR *d = opendir(hostdir.c_str());
  if (!d) return false;
  std::vector<std::string> links;
  bool onlylinks = true;
  while (struct dirent *e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      links.push_back(e->d_name);
    else
      onlylinks = false;
  }
  closedir(d);
  if (!onlylinks) return false;
  for (const std::string &l : links) unlink((hostdir + "/" + l).c_str());
  return true;
}

int dosrmdir(const char *path) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists || !n.isdir) return DOSENOPATH;
  if (n.dosbase.empty()) return DOSEACCESS;  // the root
  struct stat st;
  if (lstat(n.hostpath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return DOSENOPATH;  // a link
  if (doscwdwithin(n.hostpath)) return DOSECURDIR;
  int rc = rmdir(n.hostpath.c_str());
  if (rc != 0 && errno == ENOTEMPTY && dosdroplinks(n.hostpath)) rc = rmdir(n.hostpath.c_str());
  if (rc != 0) return doshosterror(errno, DOSENOPATH);
  dosdirchanged(dosparentdir(n.hostpath));
  dosdirgone(n.hostpath);
  return 0;
}

// True when the host lets this process list and search a directory. For
// root and for the directory's owner its stat tells, where it is at hand
// (access control lists aside); otherwise the host is asked.
static bool dosdirusable(const dosname &n) {
  static const uid_t me = geteuid();
  if (n.statknown && me == 0) return true;
  if (n.statknown && n.st.st_uid == me)
    return (n.st.st_mode & (S_IRUSR | S_IXUSR)) == (S_IRUSR | S_IXUSR);
  return access(n.hostpath.c_str(), R_OK | X_OK) == 0;
}

// A directory the host lets us neither list nor search cannot be a current
// directory; nor can one whose path is too long for DOS.
int doschdir(const char *path) {
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists || !n.isdir) return DOSENOPATH;
  if (n.dospath.size() > DOSDIRMAX || !dosdirusable(n)) return DOSENOPATH;
  dosdrives[n.drive].cwd = n.dospath;
  return 0;
}

// Mounts are told by the mount itself (statx's mount id and mount-root
// attribute), not by the device number, which a bind mount shares with
// its parent. A kernel without them gives the device instead, and a
// mount root is then a directory on another device than its parent.
int dosident(const char *path, dosidrec *id) {
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists) return DOSENOFILE;
  struct statx sx;
  if (statx(AT_FDCWD, n.hostpath.c_str(), 0, STATX_INO | STATX_MNT_ID, &sx) != 0) return DOSENOFILE;
  id->dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id->ino = sx.stx_ino;
  id->linked = n.linked;
  id->mount = sx.stx_mask & STATX_MNT_ID ? sx.stx_mnt_id : id->dev;
  if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    id->mountroot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  } else {
    struct stat parent;
    id->mountroot =
        stat(dosparentdir(n.hostpath).c_str(), &parent) == 0 && parent.st_dev != id->dev;
  }
  return 0;
}

int dostruename(const char *path, char *out) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  std::string full = std::string(1, (char)('A' + n.drive)) + ":" + n.dospath;
  char real[PATH_MAX];
  std::string dos;
  if (n.exists && realpath(n.hostpath.c_str(), real) && doshostpath(real, &dos)) full = dos;
  snprintf(out, DOSPATHMAX, "%s", full.c_str());
  return 0;
}

int dosgetcwd(int drive, char *buf) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  const std::string &cwd = dosdrives[d].cwd;
  snprintf(buf, DOSDIRMAX, "%s", cwd.c_str() + (cwd[0] == '\\' ? 1 : 0));
  return 0;
}

int dosgetattr(const char *path, int *attr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  struct stat st = n.st;  // a stat asked on the way follows no link: it is the entry's
  if (!n.statknown && stat(n.hostpath.c_str(), &st) != 0) return doshosterror(errno, DOSENOFILE);
  std::string base = n.hostpath.substr(n.hostpath.rfind('/') + 1);
  *attr = dosreadattr(n.hostpath, st, base[0] == '.');
  return 0;
}

int dossetattr(const char *path, int attr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  if (n.dosbase.empty()) return DOSEACCESS;  // the root has no entry to hold them
  return doswriteattr(n.hostpath, attr & (DOSARDONLY | DOSAHIDDEN | DOSASYSTEM | DOSAARCHIVE));
}

void dosdiskfigures(uint64_t totalbytes, uint64_t freebytes, unsigned *sectorspercluster,
                    unsigned *freeclusters, unsigned *bytespersector, unsigned *totalclusters) {
  // Clusters grow (sectors per cluster, then bytes per sector, each to at
  // most 32768) until the disk fits in 65535 of them: each field stays 16
  // bits while their product reaches 64 TB.
  unsigned spc = 1, bps = DOSSECTOR;
  while (totalbytes / ((uint64_t)bps * spc) > DOSMAXCLUSTERS) {
    if (spc < DOSMAXFIELD)
      spc *= 2;
    else if (bps < DOSMAXFIELD)
      bps *= 2;
    else
      break;
  }
  uint64_t cluster = (uint64_t)bps * spc;
  uint64_t total = std::min(totalbytes / cluster, DOSMAXCLUSTERS);
  *sectorspercluster = spc;
  *bytespersector = bps;
  *totalclusters = (unsigned)total;
  *freeclusters = (unsigned)std::min(freebytes / cluster, total);
}

int dosfreespace(int drive, unsigned *sectorspercluster, unsigned *freeclusters,
                 unsigned *bytespersector, unsigned *totalclusters) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  struct statvfs vfs;
  if (statvfs(dosdrives[d].root.c_str(), &vfs) != 0) return DOSEDRIVE;
  dosdiskfigures((uint64_t)vfs.f_blocks * vfs.f_frsize, (uint64_t)vfs.f_bavail * vfs.f_frsize,
                 sectorspercluster, freeclusters, bytespersector, totalclusters);
  return 0;
}

int dosgetserial(int drive, uint32_t *serial) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  uint32_t hash = 2166136261u;  // FNV-1a of the root's host path
  for (unsigned char c : dosdrives[d].root) hash = (hash ^ c) * 16777619u;
  *serial = hash;
  return 0;
}

int dosgetdrive() { return doscurdrive; }

int dosselectdrive(int drive) {
  int count = doslogicaldrives();
  if (drive >= 0 && drive < count && dosdrives[drive].mapped) doscurdrive = drive;
  return count;
}

// The host clock as local time, with the hundredths of its second.
static struct tm dosnow(int *hundredths) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm = {};
  localtime_r(&ts.tv_sec, &tm);
  if (hundredths) *hundredths = (int)(ts.tv_nsec / 10000000);
  return tm;
}

void dosgetdate(int *year, int *month, int *day, int *weekday) {
  struct tm tm = dosnow(nullptr);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  *weekday = tm.tm_wday;
}

void dosgettime(int *hour, int *minute, int *second, int *hundredths) {
  struct tm tm = dosnow(hundredths);
  *hour = tm.tm_hour;
  *minute = tm.tm_min;
  *second = std::min(tm.tm_sec, 59);
}

int dosversion() { return pccfg.dosmajor | pccfg.dosminor << 8; }

void dosexit(int code) {
  dosfilereset();  // the program's files are closed, their dates applied
  dosprinterflush();
  feexit(code);
}

void dosfilereset() {
  for (int h = 0; h < DOSHANDLES; h++) {
    if (handles[h].kind != HFILE) continue;
    if (handles[h].created)
      dosdiscard(h);  // a file still being made when the program ends was never complete
    else
      dosclose(h);
  }
  for (doshandle &h : handles) h = doshandle{};
  handles[DOSSTDIN].kind = handles[DOSSTDOUT].kind = handles[DOSSTDERR].kind = HCONSOLE;
  handles[DOSSTDAUX].kind = HAUX;
  handles[DOSSTDPRN].kind = HPRINTER;
}

// 5Bh: creates a file as 3Ch does, but only a new one: DOSEEXISTS when an
// entry of that name is there (a host entry the DOS world does not show
// included), since the host file is made exclusively.
int doscreatenew(const char *path, int attr, int *handle) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (n.exists) return DOSEEXISTS;
  struct stat st;
  if (int err = dosopenhost(n.hostpath, O_RDWR | O_CREAT | O_EXCL, 2, handle))
    return lstat(n.hostpath.c_str(), &st) == 0 ? DOSEEXISTS : err;
  dosentrychanged(n.hostpath, true, false, n.dosbase);
  // Made under its own name: a failed close or a fatal signal removes it.
  doshandle *h = &handles[*handle];
  h->created = true;
  h->listed = true;
  h->dest = n.hostpath;
  snprintf(h->tmp, sizeof h->tmp, "%s", n.hostpath.c_str());
  int want = (attr & (DOSARDONLY | DOSAHIDDEN | DOSASYSTEM)) | DOSAARCHIVE;
  if (doswriteattr(n.hostpath, want) == 0 || !(want & (DOSAHIDDEN | DOSASYSTEM))) return 0;
  // Hidden or system could not be stored: no file is left without them.
  dosdiscard(*handle);
  dosdirchanged(dosparentdir(n.hostpath));
  return DOSEACCESS;
}
