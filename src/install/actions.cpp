// The user-defined actions editor of the configuration program.
#include "actions.h"

#include "ask.h"

#include "config/config.h"
#include "console/dos.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Action A sits right after the seven utility records 0 to 6, so letter L is record ACTIONFIRST +
// L - 'A', and ACTIONS counts every record from there to the end of the table.
constexpr int ACTIONFIRST = 7;  // record of action A
constexpr int ACTIONS = USRRECORDS - ACTIONFIRST;
constexpr int ENTER = 13, ESC = 27;

// Takes an upper-case letter and does no range check. For example, 'C' gives usrtable[9]; callers
// pass only what askletter returned.
usraction &action(int letter) { return usrtable[ACTIONFIRST + letter - 'A']; }

// A letter A to T for the prompt, echoed; 0 for Enter or Esc.
int askletter(const char *prompt) {
  // Seventy-two blanks and a carriage return wipe the current line first. The editor's menu line
  // ends in '\r', so the prompt takes its place instead of trailing after it.
  sayf("%72s\r%s", "", prompt);
  for (;;) {
    int key = installkey();
    if (key == ENTER || key == ESC) return 0;
    // Lower case is folded before the range test, so 'c' is accepted and echoed as 'C'.
    if (key >= 'a' && key <= 't') key -= 'a' - 'A';
    if (key >= 'A' && key <= 'T') {
      sayf("%c", key);
      return key;
    }
    // Any other key sounds the bell and waits for another, so only a letter, Enter or Esc leaves
    // the loop.
    sayf("\a");
  }
}

// The directory as the manager compares it: backslashes, and no trailing
// backslash but the root's ("C:\").
void normaldir(char *dir) {
  pathslashes(dir);
  // Trailing backslashes are stripped one at a time, except the one in a three-character drive
  // root. "C:\DOCS\\" becomes "C:\DOCS" and "C:\" stays, but a lone "\" becomes "".
  size_t n = strlen(dir);
  while (n > 0 && dir[n - 1] == '\\' && !(n == 3 && dir[1] == ':')) dir[--n] = 0;
}

}  // namespace

void listactions() {
  newscreen();
  say("    Ext   Directory              Command");
  say("   ----- ---------------------  ---------------------------------------------");
  for (int i = 0; i < ACTIONS; i++) {
    const usraction &a = usrtable[ACTIONFIRST + i];
    // A record counts as set by its command alone. A row without a command shows blank even if its
    // extension or directory holds text.
    bool set = a.cmd[0] != 0;
    // The precisions cut each field to its column width: 3, 20 and 45 characters.
    sayf("%c.  %-3.3s   %-20.20s   %-45.45s\n", 'A' + i, set ? a.ext : "", set ? a.dir : "",
         set ? a.cmd : "");
  }
  say("-----------------------------------------------------------------------------");
}

void deleteaction() {
  int letter = askletter("Letter of user action to delete? ");
  if (!letter) return;
  // Each later record is copied one place up, overwriting the deleted one. The last record is then
  // cleared, so the table keeps its size and letters after the deleted one shift down by one.
  for (int r = ACTIONFIRST + letter - 'A'; r < USRRECORDS - 1; r++) usrtable[r] = usrtable[r + 1];
  usrtable[USRRECORDS - 1] = usraction{};
}

void reviseaction() {
  int letter = askletter("Letter of user action to revise? ");
  if (!letter) return;
  const usraction &old = action(letter);
  // The new record starts empty and is stored only at the end. Leaving the extension or command
  // question empty returns with the old record untouched.
  usraction rec{};
  char text[sizeof rec.cmd];

  newscreen();
  if (old.ext[0]) sayf("The old Target extension was %.3s\n", old.ext);
  // The text buffer allows a full command-length answer. An extension longer than three characters
  // is accepted here and cut to three below, so "DOCX" becomes "DOC".
  if (!asktext("Target file extension, without the dot? ", text, sizeof text - 1)) return;
  snprintf(rec.ext, sizeof rec.ext, "%.3s", text);

  newscreen();
  if (old.dir[0]) sayf("The old Target directory was %s\n", old.dir);
  // An empty answer leaves rec.dir empty rather than keeping the old directory.
  if (asktext("Target directory (<RETURN> for none)? ", text, sizeof text - 1)) {
    normaldir(text);
    snprintf(rec.dir, sizeof rec.dir, "%s", text);
  }

  newscreen();
  say("You must now enter the command you wish ZOLT to invoke.  You may use");
  say("a pair of curly braces holding any combination of the five codes");
  say("below: each code is replaced by that part of the file's name, and");
  say("anything else inside the braces is put in as it stands.");
  say("The valid codes are:\n\n");
  say("\t\tD - Drive letter plus a colon");
  say("\t\tE - File extension (without the dot)");
  say("\t\tF - Full file name (name.ext)");
  say("\t\tN - File name only (no extension)");
  say("\t\tP - Full path, without drive, ending with '\\'\n\n");
  say("For example, if the name of the file was TEST.DOC and you wanted to");
  say("run C:\\UTILITY\\LIST.COM the command could be 'C:\\UTILITY\\LIST.COM {F}'.");
  say("This would produce 'C:\\UTILITY\\LIST.COM TEST.DOC' \n\n");
  if (old.cmd[0]) sayf("Old command: %s\n", old.cmd);
  if (!asktext("Command? ", text, sizeof text - 1)) return;
  snprintf(rec.cmd, sizeof rec.cmd, "%s", text);

  newscreen();
  // The default is Y only when the old pause value is exactly 1.
  char def = old.pause == 1 ? 'Y' : 'N';
  sayf("Should ZOLT pause after executing this command [%c]? ", def);
  rec.pause = askyesno(def) == 'Y';

  newscreen();
  say("How much of a reload should ZOLT perform after invoking this command?\n\n");
  say("\t\t0. No reload");
  say("\t\t1. Reload entire directory");
  say("\t\t2. Reread information pertaining to target file\n\n");
  // An action without a command defaults to reload mode 1; otherwise its old mode is the default.
  int reload = old.cmd[0] ? old.reload : 1;
  sayf("Your choice [%d]? ", reload);
  // askchoice returns the digit character, so subtracting '0' stores 0, 1 or 2.
  rec.reload = (uint8_t)(askchoice("012", '0' + reload) - '0');

  // This is the only write to the table, which is why the early returns above keep the old action.
  action(letter) = rec;
}

void actionseditor(int intro) {
  if (intro) {
    newscreen();
    say("ZOLT allows you to define actions to be taken whenever you hit");
    say("<RETURN> while pointing to a file.  This action depends upon the");
    say("file's extension and, optionally, its directory.  Additional info");
    say("on user defined routines can be found in Appendices A & B in the");
    say("documentation.\n");
    sayf("Do you want to define or revise the action procedures [Y]? ");
    // Answering N skips the whole editor, table included.
    if (askyesno('Y') == 'N') return;
  }
  for (;;) {
    listactions();
    // The trailing '\r' leaves the cursor at the start of this line, where askletter's blanking
    // overwrites it.
    sayf("         <D>elete entry       <R>evise/Add entry       <Q>uit\r");
    for (;;) {
      int key = installkey();
      if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
      if (key == 'Q' || key == ESC) return;
      if (key == 'D') {
        deleteaction();
        // Leaving the inner loop redraws the table, so each delete or revise is shown at once.
        // Keys other than D, R, Q and Esc only sound the bell.
        break;
      }
      if (key == 'R') {
        reviseaction();
        break;
      }
      sayf("\a");
    }
  }
}
