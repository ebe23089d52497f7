// The preferred utilities of the configuration program.
#include "utilities.h"

#include "ask.h"
#include "zinstall.h"

#include "config/config.h"
#include "config/defaults.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int ENTER = 13;

// Each entry describes one utility screen, and screens is indexed by command record number, so
// entry order is record order.
struct utilityinfo {
  const char *opening[2];  // explanation lines (the second may be null)
  const char *question;    // the yes/no prompt, before its default
  const char *command[5];  // the command screen's lines (null after the last)
  // When this is set, the command screen is followed by the multiple-files question, and this text
  // ends its explanation.
  const char *multiple;    // the multiple-files screen's ending, or null
  // Written into the record only on a first configuration (no old file); an old file keeps the
  // record's own values.
  uint8_t reload, pause;   // first-time values
  // Copied into the record's ext field on a first configuration. For utility records, ext[0] holds
  // the multiple-files choice '0' or '1', which multiplescreen shows and changes.
  const char *flag;
};

// Where an opening has a single line, the second is null and skipped. For the editor entry, the
// question continues the opening's sentence.
const utilityinfo screens[USRUTILITIES] = {
    {{"ZOLT is able to archive files if you tell it what utility to use.", nullptr},
     "Do you want to use an Archive utility within ZOLT",
     {"Enter the archive command below as you would at the command line.",
      "Give the program's full path.  The archive name and the names of the",
      "files will be added to the end of the command.  For example, if you would",
      "normally type 'C:\\UTILITY\\PKPAK A ARCNAME FILE1 FILE2' just ",
      "enter 'C:\\UTILITY\\PKPAK.EXE A'\n"},
     "to be archived\n\n",
     2,
     0,
     "1"},
    {{"ZOLT is able to deArchive files if you tell it what utility to use.\n", nullptr},
     "Do you want to use a deArchive utility within ZOLT",
     {"Enter the deArchive command below as you would at the command line.",
      "Give the program's full path.  The archive name will be added to the",
      "end of the command.  For example, if you would normally type",
      "'C:\\UTILITY\\PKUNPAK ARCNAME' just enter 'C:\\UTILITY\\PKUNPAK.EXE'\n", nullptr},
     nullptr,
     1,
     0,
     "0"},
    {{"ZOLT is able to list the files contained within an archive if you",
      "tell it what utility to use."},
     "Do you want to use an archive viewer within ZOLT",
     {"Enter the archive View command below as you would at the command line.",
      "Give the program's full path.  The archive name will be added to the",
      "end of the command.  For example, if you would normally type",
      "'C:\\UTILITY\\ARCV ARCNAME' just enter 'C:\\UTILITY\\ARCV.COM'\n", nullptr},
     nullptr,
     0,
     1,
     "0"},
    {{"You are able to edit files from within ZOLT if you specify what editor", nullptr},
     "to use.  Do you want to use an editor within ZOLT",
     {"Enter the Editor command below as you would at the command line.  Use",
      "the program's full path.  The file name will be added to the end of",
      "the command.  For example, if you would normally type",
      "'C:\\UTILITY\\ED FILENAME' just enter 'C:\\UTILITY\\ED.COM'\n", nullptr},
     "to be edited.\n\n",
     2,
     0,
     "0"},
    {{"You can view the contents of files from within ZOLT if you specify", "what utility to use."},
     "Do you want to use a file viewer within ZOLT",
     {"Enter the File View command below as you would at the command line.",
      "Give the program's full path.  The file name will be added to the",
      "end of the command.  For example, if you would normally type",
      "'C:\\UTILITY\\LIST FILENAME' just enter 'C:\\UTILITY\\LIST.COM'\n", nullptr},
     nullptr,
     0,
     0,
     "0"},
    {{"ZOLT has an internal file finding routine.  You may, however, use the",
      "file finder of your choice by specifying it below.  Do you wish to"},
     "to use an EXTERNAL file finding utility with ZOLT",
     {"Enter the File Finder command below as you would at the command line.",
      "Give the program's full path.  The file name will be added to the",
      "end of the command.  For example, if you would normally type",
      "'C:\\UTILITY\\WHEREIS FILENAME' just enter 'C:\\UTILITY\\WHEREIS.COM'\n", nullptr},
     nullptr,
     0,
     0,
     "0"},
    {{"You can print files from within ZOLT if you specify what", "utility to use.\n"},
     "Do you want to print files from within ZOLT",
     {"Enter the Print command below as you would at the command line.",
      "Give the program's full path.  The file name will be added to the",
      "end of the command.  For example, if you would normally type",
      "'C:\\DOS\\PRINT FILENAME' just enter 'C:\\DOS\\PRINT.COM'\n", nullptr},
     nullptr,
     0,
     0,
     "0"},
};

// Whether the utility takes several files a run: Enter keeps the flag.
void multiplescreen(const char *ending, usraction *rec) {
  say("Can this utility handle more than one file at a time?  ZOLT will ");
  say("place as many files as possible on a single command line if this ");
  say("is the case, otherwise it will invoke the utility once for each file");
  say(ending);
  say("\t\t0. Multiple files not allowed");
  say("\t\t1. Multiple files allowed\n\n");
  // The record's current flag is shown as the default, or '0' when ext is empty.
  char shown = rec->ext[0] ? rec->ext[0] : '0';
  sayf("Your choice [%c]? ", shown);
  int key;
  for (;;) {
    key = installkey();
    // Only Enter, '0' or '1' ends the wait; other keys sound the bell.
    if (key == ENTER || key == '0' || key == '1') break;
    sayf("\a");
  }
  // Enter leaves ext as it was, while a digit replaces it with that single character.
  if (key != ENTER) snprintf(rec->ext, sizeof rec->ext, "%c", key);
}

// Offers the command Enter keeps: the record's own, or where it has none
// this host's default (which Enter then takes), with the variable it came
// from when it is the host's.
void offercommand(int r, usraction *rec) {
  // The command counts as the host's when there is no old file, or when the record has no command
  // and is filled from the default below. Only then is its source named.
  bool hosts = !oldfile || !rec->cmd[0];  // the command offered is the host's default
  // The default is copied into the record itself, so an empty answer to the command question keeps
  // it.
  if (!rec->cmd[0]) memcpy(rec->cmd, configdefault(r).cmd, sizeof rec->cmd);
  // With no command and no default either, nothing is offered and an empty answer leaves the
  // command empty.
  if (!rec->cmd[0]) return;
  // When no source variable is given, the command is shown without a label.
  const char *from = hosts ? configdefaultfrom(r) : nullptr;
  say("Just hit <RETURN> to use:");
  if (from)
    sayf("\t\"%s\"   (your %s)\n", rec->cmd, from);
  else
    sayf("\t\"%s\"\n", rec->cmd);
}

void utilityscreen(int r) {
  const utilityinfo &s = screens[r];
  usraction &rec = usrtable[r];
  newscreen();
  for (const char *line : s.opening)
    if (line) say(line);
  // The default is N only when an old file was read and this record has no command. The same test
  // gives askyesno its default.
  sayf("%s [%c]? ", s.question, oldfile && !rec.cmd[0] ? 'N' : 'Y');
  if (askyesno(oldfile && !rec.cmd[0] ? 'N' : 'Y') == 'N') {
    // Declining replaces the record with fixed values and returns before the command and
    // multiple-files screens.
    rec = usraction{0, 0, "0", "", ""};
    return;
  }
  newscreen();
  for (const char *line : s.command)
    if (line) say(line);
  offercommand(r, &rec);
  char command[sizeof rec.cmd];
  // An empty answer keeps rec.cmd as offered. A typed one replaces it, terminator included.
  if (asktext("\nCommand? ", command, sizeof rec.cmd - 1)) memcpy(rec.cmd, command, sizeof command);
  newscreen();
  // The table's values are written before multiplescreen, so on a first configuration its default
  // is the table's flag.
  if (!oldfile) {
    rec.reload = s.reload;
    rec.pause = s.pause;
    snprintf(rec.ext, sizeof rec.ext, "%s", s.flag);
  }
  if (s.multiple) multiplescreen(s.multiple, &rec);
}

}  // namespace

void utilityscreens() {
  // The screens come in record order, 0 up to USRUTILITIES - 1, each reading and updating its own
  // record.
  for (int r = 0; r < USRUTILITIES; r++) utilityscreen(r);
}
