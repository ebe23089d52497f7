// Directory entries: deleting, renaming and moving them (within a
// directory, across directories, drives and host file systems, and over a
// file the user agreed to replace), their attributes, what they are on
// the host, and the zap's look through a tree.
#include "dosentry.h"

#include "dosattr.h"
#include "dosxattr.h"
#include "doserror.h"
#include "doshandle.h"
#include "dosnames.h"
#include "dospath.h"
#include "hostfs.h"
#include "pc/cp437.h"
#include "pc/frontend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// True when a host entry is a regular file with the DOS read-only bit.
static bool dosisreadonly(const hostinfo &st) { return st.type == HOSTFILE && !(st.mode & 0200); }

// A symbolic link is deleted as a link, whatever it leads to: deleting
// never reaches through one. anyattr: a read-only file is removed too, and
// one the name table knows as a regular file without asking the host
// about it first.
static int dosdeleteby(const char *path, bool anyattr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  if (n.host.empty()) return DOSEACCESS;  // a drive's root
  hostinfo st = n.st;                     // asked on the way: the entry's own
  bool known = n.statknown, link = n.islink;
  if (!known && !(anyattr && n.regular)) {
    known = hoststat(n.dir->ref, n.host.c_str(), false, &st) == 0;
    link = known && st.type == HOSTLINK;
  }
  if (n.isdir && !link) return DOSEACCESS;
  if (!anyattr && !link && known && dosisreadonly(st)) return DOSEACCESS;
  if (int e = hostremove(n.dir->ref, n.host.c_str())) return doshosterror(e, DOSENOFILE);
  dosnoteentry(n.dir, n.host, false, false);
  return 0;
}

int dosdelete(const char *path) { return dosdeleteby(path, false); }

int doszapfile(const char *path) { return dosdeleteby(path, true); }

// After a directory was renamed, current directories of its drive that lay
// in it follow it to its new name.
static void dosrenamecwd(int drive, const std::string &from, const std::string &to) {
  std::string &cwd = dosdrives[drive].cwd;
  if (cwd == from || cwd.compare(0, from.size() + 1, from + "\\") == 0)
    cwd = to + cwd.substr(from.size());
}

// Copies a regular file to another host file system below the same drive,
// where a host rename cannot move it: made unnamed beside the destination
// with the source's mode, owner, dates and DOS attributes, made durable,
// named (over the file there when replace), and only then is the source
// removed. On any failure nothing has changed: a source that could not be
// removed afterwards takes the copy back (checked first, so that a file it
// replaced is not lost for it).
static int dosmoveacross(const dosname &src, const dosname &dst, bool replace) {
  if (!hostcanchange(src.dir->ref)) return DOSEACCESS;
  int in;
  hostinfo st;
  if (int e = hostopenfile(src.dir->ref, src.host.c_str(), 0, &in, &st))
    return doshosterror(e, DOSENOFILE);
  hostnew w;
  if (int e = hostnewfile(dst.dir->ref, dst.host.c_str(), replace, 0600, &st, &w)) {
    hostclosefile(in);
    return doshosterror(e, DOSEACCESS);
  }
  std::unique_ptr<char[]> buf(new char[1 << 18]);
  uint64_t got = 0, put = 0;
  std::string attr;
  // The attribute goes on while the copy is still writable: the kernel
  // refuses it to the owner of a read-only file.
  bool ok = hostcopy(in, w.fd, UINT64_MAX, buf.get(), 1 << 18, fetick, &got, &put) == 0 &&
            got == st.size && put == got &&
            (hostfdgetxattr(in, "user.DOSATTRIB", &attr) != 0 ||
             hostfdsetxattr(w.fd, "user.DOSATTRIB", attr.data(), attr.size()) == 0) &&
            hostfdsetmode(w.fd, st.mode) == 0 && hostfdsettime(w.fd, st.mtime, st.mtimens) == 0 &&
            hostfdsync(w.fd) == 0;
  hostclosefile(in);
  if (!ok) {
    hostnewdrop(&w);
    return DOSEACCESS;
  }
  if (int e = hostnewfinish(&w)) return e == EEXIST ? DOSEACCESS : doshosterror(e, DOSEACCESS);
  if (hostremove(src.dir->ref, src.host.c_str()) != 0) {  // a copy, not a move: take it back
    if (!replace) hostremove(dst.dir->ref, dst.host.c_str());
    return DOSEACCESS;
  }
  return 0;
}

// Keeps the name tables and current directories in step with a rename.
static void dosrenamed(const dosname &src, const dosname &dst, bool replaced) {
  if (src.isdir) {  // paths below it changed: everything is read again
    dosforget(dst.hostpath, true);
    dosforget(src.hostpath, true);
    dosrenamecwd(src.drive, src.dospath, dst.dospath);
    return;
  }
  dosnoteentry(src.dir, src.host, false, false);
  if (replaced)
    dosnoteunchanged(dst.dir);
  else
    dosnoteentry(dst.dir, dst.host, true, false, dst.dosbase);
}

// Whether dst may be replaced by a move of src: a file, not src itself, no
// link (a file reached through a link is copied onto, keeping the link).
static int dosreplaceable(const dosname &src, const dosname &dst) {
  hostinfo a, b;
  if (hoststat(dst.dir->ref, dst.host.c_str(), false, &b) != 0) return DOSEACCESS;
  if (b.type == HOSTLINK) return DOSENOTSAME;
  if (b.type != HOSTFILE) return DOSEACCESS;
  if (hoststat(src.dir->ref, src.host.c_str(), false, &a) != 0) return DOSENOFILE;
  if (a.dev == b.dev && a.ino == b.ino) return DOSEACCESS;
  if (dosfileisopen(b.dev, b.ino)) return DOSESHARING;
  return 0;
}

// Renames from to to; across: to may lie on another drive, and a host
// rename is then the only way (a file on another host file system is left
// to the caller to copy); replace: an existing file to stands is replaced.
static int dosrenameby(const char *from, const char *to, bool across, bool replace) {
  dosname src, dst;
  if (int err = dosresolve(from, &src)) return err;
  if (!src.exists) return DOSENOFILE;
  if (int err = dosresolve(to, &dst)) return err;
  bool otherdrive = src.drive != dst.drive;
  if (otherdrive && (!across || src.isdir)) return DOSENOTSAME;
  if (src.host.empty() || dst.host.empty()) return DOSEACCESS;
  if (dst.exists && (!replace || src.isdir)) return DOSEACCESS;
  if (dst.exists)
    if (int err = dosreplaceable(src, dst)) return err;
  if (dst.hostpath.compare(0, src.hostpath.size() + 1, src.hostpath + "/") == 0)
    return DOSEACCESS;  // a directory into itself
  // A link keeps its target only in its own directory.
  if (src.islink && dst.dir->hostpath != src.dir->hostpath) return DOSENOTSAME;
  if (dst.dosbase == src.dosbase) doshostnamefor(&dst, src.host);
  bool over = dst.exists;
  int e = hostrename(src.dir->ref, src.host.c_str(), dst.dir->ref, dst.host.c_str(), over);
  int err = e == EEXIST ? DOSEACCESS : e ? doshosterror(e, DOSENOFILE) : 0;
  // One drive can span host file systems: a file is moved across, since
  // DOS renames within a drive whatever lies below it.
  if (err == DOSENOTSAME && !src.isdir && !otherdrive) err = dosmoveacross(src, dst, over);
  if (err) return err;
  dosrenamed(src, dst, over);
  return 0;
}

int dosrename(const char *from, const char *to) { return dosrenameby(from, to, false, false); }

int dosmove(const char *from, const char *to) { return dosrenameby(from, to, true, false); }

int dosmoveover(const char *from, const char *to) { return dosrenameby(from, to, true, true); }

int dosgetattr(const char *path, int *attr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  hostinfo st = n.st;  // asked on the way: the entry's own, and no link
  if (!n.statknown || n.islink)
    if (int e = hoststat(n.dir->ref, n.host.c_str(), !n.outside, &st))
      return doshosterror(e, DOSENOFILE);
  *attr = dosreadattr(n.dir->ref, n.host.c_str(), st, n.host[0] == '.', n.islink);
  return 0;
}

int dossetattr(const char *path, int attr) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists) return DOSENOFILE;
  if (n.host.empty() || n.outside) return DOSEACCESS;  // the root: no entry; a link out: its target
  return doswriteattr(n.dir->ref, n.host.c_str(),
                      attr & (DOSARDONLY | DOSAHIDDEN | DOSASYSTEM | DOSAARCHIVE));
}

int dostruename(const char *path, char *out) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  std::string full = std::string(1, (char)('A' + n.drive)) + ":" + n.dospath;
  std::string real, dos;
  if (n.exists && hostpathreal(n.hostpath, &real) == 0 && doshostpath(real, &dos)) full = dos;
  snprintf(out, DOSPATHMAX, "%s", full.c_str());
  return 0;
}

int dosident(const char *path, dosidrec *id) {
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists) return DOSENOFILE;
  hostident hi;
  if (hostidentify(n.dir->ref, n.host.c_str(), !n.outside, &hi) != 0) return DOSENOFILE;
  id->dev = hi.dev;
  id->ino = hi.ino;
  id->mount = hi.mount;
  id->mountroot = hi.mountroot;
  id->linked = n.linked;
  return 0;
}

int dosnameid(const char *path, dosfileid *id) {
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists) return DOSENOFILE;
  hostinfo st;
  if (hoststat(n.dir->ref, n.host.c_str(), !n.outside, &st) != 0) return DOSENOFILE;
  *id = dosfileidof(st.dev, st.ino, st.btime);
  return 0;
}

namespace {

// The zap's look through a tree: each directory opened on its parent's
// descriptor without following a link, its entries listed.
struct zaplook {
  uint64_t mount;  // the mount the tree lies on
  int depth;       // the deepest level of directories allowed below the top
  int why = ZAPOK;
  std::string where;  // the offending entry, from the top

  void stop(int reason, const std::string &path) {
    if (why != ZAPOK) return;
    why = reason;
    where = path;
  }

  // Looks through dir (path from the top, level below it).
  void look(const hostdirref &dir, const std::string &path, int level) {
    if (!hostcanenter(dir, "")) return stop(ZAPUNREADABLE, path);
    if (!hostcanchange(dir)) return stop(ZAPLOCKED, path);
    std::vector<std::string> subdirs;
    int e = hostlist(dir, [&](const hostlistentry &l) {
      std::string p = path.empty() ? l.name : path + "/" + l.name;
      if (l.name[0] == '.' && !dosshowdotfiles) return stop(ZAPHIDDEN, p);
      int type = l.type;
      hostinfo st;
      if (type == HOSTUNKNOWN) type = hoststat(dir, l.name, false, &st) == 0 ? st.type : HOSTOTHER;
      if (type == HOSTDIR) subdirs.push_back(l.name);
    });
    if (e) return stop(ZAPUNREADABLE, path);
    for (const std::string &name : subdirs) {
      if (why != ZAPOK) return;
      std::string p = path.empty() ? name : path + "/" + name;
      if (level + 1 > depth) return stop(ZAPDEEP, p);
      hostident id;
      if (hostidentify(dir, name.c_str(), false, &id) != 0) return stop(ZAPUNREADABLE, p);
      if (id.mountroot || id.mount != mount) return stop(ZAPMOUNT, p);
      hostdirref sub = dir;
      bool linked = false;
      hostinfo st;
      if (hostsubdir(dir, name.c_str(), &sub.fd, &linked, &st) != 0) return stop(ZAPUNREADABLE, p);
      if (!linked) {  // a link swapped in meanwhile is removed as a link
        sub.rel = dir.rel.empty() ? name : dir.rel + "/" + name;
        sub.path = dir.path == "/" ? "/" + name : dir.path + "/" + name;
        look(sub, p, level + 1);
      }
      hostclose(sub.fd);
    }
  }
};

}  // namespace

int doszapcheck(const char *path, int depth, int *why, char *name, int size) {
  *why = ZAPOK;
  if (size > 0) name[0] = 0;
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists || !n.isdir) return DOSENOPATH;
  hostident top;
  if (n.linked || n.host.empty() || hostidentify(n.dir->ref, n.host.c_str(), false, &top) != 0 ||
      top.mountroot) {
    *why = ZAPLINKED;
    return DOSEACCESS;
  }
  int err = 0;
  dosdirrec *dir = dosdirof(&n, &err);
  if (!dir) return DOSENOPATH;
  zaplook look{top.mount, depth, ZAPOK, ""};
  look.look(dir->ref, "", 0);
  if (look.why == ZAPOK) return 0;
  *why = look.why;
  if (size > 0) snprintf(name, (size_t)size, "%s", cp437fromutf8(look.where).c_str());
  return DOSEACCESS;
}

int dosnamethere(const char *source, const char *destdir, char *out) {
  dosname src, dir;
  if (int err = dosresolve(source, &src)) return err;
  if (!src.exists || src.host.empty()) return DOSENOFILE;
  if (int err = dosresolve(destdir, &dir)) return err;
  if (!dir.exists || !dir.isdir) return DOSENOPATH;
  int err = 0;
  dosdirrec *d = dosdirof(&dir, &err);
  dosdirtable *table = d ? dosdirnames(d, &err) : nullptr;
  if (!table) return err ? err : DOSENOPATH;
  std::string dos = dosnamesreserve(table, src.host);
  std::string full = std::string(1, (char)('A' + dir.drive)) + ":" + dir.dospath;
  if (full.back() != '\\') full += "\\";
  snprintf(out, DOSPATHMAX, "%s%s", full.c_str(), dos.c_str());
  return 0;
}
