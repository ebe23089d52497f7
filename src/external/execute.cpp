// Executing files: the user-defined action chosen by a file's extension
// (Enter), the preferred utilities (E, L, V and printing), and the
// external file finder.
#include "execute.h"

#include "shell.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/dos.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "tree/enterdir.h"
#include "core/frame.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosexec.h"
#include "dos/doshost.h"
#include "dos/dosfile.h"
#include "files/filelist.h"
#include "files/sort.h"
#include "files/filepane.h"
#include "files/readonly.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int ACTIONFIRST = 7;  // records 7 to 26 are the user-defined actions
constexpr int EXPANDMAX = 99;   // characters of an expanded command
constexpr int BATCHMAX = 120;   // characters of the names of one utility run
constexpr int BATCHNAMES = 48;  // names one utility run takes

const char *const utilname[USRUTILITIES] = {
    "ARC add program", "ARC extractor program", "ARC directory program", "editor",
    "file viewer",     "file finder",           "print utility"};
const char *const utilverb[USRUTILITIES] = {"add",  "extract", "view", "edit",
                                            "view", "find",    "print"};

// The first user action that fits the file: its extension, and its
// directory when it names one (compared without regard to case).
int findaction(const fileinfo *f) {
  char here[PATHMAX + 4];
  snprintf(here, sizeof here, "%c:%s", 'A' + curdrive, curpath);
  for (int r = ACTIONFIRST; r < USRRECORDS; r++) {
    const usraction &a = usrtable[r];
    if (!a.cmd[0] || strcasecmp(a.ext, f->ext) != 0) continue;
    if (a.dir[0] && strcasecmp(a.dir, here) != 0) continue;
    return r;
  }
  return -1;
}

// After a child that ran for a file: the directory, the figures and the
// list as the reload mode asks.
void reloadafter(int reload, const char *name) {
  if (reenterdir()) reload = 0;  // the directory is gone: the manager moved up
  if (reload == 1 || reload == 2) showdisk(1);
  if (reload == 1) loadfiles();
  if (reload == 2) refreshfile(name, -1, 1);
  if (mousepresent) mousereinit();
}

// One run of a utility with the names, waited for.
void runwith(const char *cmd, const std::vector<std::string> &names) {
  std::vector<std::string> words = doswords(cmd);
  if (words.empty()) return;
  words.insert(words.end(), names.begin(), names.end());
  startdirect(words);
}

// The files a utility gets in tag mode: tagged, no directory or label;
// for the editor a read-only one only after the question.
std::vector<int> utilityfiles(int record) {
  std::vector<int> list;
  for (int i = 0; i < filelist.count; i++) {
    const fileinfo *f = filelist.entry[i];
    if (!f->tagged || (f->attr & (0x10 | 0x08))) continue;
    if (record == 3 && (f->attr & 0x01) && !askreadonly(i, "edit")) continue;
    list.push_back(i);
  }
  return list;
}

// Runs the utility on the listed files: together in batches of names that
// keep the command and the names within 120 characters, or one run a file.
void runbatches(const usraction &u, const std::vector<int> &files) {
  if (strcmp(u.ext, "1") != 0) {
    for (int i : files) runwith(u.cmd, {filelist.entry[i]->name});
    return;
  }
  int cmdlen = (int)strlen(u.cmd), count = cmdlen;
  std::vector<std::string> batch;
  for (int i : files) {
    const char *name = filelist.entry[i]->name;
    int len = (int)strlen(name);
    if (!batch.empty() && (count + len > BATCHMAX || (int)batch.size() == BATCHNAMES)) {
      runwith(u.cmd, batch);
      batch.clear();
      count = cmdlen;
    }
    batch.push_back(name);
    count += len;
  }
  if (!batch.empty()) runwith(u.cmd, batch);
}

// After a utility: the list (mode 1) or the entries of the files it got
// (mode 2) read anew.
void reloadfiles(int reload, const std::vector<int> &files) {
  if (reload == 1) {
    loadfiles();
  } else if (reload == 2) {
    for (int i : files) refreshfile(filelist.entry[i]->name, i, 0);
    sortfiles(0);
    char total[16];
    fmtfigure(total, 8, filelist.totalbytes);
    winputs(mainwindow, 2, 70, total, settings.normal);
    filepane.marker = 0xFF;
    panemoveto(&filepane, filepane.cursor);
    showdisk(1);
  }
}

}  // namespace

void startdirect(const std::vector<std::string> &words) {
  std::vector<std::string> args(words.begin() + 1, words.end());
  int code;
  dosexecargs(words[0].c_str(), args, &code);
}

int expandcmd(const fileinfo *f, int record, char *out) {
  const char *cmd = usrtable[record].cmd;
  std::string result;
  const char *open = strchr(cmd, '{');
  if (!open) {
    result = cmd;
  } else {
    result.assign(cmd, open - cmd);
    const char *p = open + 1;
    for (; *p && *p != '}'; p++) {
      switch (toupper((unsigned char)*p)) {
      case 'D': result += std::string(1, (char)('A' + curdrive)) + ":"; break;
      case 'E': result += f->ext; break;
      case 'F': result += f->name; break;
      case 'N': {
        const char *dot = strrchr(f->name, '.');
        result.append(f->name, dot ? std::min<size_t>(dot - f->name, 8) : strlen(f->name));
        break;
      }
      case 'P':
        result += curpath;
        if (result.back() != '\\') result += '\\';
        break;
      default: result += *p;
      }
    }
    if (*p == '}') result += p + 1;
  }
  if ((int)result.size() > EXPANDMAX) return 1;
  snprintf(out, EXPANDMAX + 1, "%s", result.c_str());
  return 0;
}

// A link to a directory out of the drive is not entered: says where it
// leads. True when name is one.
static bool linkoutdir(const char *name) {
  char target[DOSPATHMAX], line[80];
  bool todir = false;
  if (doslinkout(name, target, sizeof target, &todir) != 0 || !todir) return false;
  snprintf(line, sizeof line, "%s leads out of the drive, to", name);
  size_t len = strlen(target);
  msgbox(2, line, len > 60 ? target + len - 60 : target);
  return true;
}

int execentry(int index) {
  if (index < 0 || index >= filelist.count) return 1;
  if (filelist.entry[index]->name[0] != '.' && entrygone(index)) return 1;
  const fileinfo *f = filelist.entry[index];
  if (f->attr & 0x10) return enterentry(index);
  if (linkoutdir(f->name)) return 1;
  int record = findaction(f);
  if (record < 0) return 1;
  char line[EXPANDMAX + 1], name[13];
  snprintf(name, sizeof name, "%s", f->name);
  if (expandcmd(f, record, line) != 0) {
    msgbox(2, "Sorry, that command is too long",
           "(it holds more than 99 characters with the name)");
    return 1;
  }
  const usraction &a = usrtable[record];
  if (a.reload == 1) freefiles();
  leavescreen();
  runcommand(line);
  if (a.pause)
    hitanykey();
  else
    flushkeys();
  if (a.reload == 1) blanksavedfiles();
  backtoscreen();
  reloadafter(a.reload, name);
  return 0;
}

void runutility(int record) {
  if (filelist.count == 0) return;
  const usraction &u = usrtable[record];
  char line1[80];
  if (!u.cmd[0]) {
    snprintf(line1, sizeof line1, "I don't know what %s you use!", utilname[record]);
    msgbox(2, line1, "Use the install utility to tell me.");
    return;
  }
  int current = filepane.top + filepane.cursor;
  const fileinfo *f = filelist.entry[current];
  if (!tagmode && (f->attr & (0x10 | 0x08))) {
    snprintf(line1, sizeof line1, "You can't %s %s", utilverb[record], f->name);
    msgbox(2, line1, f->attr & 0x10 ? "It's a directory!" : "It's the volume label!");
    return;
  }
  if (record == 3 && !tagmode && (f->attr & 0x01) && !askreadonly(current, "edit")) return;
  std::vector<int> files = tagmode ? utilityfiles(record) : std::vector<int>{current};
  leavescreen();
  if (tagmode)
    runbatches(u, files);
  else
    runwith(u.cmd, {filelist.entry[current]->name});
  if (u.reload == 1) blanksavedfiles();
  backtoscreen();
  if (!reenterdir()) reloadfiles(u.reload, files);  // else the manager moved up
  flushkeys();
  if (mousepresent) mousereinit();
}

void runfinder(const char *name) {
  std::vector<std::string> words = doswords(usrtable[5].cmd);
  leavescreen();
  if (!words.empty()) {
    words.push_back(name);  // one argument, wildcards and all: no shell expands them
    startdirect(words);
  }
  hitanykey();
  backtoscreen();
}
