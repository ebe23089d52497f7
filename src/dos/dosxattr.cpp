// DOS attributes of host entries. The attribute bits a host file cannot
// hold in its mode live in the extended attribute user.DOSATTRIB as the
// text "0x%x". A value written by another tool may carry more after the
// text (a NUL and a binary record); only the text is read. A value that
// cannot be read is left untouched.
#include "dosxattr.h"

#include "dosattr.h"

#include "doserror.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

static const char XATTRNAME[] = "user.DOSATTRIB";  // extended attribute holding the bits
constexpr int XATTRBITS = DOSARDONLY | DOSAHIDDEN | DOSASYSTEM | DOSAARCHIVE;  // bits it stores

enum { XNONE, XVALUE, XBAD };  // what dosattrload found

// Parses "0x" and hex digits, ended by the value's end or a NUL.
static bool dosattrparse(const std::string &v, unsigned *bits) {
  if (v.size() < 3 || v[0] != '0' || (v[1] != 'x' && v[1] != 'X')) return false;
  unsigned value = 0;
  size_t i = 2;
  for (; i < v.size() && v[i] != '\0'; i++) {
    int c = (unsigned char)v[i];
    if (i >= 10 || !isxdigit(c)) return false;
    value = value * 16 + (unsigned)(isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  if (i == 2) return false;
  *bits = value;
  return true;
}

// What a read of the extended attribute found: XNONE (absent, or the file
// system has none), XVALUE with *bits, or XBAD (present but unreadable as
// "0x..").
static int dosattrfound(int e, const std::string &v, unsigned *bits) {
  if (e) return e == ENODATA || e == ENOTSUP || e == ENOENT || e == EPERM ? XNONE : XBAD;
  return dosattrparse(v, bits) ? XVALUE : XBAD;
}

static int dosattrload(const hostdirref &dir, const char *name, bool link, unsigned *bits) {
  std::string v;
  return dosattrfound(hostgetxattr(dir, name, link, XATTRNAME, &v), v, bits);
}

int dosplainattr(const hostinfo &st, bool dotfile) {
  bool isdir = st.type == HOSTDIR;
  int attr = isdir ? DOSADIR : DOSAARCHIVE;
  if (!isdir && !(st.mode & S_IWUSR)) attr |= DOSARDONLY;
  if (dotfile) attr |= DOSAHIDDEN;
  return attr;
}

int dosreadattr(const hostdirref &dir, const char *name, const hostinfo &st, bool dotfile,
                bool link) {
  // A link met as itself (one out of the drive) carries no attributes of
  // its own: what the host keeps is its target's.
  if (st.type == HOSTLINK) return dosplainattr(st, dotfile);
  unsigned bits = 0;
  if (dosattrload(dir, name, link, &bits) != XVALUE) return dosplainattr(st, dotfile);
  bool isdir = st.type == HOSTDIR;
  int attr = (int)bits & (isdir ? XATTRBITS : XATTRBITS & ~DOSARDONLY);
  return (dosplainattr(st, dotfile) & ~DOSAARCHIVE) | attr;
}

// The write permissions files lost when they were made read-only in this
// run, by device and inode: clearing read-only gives them back.
static std::map<std::pair<uint64_t, uint64_t>, unsigned> doswritebits;

// The mode that gives a file (st) the wanted read-only state. Setting it
// takes every write permission (and remembers them); clearing it gives
// back those it took in this run, else the owner's write permission, and
// group's and others' where they may read and the umask allows it (as
// chmod +w does), so no file becomes writable by others against the
// user's setting.
static unsigned dosattrmode(const hostinfo &st, bool rdonly) {
  unsigned mode = st.mode & 07777, writes = S_IWUSR | S_IWGRP | S_IWOTH;
  auto key = std::make_pair(st.dev, st.ino);
  if (rdonly) {
    if (mode & writes) doswritebits[key] = mode & writes;
    return mode & ~writes;
  }
  if (mode & S_IWUSR) return mode;
  auto it = doswritebits.find(key);
  if (it != doswritebits.end()) return mode | it->second | S_IWUSR;
  mode_t mask = umask(0);
  umask(mask);
  mode |= S_IWUSR;
  if (mode & S_IRGRP) mode |= S_IWGRP & ~mask;
  if (mode & S_IROTH) mode |= S_IWOTH & ~mask;
  return mode;
}

// Stores value as the extended attribute, or removes it (value < 0).
static int dosattrstore(const hostdirref &dir, const char *name, int value) {
  if (value < 0) return hostremovexattr(dir, name, XATTRNAME);
  char text[16];
  int len = snprintf(text, sizeof text, "0x%x", (unsigned)value);
  return hostsetxattr(dir, name, XATTRNAME, text, (size_t)len);
}

// The kernel lets the owner of a file change its extended attributes only
// while the file is writable: a file (or directory) without the owner's
// write permission gets it for the moment the attribute is written, and
// the mode wanted is set after. On a failure both are put back.
int doswriteattr(const hostdirref &dir, const char *name, int attr) {
  hostinfo st;
  if (hoststat(dir, name, true, &st) != 0) return DOSEACCESS;
  bool isdir = st.type == HOSTDIR;
  unsigned old = 0;
  int found = dosattrload(dir, name, false, &old);
  if (found == XBAD) return DOSEACCESS;
  int want = attr & XATTRBITS;
  int value = (int)(old & ~(unsigned)XATTRBITS) | want;  // other tools' bits stay
  // Without a stored value a file has the archive bit and read-only in its
  // mode, a directory nothing: those need no extended attribute.
  bool needed = found == XVALUE ? value != (int)old
                : isdir         ? want != 0
                                : (want & ~DOSARDONLY) != DOSAARCHIVE;
  unsigned was = st.mode & 07777, now = was;
  unsigned mode = isdir ? was : dosattrmode(st, attr & DOSARDONLY);
  if (needed && !(was & S_IWUSR)) {
    now = mode & S_IWUSR ? mode : was | S_IWUSR;
    if (hostsetmode(dir, name, now) != 0) return DOSEACCESS;
  }
  if (needed && dosattrstore(dir, name, value) != 0) {
    if (now != was) hostsetmode(dir, name, was);
    return DOSEACCESS;
  }
  if (mode == now || hostsetmode(dir, name, mode) == 0) return 0;
  if (needed) dosattrstore(dir, name, found == XVALUE ? (int)old : -1);  // nothing half-done
  if (now != was) hostsetmode(dir, name, was);
  return DOSEACCESS;
}

int doswriteattrfd(int fd, int attr) {
  hostinfo st;
  if (hostfdstat(fd, &st) != 0) return DOSEACCESS;
  int want = attr & XATTRBITS;
  if ((want & ~DOSARDONLY) != DOSAARCHIVE) {
    char text[16];
    int len = snprintf(text, sizeof text, "0x%x", (unsigned)want);
    if (hostfdsetxattr(fd, XATTRNAME, text, (size_t)len) != 0) return DOSEACCESS;
  }
  unsigned mode = dosattrmode(st, want & DOSARDONLY);
  if (mode != (st.mode & 07777) && hostfdsetmode(fd, mode) != 0) return DOSEACCESS;
  return 0;
}

void dosattrreset() { doswritebits.clear(); }
