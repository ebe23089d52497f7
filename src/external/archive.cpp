// The archive functions: the menu of key A, adding files to an archive,
// extracting and viewing archives.
#include "archive.h"

#include "execute.h"
#include "shell.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/dos.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "console/window.h"
#include "tree/enterdir.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosexec.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/filepane.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ARCPLACES = 49;  // words of one run: the base line's, then the names
constexpr int ARCBATCH = 120;  // characters of the base line and the names of one run
constexpr int ARCNAMEMAX = 79;

char arcrecall[INBOXMAX + 1];  // the last archive name, offered by F3 and Up

// The entries an archive function works on: the tagged files (neither
// directory nor label) in tag mode, else the current entry.
std::vector<int> arcfiles() {
  std::vector<int> files;
  if (!tagmode) {
    files.push_back(filepane.top + filepane.cursor);
    return files;
  }
  for (int i = 0; i < filelist.count; i++) {
    const fileinfo *f = filelist.entry[i];
    if (f->tagged && !(f->attr & (0x10 | 0x08))) files.push_back(i);
  }
  return files;
}

// "command name" through the command interpreter for each file.
void runeach(const char *cmd, const std::vector<int> &files) {
  for (int i : files) {
    std::string line = std::string(cmd) + " " + filelist.entry[i]->name;
    runcommand(line.c_str());
  }
}

// Tag mode with an archiver that takes several files: the words of the
// base line, then names while the places and the length allow; a full run
// is started and the next one begins again from the base line's words.
void addbatches(const char *base, const std::vector<int> &files) {
  std::vector<std::string> words = doswords(base);
  if (words.empty()) return;
  const size_t fixed = words.size();
  const int baselen = (int)strlen(base);
  int count = baselen;
  for (int i : files) {
    const char *name = filelist.entry[i]->name;
    int len = (int)strlen(name);
    bool full = (int)words.size() >= ARCPLACES || count + len > ARCBATCH;
    if (full && words.size() > fixed) {  // never a run without a file
      startdirect(words);
      words.resize(fixed);
      count = baselen;
    }
    count += len;
    words.push_back(name);
  }
  if (words.size() > fixed) startdirect(words);
}

// After Add with reload mode 2: the entries of the archive read again,
// every name matching it (NAME.* for a name without an extension), when it
// lies in the current directory.
void refresharchive(const char *archive) {
  char dir[DOSPATHMAX], dirtrue[DOSPATHMAX], here[DOSPATHMAX], heretrue[DOSPATHMAX];
  snprintf(dir, sizeof dir, "%s", archive);
  char *slash = strrchr(dir, '\\');
  if (slash == nullptr) return;
  slash[slash == dir + 2 ? 1 : 0] = 0;  // the root keeps its backslash
  snprintf(here, sizeof here, "%c:%s", 'A' + curdrive, curpath);
  if (dostruename(dir, dirtrue) != 0 || dostruename(here, heretrue) != 0) return;
  if (strcmp(dirtrue, heretrue) != 0) return;  // the list does not hold it
  std::string pattern = archive;
  if (strchr(strrchr(archive, '\\'), '.') == nullptr) pattern += ".*";
  findrecord rec;
  for (int rc = findfirst(pattern.c_str(), 0xFF, &rec); rc == 0; rc = findnext(&rec))
    refreshfile(rec.name, -1, 1);
}

void drawarcmenu(WindowHandle w) {
  static const char *const rows[5] = {
      "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA                                \xBA",
      "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9",
      "\xBA   Add   \xBA  Extract  \xBA   View   \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCA"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9",
  };
  for (int r = 0; r < 5; r++) winputs(w, r, 0, rows[r], settings.normal);
  if (filepaneactive) winputs(w, 4, 0, "\xCA", settings.normal);
  winputs(w, 1, 1,
          tagmode ? "    Tagged archive function?    " : "       Archive function?        ",
          settings.reverse);
}

// The message for a utility the configuration does not name; true when
// record has a command.
bool configured(int record, const char *what) {
  if (usrtable[record].cmd[0]) return true;
  char line[64];
  snprintf(line, sizeof line, "I don't know what %s you use!", what);
  msgbox(2, line, "Use the install utility to tell me.");
  return false;
}

}  // namespace

void arcmenu() {
  if (!tagmode) {
    const fileinfo *f = filelist.entry[filepane.top + filepane.cursor];
    if (f->attr & (0x10 | 0x08)) return;
  }
  showpath(0, 46);
  WindowHandle w = wn_open(WNPAGEBORDERLESS, 0, 46, 34, 5, settings.normal, settings.normal);
  drawarcmenu(w);
  int key = getkey();
  wn_close(w);
  showpath(0, 79);
  switch (toupper(key)) {
  case 'A': arcadd(); break;
  case 'E': arcextract(); break;
  case 'V': arcview(); break;
  }
}

void arcadd() {
  if (!configured(0, "archiver")) return;
  char name[INBOXMAX + 1] = "";
  if (inbox("Enter the name of the archive below", name, ARCNAMEMAX, arcrecall)) return;
  pathslashes(name);
  for (char *p = name; *p; p++) *p = (char)toupper((unsigned char)*p);
  // The archive by its full DOS path: a name DOS cannot give a file never
  // reaches the command line, where it could be read as anything else.
  char archive[DOSPATHMAX];
  if (dostruename(name, archive) != 0) {
    msgbox(2, "That is no name DOS can give an archive:", msgboxfit(name));
    return;
  }
  const usraction &u = usrtable[0];
  leavescreen();
  std::string base = std::string(u.cmd) + " " + archive;
  std::vector<int> files = arcfiles();
  if (tagmode && strcmp(u.ext, "1") == 0)
    addbatches(base.c_str(), files);
  else
    runeach(base.c_str(), files);
  if (u.reload == 1) blanksavedfiles();
  backtoscreen();
  showdisk(1);
  if (u.reload == 1 && !reenterdir()) loadfiles();
  if (u.reload == 2) refresharchive(archive);
}

void arcextract() {
  if (!configured(1, "ARC extractor program")) return;
  leavescreen();
  runeach(usrtable[1].cmd, arcfiles());
  blanksavedfiles();
  backtoscreen();
  showdisk(1);
  if (!reenterdir()) loadfiles();
}

void arcview() {
  if (!configured(2, "ARC directory program")) return;
  leavescreen();
  runeach(usrtable[2].cmd, arcfiles());
  hitanykey();
  backtoscreen();
}

void archivereset() { arcrecall[0] = 0; }
