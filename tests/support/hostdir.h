// Temporary host directories for tests of the DOS world.
#pragma once

#include <string>

struct hostdir {
  std::string path;  // absolute, removed with everything in it on destruction
  hostdir();
  ~hostdir();
  // Creates a file (and any missing parent directories) with the given content.
  void file(const std::string &rel, const std::string &content = "");
  void dir(const std::string &rel);
  bool exists(const std::string &rel) const;
  std::string read(const std::string &rel) const;
  std::string operator/(const std::string &rel) const { return path + "/" + rel; }
};
