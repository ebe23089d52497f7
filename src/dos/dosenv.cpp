// The DOS environment over the host's: conversion of path variables to DOS
// form at start, the program's own changes, and the host form for children.
#include "dosenv.h"

#include "doserror.h"
#include "doshost.h"
#include "dospath.h"
#include "hostfs.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct envvar {
  std::string name;       // as the program sees it
  std::string value;      // as the program sees it (PATH and ZOLTDIR in DOS form)
  std::string hostvalue;  // the host's value, passed on while the program leaves it alone
  bool changed;           // set by the program: passed on as set
  bool own;               // put in by the DOS world itself: children never get it
  bool pending;           // PATH not yet in DOS form: converted when first asked for
  unsigned drives = ~0u;  // PATH: the drives mapped at start, the only ones it is put on
};

}  // namespace

static std::vector<envvar> envvars;  // the program's environment, in order
static std::vector<std::pair<std::string, std::string>> envoriginal;  // host environment at start

static const char ENVCARRY[] = "ZOLTENV_";  // prefix of a name carried past the host's shells

// True when a host shell keeps the name: a letter or '_', then letters,
// digits and '_'.
static bool envidentifier(const std::string &name) {
  if (name.empty() || isdigit((unsigned char)name[0])) return false;
  for (char c : name)
    if (!isalnum((unsigned char)c) && c != '_') return false;
  return true;
}

// The host-safe name a name is carried under.
static std::string envencode(const std::string &name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = ENVCARRY;
  for (unsigned char c : name) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

static int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes a host-safe name. False when hostname is none, or when it stands
// for a name that needs no carrying (such a variable keeps its host name).
static bool envdecode(const std::string &hostname, std::string *name) {
  size_t n = sizeof ENVCARRY - 1;
  if (hostname.compare(0, n, ENVCARRY) != 0 || hostname.size() == n || (hostname.size() - n) % 2)
    return false;
  std::string out;
  for (size_t i = n; i < hostname.size(); i += 2) {
    int hi = hexdigit(hostname[i]), lo = hexdigit(hostname[i + 1]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    out += (char)(hi * 16 + lo);
  }
  if (envidentifier(out) || out.find('=') != std::string::npos) return false;
  *name = out;
  return true;
}

static envvar *envfind(const std::string &name) {
  for (envvar &v : envvars)
    if (v.name == name) return &v;
  return nullptr;
}

// The drive letters mapped now, a bit each.
static unsigned envmapped() {
  unsigned mapped = 0;
  for (int i = 0; i < DOSDRIVES; i++)
    if (dosdrives[i].mapped) mapped |= 1u << i;
  return mapped;
}

// The host PATH as DOS paths: the elements on one of drives, ';' between.
// An empty host element stays an empty DOS element, since a DOS search
// along PATH stops there; other elements on no drive are left out.
static std::string envdospath(const std::string &hostpath, unsigned drives) {
  std::string out;
  bool first = true;  // no element taken yet: no ';' before the next
  size_t at = 0;
  while (at <= hostpath.size()) {
    size_t end = hostpath.find(':', at);
    if (end == std::string::npos) end = hostpath.size();
    std::string elem = hostpath.substr(at, end - at), dos;
    at = end + 1;
    if (!elem.empty() && (elem[0] != '/' || !doshostpath(elem, &dos, drives))) continue;
    if (!first) out += ';';
    out += dos;
    first = false;
  }
  return out;
}

// Puts a variable whose DOS form is still to be made in that form. PATH
// is converted when first asked for (a start that never looks along it
// asks the host nothing about its elements), onto the drives mapped at
// start alone: a spare drive mapped since never takes one of its elements.
static void envsettle(envvar *v) {
  if (!v->pending) return;
  v->value = envdospath(v->hostvalue, v->drives);
  v->pending = false;
}

// A directory variable in DOS form. A host directory (starting with '/')
// becomes a path on the drive that holds it, or the root of a spare drive
// mapped for it; anything but an existing directory stays as it is.
static std::string envdosdir(const std::string &value) {
  std::string dos;
  if (value.empty() || value[0] != '/') return value;
  std::string real;
  hostinfo st;
  if (hostpathreal(value, &real) != 0 || hostpathstat(real, &st) != 0 || st.type != HOSTDIR)
    return value;
  if (doshostpath(real, &dos)) return dos;
  int l = dosmapspare(real);
  if (l < 0) return value;
  return std::string(1, (char)('A' + l)) + ":\\";
}

// The user's configuration folder: $XDG_CONFIG_HOME/zolt (an absolute
// XDG_CONFIG_HOME), else $HOME/.config/zolt; "" when it is no directory.
static std::string envconfigfolder() {
  const envvar *xdg = envfind("XDG_CONFIG_HOME"), *home = envfind("HOME");
  std::string dir;
  if (xdg && xdg->hostvalue[0] == '/')
    dir = xdg->hostvalue + "/zolt";
  else if (home && home->hostvalue[0] == '/')
    dir = home->hostvalue + "/.config/zolt";
  hostinfo st;
  return !dir.empty() && hostpathstat(dir, &st) == 0 && st.type == HOSTDIR ? dir : "";
}

// Takes one host variable into the program's environment. A carried name
// yields to the same name given plainly (the plain one is the newer).
static void envtake(const std::string &hostname, const std::string &value) {
  std::string name = hostname;
  bool carried = envdecode(hostname, &name);
  envvar *v = envfind(name);
  if (v && carried) return;
  if (!v) {
    envvars.push_back({name, value, value, false, false, false});
    return;
  }
  v->value = value;
  v->hostvalue = value;
}

void dosenvinit(char **hostenv) {
  dosenvreset();
  for (char **e = hostenv; e && *e; e++) {
    const char *eq = strchr(*e, '=');
    if (!eq || eq == *e) continue;
    std::string name(*e, eq - *e);
    envoriginal.push_back({name, eq + 1});
    envtake(name, eq + 1);
  }
  if (envvar *v = envfind("PATH")) {
    v->pending = true;
    v->drives = envmapped();
  }
  if (envvar *v = envfind("ZOLTDIR")) {
    v->value = envdosdir(v->hostvalue);
  } else if (std::string dir = envconfigfolder(); !dir.empty()) {
    envvars.push_back({"ZOLTDIR", envdosdir(dir), dir, false, true, false});
  }
}

const char *dosgetenv(const char *name) {
  envvar *v = envfind(name);
  if (v) envsettle(v);
  return v ? v->value.c_str() : nullptr;
}

int dossetenv(const char *name, const char *value) {
  if (!*name || strchr(name, '=')) return DOSEFUNCTION;
  envvar *v = envfind(name);
  if (!value) {
    if (v) envvars.erase(envvars.begin() + (v - envvars.data()));
    return 0;
  }
  if (!v) {
    envvars.push_back({name, value, "", true, false, false});
    return 0;
  }
  v->value = value;
  v->changed = true;
  v->pending = false;
  return 0;
}

std::vector<std::string> dosenvhost() {
  std::vector<std::string> out;
  for (const envvar &v : envvars) {
    if (v.own && !v.changed) continue;
    const std::string &value = v.changed ? v.value : v.hostvalue;
    out.push_back(v.name + "=" + value);
    if (!envidentifier(v.name)) out.push_back(envencode(v.name) + "=" + value);
  }
  return out;
}

const char *dosenvoriginal(const char *name) {
  for (const auto &[n, value] : envoriginal)
    if (n == name) return value.c_str();
  return nullptr;
}

void dosenvreset() {
  envvars.clear();
  envoriginal.clear();
}
