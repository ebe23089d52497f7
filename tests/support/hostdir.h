// Temporary host directories and variables of the host environment for
// tests of the DOS world.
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

// Gives a host file or directory (not a link's target) a known modification
// time: 1990-06-15 14:45:37 local.
void stamp(const std::string &path);

// Sets a variable of the test process's own environment (unsets it for a
// null value) and puts it back on destruction. The stand-in reads its own
// settings (ZOLT_PRINTER, ZOLT_CWD_FILE) from there.
struct hostvar {
  std::string name, old;
  bool had;
  hostvar(const char *n, const char *value);
  ~hostvar();
};
