// What DOS names stand for on the host, and host paths typed by the user.
#include "doshost.h"

#include "doserror.h"
#include "dosenv.h"
#include "dospath.h"
#include "hostfs.h"
#include "pcboot.h"
#include "pc/cp437.h"

#include <cstdio>
#include <cstdlib>

// Copies host text into out as code page 437, cut to size.
static void hosttext(const std::string &host, char *out, int size) {
  // The size check keeps a zero or negative size from becoming a huge size_t; the text is
  // converted to code page 437 before it is cut.
  if (size > 0) snprintf(out, (size_t)size, "%s", cp437fromutf8(host).c_str());
}

int doshostname(const char *path, char *out, int size) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  // A name that resolves but has no DOS base, or whose entry is absent, counts as no file.
  if (!n.exists || n.dosbase.empty()) return DOSENOFILE;
  hosttext(n.host, out, size);
  return 0;
}

int doslinkout(const char *path, char *out, int size, bool *todir) {
  dosname n;
  std::string target;
  // Every failure becomes DOSENOFILE, resolve errors included, and only links marked outside the
  // drive qualify.
  if (dosresolve(path, &n) != 0 || !n.exists || !n.outside ||
      hostreadlink(n.dir->ref, n.host.c_str(), &target) != 0)
    return DOSENOFILE;
  hostinfo st;
  *todir = hoststatthrough(n.dir->ref, n.host.c_str(), &st) == 0 && st.type == HOSTDIR;
  hosttext(target, out, size);
  return 0;
}

int doshostdir(const char *path, char *out, int size) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists || !n.isdir) return DOSENOPATH;
  hosttext(n.hostpath, out, size);
  return 0;
}

int doslistedhost(const char *name, char *out, int size) {
  dosname n;
  int err = dosresolve(".", &n);
  dosdirrec *dir = err == 0 ? dosdirof(&n, &err) : nullptr;
  if (!dir) return err ? err : DOSENOPATH;
  // A table that is still fresh is used first; dosdirnames is the fallback and may set err.
  const dosdirtable *table = dosdirnamesfresh(dir);
  if (!table) table = dosdirnames(dir, &err);
  const dosentry *e = table ? doslookup(table, name) : nullptr;
  // A pending entry is only a reserved name with no host file yet, so it counts as absent.
  if (!e || e->pending) return DOSENOFILE;
  // The host name is copied as raw UTF-8, unlike hosttext.
  if (size > 0) snprintf(out, (size_t)size, "%s", e->host);
  return 0;
}

int dosdotfiles(int on) {
  bool before = dosshowdotfiles;
  // Passing -1, or the current value, changes nothing and keeps every table.
  if (on >= 0 && (on != 0) != before) {
    dosshowdotfiles = on != 0;
    dosforgetall();
  }
  return before;
}

int doshostdirtext(const char *path, char *out, int size) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists || !n.isdir) return DOSENOPATH;
  if (size > 0) snprintf(out, (size_t)size, "%s", n.hostpath.c_str());
  return 0;
}

int dosmapspare(const std::string &dir) {
  for (int l = DOSDRIVES - 1; l >= 0; l--) {
    if (dosdrives[l].mapped) continue;
    // Only the highest unmapped letter is tried: if mapping it fails, no lower letter is tried.
    return dosmapdrive(l, dir, "") ? l : -1;
  }
  return -1;
}

// The DOS path of an existing host directory and a last part: on the
// drive that holds it, or on a spare drive mapped for it.
static int dosofhostdir(const std::string &dir, const std::string &last, char *out, int size) {
  std::string real;
  hostinfo st;
  // The real path is what doshostpath matches against the drive roots.
  if (hostpathreal(dir, &real) != 0 || hostpathstat(real, &st) != 0 || st.type != HOSTDIR)
    return DOSENOPATH;
  std::string dos;
  if (!doshostpath(real, &dos)) {
    int l = dosmapspare(real);
    if (l < 0) return DOSEDRIVE;
    dos = std::string(1, (char)('A' + l)) + ":\\";
  }
  // This avoids a doubled backslash: "Z:\" plus "cfg" gives "Z:\cfg".
  if (!last.empty()) dos += (dos.back() == '\\' ? "" : "\\") + last;
  snprintf(out, (size_t)size, "%s", dos.c_str());
  return 0;
}

int dosfromhost(const char *typed, char *out, int size) {
  std::string path = typed;
  const char *home = dosenvoriginal("HOME");
  // With HOME=/home/me, "~/x" becomes "/home/me/x".
  if (path.compare(0, 2, "~/") == 0 && home && *home) path = home + path.substr(1);
  size_t slash = path.rfind('/');
  // A '~' still in front means HOME gave nothing or the text is "~user".
  if (slash == std::string::npos || path[0] == '~') return DOSENOPATH;
  hostinfo st;
  if (hostpathstat(path, &st) == 0 && st.type == HOSTDIR) return dosofhostdir(path, "", out, size);
  // "../cfg/zolt.cnf" splits into "../cfg" and "zolt.cnf"; "/x" splits into "/" and "x".
  return dosofhostdir(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1), out, size);
}

int dosshareddir(char *out, int size) {
  if (pccfg.sharedir.empty()) return DOSENOPATH;
  return dosofhostdir(pccfg.sharedir, "", out, size);
}
