// The handle table: the standard devices (console, aux, printer) and host
// files, with their read-ahead and kept writes, the dates set on them, and
// files being made, which take their names only when closed complete.
#include "doshandle.h"

#include "dosattr.h"
#include "dosxattr.h"
#include "doserror.h"
#include "dosnames.h"
#include "dospath.h"
#include "dosprinter.h"
#include "hostfs.h"
#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/screen.h"
#include "hostpath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

constexpr int DOSHANDLES = 20;          // handles a program can hold
constexpr unsigned DOSIOBUF = 1 << 20;  // bytes a file handle reads ahead or keeps to write
constexpr unsigned DOSLINEMAX = 127;    // characters in one typed console line
// Where the kernel cannot copy, doscopy reads and writes this many bytes
// at a time through the source handle's own buffer (the caller's when
// that cannot be had).
constexpr unsigned DOSCOPYBUF = 256u << 10;
static_assert(DOSCOPYBUF <= DOSIOBUF);

enum { HFREE, HCONSOLE, HAUX, HPRINTER, HFILE };  // what a handle stands for

struct doshandle {
  int kind = HFREE;  // HFREE .. HFILE
  int fd = -1;       // host descriptor of an HFILE handle
  uint64_t dev = 0;  // ... and the host file it is open on
  uint64_t ino = 0;
  int access = 2;               // 0 read, 1 write, 2 both
  bool timeset = false;         // 5701h gave a date to apply at close
  bool outside = false;         // opened through a link out of the drive: its date stays
  unsigned date = 0, time = 0;  // that packed date and time
  time_t when = 0;              // ... as the host's time
  // The host sees large reads and writes: io holds bytes read ahead (iopos
  // the next one the program gets, iolen the end) or, when pending, bytes
  // written but not yet passed on (iolen of them).
  char *io = nullptr;
  unsigned iolen = 0, iopos = 0;
  bool pending = false;
  // A file made by 3Ch or 5Bh: written unnamed (made.fd is fd) and named
  // at the close when complete.
  bool created = false;
  hostnew made;
  dosdirrec *dir = nullptr;       // ... the directory it is made in, when it has a record
  std::string dest;               // ... and its host path there, the name it takes
  std::string dosbase, hostbase;  // the DOS and host names it was opened or made by
};

// The handle table; 0-4 are the standard devices.
static doshandle handles[DOSHANDLES];

static doshandle *doshandleof(int handle) {
  if (handle < 0 || handle >= DOSHANDLES || handles[handle].kind == HFREE) return nullptr;
  return &handles[handle];
}

static int dosfreehandle() {
  int h = 0;
  while (h < DOSHANDLES && handles[h].kind != HFREE) h++;
  return h == DOSHANDLES ? -1 : h;
}

// True when a host entry is a regular file with the DOS read-only bit,
// which a file holds in its mode.
static bool dosisreadonly(const hostinfo &st) { return st.type == HOSTFILE && !(st.mode & 0200); }

bool dosfileisopen(uint64_t dev, uint64_t ino) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && h.dev == dev && h.ino == ino) return true;
  return false;
}

int dosopen(const char *path, int mode, int *handle) {
  int access = mode & 7;
  if (access > 2) return DOSEACCESS;
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  if (n.isdir) return DOSEACCESS;
  int h = dosfreehandle();
  if (h < 0) return DOSENOHANDLES;
  int fd;
  hostinfo st;
  // A link that leads out of the drive is read through, as the user chose
  // it; nothing is written there.
  if (n.outside && access != 0) return DOSEACCESS;
  int e = n.outside ? hostopenthrough(n.dir->ref, n.host.c_str(), &fd, &st)
                    : hostopenfile(n.dir->ref, n.host.c_str(), access, &fd, &st);
  if (e) return doshosterror(e, DOSENOFILE);
  if (access != 0 && dosisreadonly(st)) {
    hostclosefile(fd);
    return DOSEACCESS;
  }
  handles[h] = doshandle{};
  handles[h].kind = HFILE;
  handles[h].fd = fd;
  handles[h].dev = st.dev;
  handles[h].ino = st.ino;
  handles[h].access = access;
  handles[h].outside = n.outside;
  handles[h].dosbase = n.dosbase;
  handles[h].hostbase = n.host;
  *handle = h;
  return 0;
}

const char *dosopenhostname(const char *dosbase) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && !h.created && h.access != 1 && h.dosbase == dosbase)
      return h.hostbase.c_str();
  return "";
}

void doshostnamefor(dosname *n, const std::string &name) {
  if (!n->aliasform || name.empty()) return;
  hostinfo st;
  if (hoststat(n->dir->ref, name.c_str(), false, &st) != ENOENT) return;
  n->host = name;
  n->hostpath = hostjoin(n->dir->hostpath, name);
}

// True when a handle is making a file that will take the name hostpath.
static bool dosbeingmade(const std::string &hostpath) {
  for (const doshandle &h : handles)
    if (h.kind == HFILE && h.created && h.dest == hostpath) return true;
  return false;
}

// Where a file that replaces n is made: n's directory and name, or, when n
// is a link within the drive, the directory and name of the file it leads
// to (the link stays). *owned: a descriptor opened for it, for the caller
// to close.
static int dosreplaceplace(const dosname &n, hostdirref *dir, std::string *name, int *owned) {
  *owned = -1;
  *dir = n.dir->ref;
  *name = n.host;
  if (!n.islink || n.outside) return 0;  // a link out of the drive is replaced itself
  if (int e = hostlinkend(n.dir->ref, n.host.c_str(), dir, name))
    return doshosterror(e, DOSEACCESS);
  *owned = dir->fd;
  return 0;
}

// Makes the file of 3Ch and 5Bh on a free handle: unnamed in its directory,
// with the mode (and owner) of the file it replaces (old), or a new one's;
// replace: over what stands there (old, or a link out of the drive).
static int dosmake(const dosname &n, const hostinfo *old, bool replace, int attr, int *handle) {
  int h = dosfreehandle();
  if (h < 0) return DOSENOHANDLES;
  hostdirref dir;
  std::string name;
  int owned;
  if (int err = dosreplaceplace(n, &dir, &name, &owned)) return err;
  std::string dest = hostjoin(dir.path, name);
  if (dosbeingmade(dest)) {
    hostclose(owned);
    return DOSESHARING;
  }
  doshandle made;
  int e = hostnewfile(dir, name.c_str(), replace, old ? (int)old->mode : -1, old, &made.made);
  hostclose(owned);
  if (e) return e == EEXIST ? DOSEACCESS : doshosterror(e, DOSENOPATH);
  hostinfo st;
  hostfdstat(made.made.fd, &st);
  made.kind = HFILE;
  made.fd = made.made.fd;
  made.dev = st.dev;
  made.ino = st.ino;
  made.access = 2;
  made.created = true;
  made.dir = owned < 0 ? n.dir : nullptr;
  made.dest = dest;
  made.dosbase = n.dosbase;
  made.hostbase = name;
  handles[h] = std::move(made);
  *handle = h;
  int want = (attr & (DOSARDONLY | DOSAHIDDEN | DOSASYSTEM)) | DOSAARCHIVE;
  // A new writable file has the archive bit alone without being told.
  if (want == DOSAARCHIVE && (old == nullptr || (old->mode & 0200))) return 0;
  if (doswriteattrfd(handles[h].fd, want) == 0 || !(want & (DOSAHIDDEN | DOSASYSTEM))) return 0;
  // Hidden or system could not be stored: no file is left without them.
  dosdiscard(h);
  return DOSEACCESS;
}

// Creating (truncating) a file that is open, whatever name it was opened
// by (an alias, another drive letter, a hard link), is a sharing
// violation: a copy onto its own source must not empty it.
int doscreate(const char *path, int attr, int *handle) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  doshostnamefor(&n, dosopenhostname(n.dosbase.c_str()));
  if (!n.exists) return dosmake(n, nullptr, false, attr, handle);
  if (n.outside) return dosmake(n, nullptr, true, attr, handle);  // the link itself goes
  hostinfo st;
  if (hoststat(n.dir->ref, n.host.c_str(), true, &st) != 0 || st.type != HOSTFILE ||
      dosisreadonly(st))
    return DOSEACCESS;
  if (dosfileisopen(st.dev, st.ino)) return DOSESHARING;
  return dosmake(n, &st, true, attr, handle);
}

int doscreatenew(const char *path, int attr, int *handle) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (n.exists) return DOSEEXISTS;
  hostinfo st;
  if (hoststat(n.dir->ref, n.host.c_str(), false, &st) == 0) return DOSEEXISTS;
  return dosmake(n, nullptr, false, attr, handle);
}

// Passes bytes kept to write on to the host. False when they could not
// all be written: they are dropped, and the caller reports the failure.
static bool dosioflush(doshandle *h) {
  if (!h->pending) return true;
  size_t put = 0;
  bool ok = hostwrite(h->fd, h->io, h->iolen, &put) == 0;
  h->pending = false;
  h->iolen = h->iopos = 0;
  return ok;
}

// Forgets bytes read ahead, putting the host's position back to the
// program's. Bytes kept to write are passed on first.
static bool dosiosettle(doshandle *h) {
  if (h->pending) return dosioflush(h);
  if (h->iolen > h->iopos) hostseek(h->fd, -(int64_t)(h->iolen - h->iopos), 1, nullptr);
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

// Names a file made by 3Ch or 5Bh (replacing the old file, or refusing to
// replace one that appeared meanwhile) and keeps the name table of its
// directory in step.
static int dosputinplace(doshandle *h) {
  bool replaces = h->made.replace;
  if (int e = hostnewfinish(&h->made))
    return e == EEXIST ? DOSEACCESS : doshosterror(e, DOSEACCESS);
  h->fd = -1;
  if (!h->dir) {
    dosforget(h->dest, false);  // made through a link: where it led is read again
  } else if (replaces) {
    dosnoteunchanged(h->dir);
  } else {
    dosnoteentry(h->dir, h->hostbase, true, false, h->dosbase);
  }
  return 0;
}

// Closes a handle: the kept bytes are written, a date set by 5701h is
// applied, and a file made by 3Ch takes its name when all of that worked;
// otherwise what it wrote is dropped and the error returned.
int dosclose(int handle) {
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  int err = 0;
  if (h->kind == HFILE) {
    if (!dosiosettle(h)) err = DOSEFULL;  // a write the host refused at the end
    dosiorelease(h);
    if (h->timeset && hostfdsettime(h->fd, h->when) != 0 && !err) err = DOSEACCESS;
    if (h->created) {
      if (!err) err = dosputinplace(h);
      if (err) hostnewdrop(&h->made);
    } else if (int e = hostclosefile(h->fd); e && !err) {
      err = doshosterror(e, DOSEACCESS);
    }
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
    if (h->created)
      hostnewdrop(&h->made);
    else
      hostclosefile(h->fd);
  }
  *h = doshandle{};
  return 0;
}

void dosfilefatal() { hostnewfatal(); }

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
    size_t n = 0;
    if (int e = hostread(h->fd, into, ahead ? DOSIOBUF : len - *got, &n))
      return *got ? 0 : doshosterror(e, DOSEACCESS);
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
    int64_t at = 0;
    int e = hostseek(h->fd, 0, 1, &at);
    if (!e) e = hosttruncate(h->fd, at);
    return e ? doshosterror(e, DOSEACCESS) : 0;
  }
  if (len >= DOSIOBUF || !dosiobuffer(h)) {
    size_t n = 0;
    int e = hostwrite(h->fd, buf, len, &n);
    *put = (unsigned)n;
    if (e == ENOSPC || e == EDQUOT || e == EFBIG) return 0;
    return e && !n ? doshosterror(e, DOSEACCESS) : 0;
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
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  if (whence < 0 || whence > 2) return DOSEFUNCTION;
  *pos = 0;
  if (h->kind != HFILE) return 0;
  if (!dosiosettle(h)) return DOSEACCESS;
  int64_t at = 0;
  if (hostseek(h->fd, offset, whence, &at) != 0) return DOSEFUNCTION;
  *pos = (long)at;
  return 0;
}

int doscommit(int handle) {
  doshandle *h = doshandleof(handle);
  if (!h) return DOSEHANDLE;
  if (h->kind == HPRINTER) return dosprintercommit();
  if (h->kind != HFILE) return 0;
  return dosiosettle(h) ? 0 : DOSEFULL;
}

int doscopy(int in, int out, unsigned len, void *buf, unsigned size, unsigned *got, unsigned *put) {
  *got = *put = 0;
  doshandle *src = doshandleof(in), *dst = doshandleof(out);
  if (!src || !dst || src->kind != HFILE || dst->kind != HFILE) return DOSEHANDLE;
  if (src->access == 1 || dst->access == 0 || size == 0) return DOSEACCESS;
  if (!dosiosettle(src)) return DOSEACCESS;
  if (!dosiosettle(dst)) return DOSEFULL;  // bytes kept to write were refused
  char *through = (char *)buf;
  size_t room = size;
  if (dosiobuffer(src)) {  // settled: it holds nothing
    through = src->io;
    room = DOSCOPYBUF;
  }
  uint64_t took = 0, gave = 0;
  int e = hostcopy(src->fd, dst->fd, len, through, room, fetick, &took, &gave);
  *got = (unsigned)took;
  *put = (unsigned)gave;
  return e ? doshosterror(e, DOSEACCESS) : 0;
}

int dosgetftime(int handle, unsigned *time, unsigned *date) {
  doshandle *h = doshandleof(handle);
  if (!h || h->kind != HFILE) return DOSEHANDLE;
  if (h->timeset) {
    *time = h->time;
    *date = h->date;
    return 0;
  }
  hostinfo st;
  if (!dosiosettle(h) || hostfdstat(h->fd, &st) != 0) return DOSEACCESS;
  dospacktime(st.mtime, date, time);
  return 0;
}

int dossetftime(int handle, unsigned time, unsigned date) {
  doshandle *h = doshandleof(handle);
  if (!h || h->kind != HFILE) return DOSEHANDLE;
  if (h->outside) return DOSEACCESS;  // a file out of the drive keeps its date
  time_t when = dosunpacktime(date, time);
  if (when == -1) return DOSEFUNCTION;
  h->when = when;
  h->timeset = true;
  h->time = time;
  h->date = date;
  return 0;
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
