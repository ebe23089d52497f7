// The configuration program's entry, main menu and closing question.
#include "zinstall.h"

#include "actions.h"
#include "ask.h"
#include "display.h"
#include "utilities.h"

#include "config/config.h"
#include "config/defaults.h"
#include "config/settings.h"
#include "console/dos.h"
#include "console/mouse.h"
#include "console/video.h"
#include "dos/dosfile.h"

#include <cctype>

int oldfile;

namespace {

constexpr int ENTER = 13, ESC = 27;

// The defaults, the mouse, and the old file of the current directory;
// without one, the records start from the host's programs.
void startup() {
  configreset();
  oldfile = 0;
  bool mouse = mousereset() != 0;
  settingsinstalldefaults(mouse);
  if (mouse) {
    mousesetspeed(8, 16);
    mousesetpointer(0, 0xFFFF, 0x7700);
    mousesetpos(34, 24);
  }
  int handle;
  if (dosopen("zolt.cnf", 0, &handle) != 0) {
    configdefaults();  // a first configuration starts from this host's programs
    return;
  }
  oldfile = 1;
  newscreen();
  conputs("Reading old configuration file...");
  readconfig(handle, 1);
  dosclose(handle);
}

void at(int row, int col, const char *text) {
  setcursor(row, col, 0);
  conputs(text);
}

void drawmenu() {
  clearscreen();
  char line[42];
  for (int i = 0; i < 41; i++) line[i] = (char)0xCD;
  line[41] = 0;
  at(4, 19, line);
  at(5, 22, "Z O L T   C O N F I G U R A T I O N");
  at(6, 19, line);
  at(8, 25, "1. -> Colors, Mouse speed, etc.");
  at(9, 25, "2. -> Preferred utilities");
  at(10, 25, "3. -> User defined actions");
  at(12, 25, "Q. -> Quit");
  at(16, 19, "What parameters would you like to change? ");
}

void mainmenu() {
  for (;;) {
    drawmenu();
    int key = installkey();
    if (key == ESC || key == 'Q' || key == 'q') return;
    if (key == '1')
      displayscreens();
    else if (key == '2')
      utilityscreens();
    else if (key == '3')
      actionseditor(0);
    else
      beep();
  }
}

// "Write the configuration file [Y]?": true for Y (or Enter).
bool writeasked() {
  clearscreen();
  at(10, 22, "Write the configuration file [Y]? ");
  for (;;) {
    int key = installkey();
    if (key == ENTER) return true;
    key = key < 128 ? toupper(key) : key;
    if (key == 'Y' || key == 'N') return key == 'Y';
    beep();
  }
}

}  // namespace

int zinstallmain() {
  configreset();
  if ((dosversion() & 0xFF) < 2) {
    conputs("\nSorry, ZOLT requires DOS version 2.0 or higher.\n\n");
    return 1;
  }
  startup();
  if (oldfile) {
    mainmenu();
  } else {
    displayscreens();
    utilityscreens();
    actionseditor(1);
  }
  if (writeasked()) writeconfig();
  newscreen();
  conputs("ZINSTALL complete.\n");
  return 0;
}
