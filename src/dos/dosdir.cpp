// Directories: made, removed (with the links the listings hide), entered,
// and each drive's current one.
#include "dosdir.h"

#include "doserror.h"
#include "dosnames.h"
#include "dospath.h"
#include "hostfs.h"

#include <cstdio>
#include <string>
#include <vector>

int dosmkdir(const char *path) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (n.exists) return DOSEACCESS;
  if (n.dospath.size() > DOSDIRMAX) return DOSENOPATH;
  if (int e = hostmakedir(n.dir->ref, n.host.c_str())) return doshosterror(e, DOSENOPATH);
  dosnoteentry(n.dir, n.host, true, true, n.dosbase);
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
static bool dosdroplinks(dosdirrec *dir) {
  std::vector<std::string> links;
  bool onlylinks = true;
  int e = hostlist(dir->ref, [&](const hostlistentry &l) {
    hostinfo st;
    int type = l.type;
    if (type == HOSTUNKNOWN)
      type = hoststat(dir->ref, l.name, false, &st) == 0 ? st.type : HOSTOTHER;
    if (type == HOSTLINK)
      links.push_back(l.name);
    else
      onlylinks = false;
  });
  if (e || !onlylinks) return false;
  for (const std::string &l : links) hostremove(dir->ref, l.c_str());
  return true;
}

int dosrmdir(const char *path) {
  dosname n;
  if (int err = dosresolve(path, &n)) return err;
  if (!n.exists || !n.isdir) return DOSENOPATH;
  if (n.host.empty()) return DOSEACCESS;  // the root
  if (n.islink) return DOSENOPATH;
  hostinfo st;
  if (hoststat(n.dir->ref, n.host.c_str(), false, &st) == 0 && st.type == HOSTLINK)
    return DOSENOPATH;  // a link took its place meanwhile
  if (doscwdwithin(n.hostpath)) return DOSECURDIR;
  int e = hostremovedir(n.dir->ref, n.host.c_str());
  int err = 0;
  dosdirrec *self = e == ENOTEMPTY ? dosdirof(&n, &err) : nullptr;
  if (self && dosdroplinks(self)) e = hostremovedir(n.dir->ref, n.host.c_str());
  if (e) return doshosterror(e, DOSENOPATH);
  dosnoteentry(n.dir, n.host, false, true);
  dosforget(n.hostpath, true);
  return 0;
}

// A directory the host lets us neither list nor search cannot be a current
// directory; nor can one whose path is too long for DOS.
int doschdir(const char *path) {
  dosname n;
  if (dosresolve(path, &n) != 0 || !n.exists || !n.isdir) return DOSENOPATH;
  if (n.dospath.size() > DOSDIRMAX) return DOSENOPATH;
  if (!n.host.empty() && !hostcanenter(n.dir->ref, n.host.c_str())) return DOSENOPATH;
  dosdrives[n.drive].cwd = n.dospath;
  return 0;
}

int dosgetcwd(int drive, char *buf) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  const std::string &cwd = dosdrives[d].cwd;
  snprintf(buf, DOSDIRMAX, "%s", cwd.c_str() + (cwd[0] == '\\' ? 1 : 0));
  return 0;
}
