// Host paths as the DOS world builds them: a name joined to a directory,
// a path's parent and its last name. The one way each is done.
#pragma once

#include <string>

// dir and name with one '/' between: "" and name is name (a path from a
// root), "/" and name is "/name", dir and "" is dir.
inline std::string hostjoin(const std::string &dir, const std::string &name) {
  if (name.empty()) return dir;
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The directory holding path: "/" for "/name", "" for a name alone.
inline std::string hostparent(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last name of path.
inline std::string hostbase(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
