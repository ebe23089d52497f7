// DOS attributes and packed dates of host files.
//
// The attribute bits a host file cannot hold in its mode live in the
// extended attribute user.DOSATTRIB as the text "0x%x". A value written by
// another tool may carry more after the text (a NUL and a binary record);
// only the text is read. A value that cannot be read is left untouched.
#include "dosattr.h"

#include "doserror.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

static const char XATTRNAME[] = "user.DOSATTRIB";  // extended attribute holding the bits
constexpr int XATTRBITS = DOSARDONLY | DOSAHIDDEN | DOSASYSTEM | DOSAARCHIVE;  // bits it stores
constexpr int XATTRMAXLEN = 65536;                                             // longest value read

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

// Reads the extended attribute: XNONE (absent, or the file system has none),
// XVALUE with *bits, or XBAD (present but unreadable as "0x..").
static int dosattrload(const std::string &hostpath, unsigned *bits) {
  std::string v(256, '\0');
  ssize_t n = getxattr(hostpath.c_str(), XATTRNAME, v.data(), v.size());
  if (n < 0 && errno == ERANGE) {
    n = getxattr(hostpath.c_str(), XATTRNAME, nullptr, 0);
    if (n > 0 && n <= XATTRMAXLEN) {
      v.resize((size_t)n);
      n = getxattr(hostpath.c_str(), XATTRNAME, v.data(), v.size());
    } else if (n > XATTRMAXLEN) {
      return XBAD;
    }
  }
  if (n < 0) return errno == ENODATA || errno == ENOTSUP || errno == ENOENT ? XNONE : XBAD;
  v.resize((size_t)n);
  return dosattrparse(v, bits) ? XVALUE : XBAD;
}

int dosreadattr(const std::string &hostpath, const struct stat &st, bool dotfile) {
  bool isdir = S_ISDIR(st.st_mode);
  int attr = isdir ? DOSADIR : 0;
  unsigned bits = 0;
  if (dosattrload(hostpath, &bits) == XVALUE)
    attr |= (int)bits & (isdir ? XATTRBITS : XATTRBITS & ~DOSARDONLY);
  else if (!isdir)
    attr |= DOSAARCHIVE;
  if (!isdir && !(st.st_mode & S_IWUSR)) attr |= DOSARDONLY;
  if (dotfile) attr |= DOSAHIDDEN;
  return attr;
}

// The mode that gives a file the wanted read-only state. Clearing it gives
// the owner write permission, and group and others too where they may read
// and the umask allows it (as chmod +w does), so no file becomes writable
// by others against the user's setting.
static mode_t dosattrmode(mode_t mode, bool rdonly) {
  if (rdonly) return mode & ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
  if (mode & S_IWUSR) return mode;
  mode_t mask = umask(0);
  umask(mask);
  mode |= S_IWUSR;
  if (mode & S_IRGRP) mode |= S_IWGRP & ~mask;
  if (mode & S_IROTH) mode |= S_IWOTH & ~mask;
  return mode;
}

// Stores value as the extended attribute, or removes it (value < 0).
static int dosattrstore(const std::string &hostpath, int value) {
  if (value < 0) return removexattr(hostpath.c_str(), XATTRNAME);
  char text[16];
  int len = snprintf(text, sizeof text, "0x%x", (unsigned)value);
  return setxattr(hostpath.c_str(), XATTRNAME, text, (size_t)len, 0);
}

// The kernel lets the owner of a file change its extended attributes only
// while the file is writable: a file (or directory) without the owner's
// write permission gets it for the moment the attribute is written, and
// the mode wanted is set after. On a failure both are put back.
int doswriteattr(const std::string &hostpath, int attr) {
  struct stat st;
  if (stat(hostpath.c_str(), &st) != 0) return DOSEACCESS;
  bool isdir = S_ISDIR(st.st_mode);
  unsigned old = 0;
  int found = dosattrload(hostpath, &old);
  if (found == XBAD) return DOSEACCESS;
  int want = attr & XATTRBITS;
  int value = (int)(old & ~(unsigned)XATTRBITS) | want;  // other tools' bits stay
  // Without a stored value a file has the archive bit and read-only in its
  // mode, a directory nothing: those need no extended attribute.
  bool needed = found == XVALUE ? value != (int)old
                : isdir         ? want != 0
                                : (want & ~DOSARDONLY) != DOSAARCHIVE;
  mode_t was = st.st_mode & 07777, now = was;
  mode_t mode = isdir ? was : dosattrmode(was, attr & DOSARDONLY);
  if (needed && !(was & S_IWUSR)) {
    now = mode & S_IWUSR ? mode : was | S_IWUSR;
    if (chmod(hostpath.c_str(), now) != 0) return DOSEACCESS;
  }
  if (needed && dosattrstore(hostpath, value) != 0) {
    if (now != was) chmod(hostpath.c_str(), was);
    return DOSEACCESS;
  }
  if (mode == now || chmod(hostpath.c_str(), mode) == 0) return 0;
  if (needed) dosattrstore(hostpath, found == XVALUE ? (int)old : -1);  // nothing half-done
  if (now != was) chmod(hostpath.c_str(), was);
  return DOSEACCESS;
}

// The first and last moments a packed DOS date and time can hold.
static void dosclampmin(unsigned *date, unsigned *time) {
  *date = (0 << 9) | (1 << 5) | 1;
  *time = 0;
}

static void dosclampmax(unsigned *date, unsigned *time) {
  *date = (127u << 9) | (12 << 5) | 31;
  *time = (23u << 11) | (59 << 5) | 29;
}

void dospacktime(time_t t, unsigned *date, unsigned *time) {
  struct tm tm;
  if (!localtime_r(&t, &tm)) {
    if (t < 0)
      dosclampmin(date, time);
    else
      dosclampmax(date, time);
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) return dosclampmin(date, time);
  if (year > 2107) return dosclampmax(date, time);
  *date = (unsigned)((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  *time = (unsigned)(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
}

time_t dosunpacktime(unsigned date, unsigned time) {
  int year = 1980 + (int)((date >> 9) & 127), month = (int)((date >> 5) & 15),
      day = (int)(date & 31);
  int hour = (int)((time >> 11) & 31), minute = (int)((time >> 5) & 63),
      second = (int)(time & 31) * 2;
  // A day past the month's end (DOS stores 02/31 as given) rolls over as
  // the host's calendar has it: 02/31/1989 is 03/03/1989 on the host.
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  if (hour > 23 || minute > 59 || second > 59) return -1;
  struct tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // the system decides whether summer time applies
  return mktime(&tm);
}

uint32_t dosclampsize(off_t size) {
  if (size < 0) return 0;
  return (uint32_t)std::min<off_t>(size, 0x7FFFFFFF);
}
