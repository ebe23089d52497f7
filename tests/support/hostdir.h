// Temporary host directories and variables of the host environment for
// tests of the DOS world. A change made through a hostdir ends the DOS
// world's turn, as if the program had waited for input meanwhile: what it
// knew of the disk is asked again, so a test sees its change.
#pragma once

#include <map>
#include <string>

struct hostdir {
  std::string path;  // absolute, removed with everything in it on destruction
  hostdir();
  ~hostdir();
  // Creates a file (and any missing parent directories) with the given content.
  void file(const std::string &rel, const std::string &content = "");
  void dir(const std::string &rel);
  // Removes a file or a whole directory.
  void remove(const std::string &rel);
  // Writes a file without ending the turn: a change another program makes
  // while the program works, which it need not see before its next turn.
  void unseen(const std::string &rel, const std::string &content = "");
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

// Every entry below a host directory (relative path → its kind, mode,
// modification time and contents or link target), to compare a tree
// before and after: any change shows.
std::map<std::string, std::string> snapshot(const std::string &dir);

// A mount made for a test (a tmpfs of 1 MiB, or a bind mount), undone at
// the end; ok false where mounting is not allowed.
struct testmount {
  std::string at;
  bool ok;
  testmount(const std::string &where, const char *source, const char *type, unsigned long flags);
  ~testmount();
};
