// The file manager's entry. For now it shows the frame and title of the
// main screen and echoes each key code and mouse state it reads, so that the
// console services can be tried in a terminal; J opens a shell, X leaves.
#include "zolt.h"

#include "config/settings.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "console/window.h"
#include "pc/dosexec.h"

#include <cstdio>
#include <cstring>

static WindowHandle mainwindow;  // the full-screen window
static int mousepresent;         // 1: a mouse driver answered
static int pointerhidden = 1;    // 1 while the mouse pointer is hidden

// Builds one full-width row and writes it at column 0: left goes in column 0, right in the last
// column, and fill everywhere else. Mid is placed at midcol only when midcol > 0, so passing 0
// means the row has no middle character.
static void fillrow(int row, int left, int mid, int midcol, int fill, int right) {
  char line[SCREENCOLS + 1];
  memset(line, fill, SCREENCOLS);
  line[0] = (char)left;
  if (midcol > 0) line[midcol] = (char)mid;
  line[SCREENCOLS - 1] = (char)right;
  line[SCREENCOLS] = 0;
  winputs(mainwindow, row, 0, line, settings.normal);
}

// Rows 0-3 form a header box with labels, row 4 is a divider, rows 5-23 are split by a vertical
// line at column 34, and row 24 closes the frame.
static void drawdemoframe() {
  fillrow(0, 0xC9, 0, 0, 0xCD, 0xBB);
  for (int r = 1; r <= 3; r++) fillrow(r, 0xBA, 0, 0, ' ', 0xBA);
  winputs(mainwindow, 1, 2, "Total:", settings.normal);
  winputs(mainwindow, 1, 64, "Files:", settings.normal);
  winputs(mainwindow, 2, 3, "Free:", settings.normal);
  winputs(mainwindow, 2, 61, "Dir size:", settings.normal);
  winputs(mainwindow, 3, 3, "Used:", settings.normal);
  winputs(mainwindow, 3, 60, "File size:", settings.normal);
  char divider[SCREENCOLS + 1];
  // Columns 0-33 take one fill byte and 34+45 covers columns 34-78; the ends and the junction at
  // 0, 34 and 79 are then set on top.
  memset(divider, 0xC4, 34);
  memset(divider + 34, 0xCD, 45);
  divider[0] = (char)0xC7;
  divider[34] = (char)0xC9;
  divider[79] = (char)0xB9;
  divider[80] = 0;
  winputs(mainwindow, 4, 0, divider, settings.normal);
  for (int r = 5; r <= 23; r++) fillrow(r, 0xBA, 0xBA, 34, ' ', 0xBA);
  fillrow(24, 0xC8, 0xCA, 34, 0xCD, 0xBC);
  // Bit 3 is added to the normal attribute; echo and showlocks use the same value.
  int bright = settings.normal | 0x08;
  winputs(mainwindow, 9, 53, "Z O L T", bright);
  winputs(mainwindow, 11, 51, "version 1.1", bright);
  winputs(mainwindow, 18, 48, " Hit 'H' for help ", settings.reverse);
}

static void echo(const char *what) {
  char line[43];
  // The "%-42.42s" format pads or cuts every message to exactly 42 characters, so a short message
  // fully overwrites a longer earlier one. Columns 36-77 stay right of the divider and inside the
  // border.
  snprintf(line, sizeof line, "%-42.42s", what);
  winputs(mainwindow, 21, 36, line, settings.normal | 0x08);
}

// Shows the lock states on the bottom border.
static void showlocks(int shift) {
  // Columns 65-78 are refilled with border bytes first, so a lock that turned off leaves no old
  // label. [NUM] takes 65-69 and [SCROLL] takes 71-78.
  char border[15];
  memset(border, 0xCD, 14);
  border[14] = 0;
  winputs(mainwindow, 24, 65, border, settings.normal);
  if (shift & 0x20) winputs(mainwindow, 24, 65, "[NUM]", settings.normal | 0x08);
  if (shift & 0x10) winputs(mainwindow, 24, 71, "[SCROLL]", settings.normal | 0x08);
}

static void pollmouse(int *lastbuttons, int *lastcol, int *lastrow) {
  int buttons, col, row;
  mousestate(&buttons, &col, &row);
  // Only a change in buttons or position is echoed, so an idle mouse leaves the echo line alone.
  if (buttons == *lastbuttons && col == *lastcol && row == *lastrow) return;
  *lastbuttons = buttons;
  *lastcol = col;
  *lastrow = row;
  // Mouse activity shows the pointer; the main loop hides it again before reading a key.
  if (pointerhidden) {
    mouseshow();
    pointerhidden = 0;
  }
  char text[48];
  snprintf(text, sizeof text, "Mouse: buttons %d column %d row %d", buttons, col, row);
  echo(text);
}

// Hands the screen to a DOS shell and takes it back afterwards.
static void runshell() {
  static uint8_t saved[SCREENBYTES];
  // The screen is saved before it is cleared, so putrect can restore what the shell overwrote.
  getrect(saved, 0, 0, SCREENROWS, SCREENCOLS);
  clearscreen();
  setcursor(0, 0, 0);
  setcursorshape(0, 6, 7);
  int code = 0;
  dosexec("COMMAND.COM", "", &code);
  setcursorshape(0x20, 6, 7);
  putrect(saved, 0, 0, SCREENROWS, SCREENCOLS);
}

int zoltmain(int, char **) {
  settingsdefaults();
  // A result above 0 sets mousepresent, and every later mouse call is made only when it is set.
  if (mousereset() > 0) {
    mousepresent = 1;
    mousesetspeed(8, 16);
    mousesetpointer(0, 0xFFFF, 0x7700);
    mousesetpos(34, 24);
  }
  // The mode found here is set back when X ends the loop.
  int startmode = getvideomode();
  mainwindow = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, settings.normal, settings.normal);
  setcursorshape(0x20, 6, 7);
  drawdemoframe();
  echo("Press keys or click; J shell, X leaves.");
  // Shift starts at -1, so the first pass always draws the locks. Col and row match mousesetpos,
  // so nothing is echoed until the mouse moves or a button changes.
  int buttons = 0, col = 34, row = 24, shift = -1;
  for (;;) {
    if (shiftstate() != shift) {
      shift = shiftstate();
      showlocks(shift);
    }
    // With no key waiting, only the mouse is polled and the loop turns again.
    if (!keywaiting()) {
      if (mousepresent) pollmouse(&buttons, &col, &row);
      continue;
    }
    if (mousepresent && !pointerhidden) {
      mousehide();
      pointerhidden = 1;
    }
    int key = getkey();
    if (key == 'x' || key == 'X') break;
    // After the shell returns, the J key is still echoed below like any other key.
    if (key == 'j' || key == 'J') runshell();
    char text[32];
    snprintf(text, sizeof text, "Key: %d", key);
    echo(text);
  }
  setvideomode(startmode);
  setcursorshape(0, 6, 7);
  wn_close(mainwindow);
  return 0;
}
