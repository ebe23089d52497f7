// The host's default command records, taken from the DOS environment (which
// carries the host's variables as they are).
#include "defaults.h"

#include "dos/dosenv.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int EDITOR = 3, VIEWER = 4, ACTIONFIRST = 7;

// The extensions Enter shows in the viewer, as DOS names them (host
// extensions longer than three characters are cut: .json is JSO).
const char *const textexts[] = {"TXT", "MD",  "LOG", "C",   "H",   "CPP", "HPP", "PY",  "SH",
                                "JS",  "JSO", "XML", "HTM", "CSS", "CFG", "CNF", "INI", "CON"};

// One utility with its first-time values: reload mode, pause and the
// multiple-files flag ("1": several names a run).
struct utilitydefault {
  uint8_t reload, pause;
  const char *flag;
  const char *vars[2];   // environment variables tried in order (null: none)
  const char *fallback;  // the command when none of them is usable ("" none)
};

const utilitydefault utilities[USRUTILITIES] = {
    {2, 0, "1", {nullptr, nullptr}, "zip -q"},    // archiver
    {1, 0, "0", {nullptr, nullptr}, "unzip"},     // extractor
    {0, 1, "0", {nullptr, nullptr}, "unzip -l"},  // archive viewer
    {2, 0, "0", {"VISUAL", "EDITOR"}, "editor"},  // editor
    {0, 0, "0", {"PAGER", nullptr}, "pager"},     // file viewer
    {0, 0, "0", {nullptr, nullptr}, ""},          // file finder: the built-in one
    {0, 0, "0", {nullptr, nullptr}, ""},          // print utility
};

// True when value can be a record's command: not empty nor only blanks,
// within 79 characters, without the file's separator or control characters.
bool usable(const char *value) {
  if (!value || strlen(value) >= sizeof usraction{}.cmd) return false;
  bool word = false;
  for (const char *p = value; *p; p++) {
    unsigned char c = (unsigned char)*p;
    if (c == ',' || c == 127 || (c < ' ' && c != '\t')) return false;
    if (c != ' ' && c != '\t') word = true;
  }
  return word;
}

// The command of utility r and the variable it came from (null: built in).
const char *utilitycommand(int r, const char **from) {
  *from = nullptr;
  for (const char *var : utilities[r].vars) {
    const char *value = var ? dosgetenv(var) : nullptr;
    if (usable(value)) {
      *from = var;
      return value;
    }
  }
  return utilities[r].fallback;
}

}  // namespace

usraction configdefault(int record) {
  usraction rec{};
  const char *from;
  if (record < USRUTILITIES) {
    const utilitydefault &u = utilities[record];
    rec.reload = u.reload;
    rec.pause = u.pause;
    snprintf(rec.ext, sizeof rec.ext, "%s", u.flag);
    snprintf(rec.cmd, sizeof rec.cmd, "%s", utilitycommand(record, &from));
    return rec;
  }
  int n = record - ACTIONFIRST;
  if (n >= (int)(sizeof textexts / sizeof *textexts)) return rec;
  // The viewer's command with the file's name; the plain viewer when the
  // user's command leaves no room for the name or holds a brace (taken for
  // the name's codes).
  const char *viewer = utilitycommand(VIEWER, &from);
  if (strlen(viewer) + 4 >= sizeof rec.cmd || strchr(viewer, '{'))
    viewer = utilities[VIEWER].fallback;
  snprintf(rec.ext, sizeof rec.ext, "%s", textexts[n]);
  snprintf(rec.cmd, sizeof rec.cmd, "%s {F}", viewer);
  return rec;
}

const char *configdefaultfrom(int record) {
  static char name[16];
  const char *from = nullptr;
  if (record == EDITOR || record == VIEWER) utilitycommand(record, &from);
  if (!from) return nullptr;
  snprintf(name, sizeof name, "$%s", from);
  return name;
}

void configdefaults() {
  for (int r = 0; r < USRRECORDS; r++) usrtable[r] = configdefault(r);
}
