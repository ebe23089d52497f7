// Mouse services over the mouse driver's functions 0, 1, 2, 3, 4, 0Ah, 0Fh.
#include "mouse.h"

#include "keys.h"
#include "pc/mouse.h"
#include "pc/screen.h"

#include <algorithm>

int mousebuttons;  // last buttons read: bit 0 left, bit 1 right
int mousecol;      // last pointer column read, 0 to 79
int mouserow;      // last pointer row read, 0 to 24

int mousereset() { return msdreset(); }

void mouseshow() { msdshow(); }

void mousehide() { msdhide(); }

// Pixels to text cells, rounding up from a remainder of 4.
static int pixeltocell(int p) { return p / 8 + (p % 8 >= 4); }

void mousestate(int *buttons, int *col, int *row) {
  int x, y;
  msdstate(buttons, &x, &y);
  *col = std::min(pixeltocell(x), SCREENCOLS - 1);  // a pixel near the edge rounds beyond it
  *row = std::min(pixeltocell(y), SCREENROWS - 1);
}

// A key ends the wait too: terminals and multiplexers lose some releases,
// and a lost one must not leave the program deaf.
void mousewaitrelease() {
  int buttons, x, y;
  do {
    msdstate(&buttons, &x, &y);
  } while (buttons != 0 && !keywaiting());
}

void mousesetpos(int col, int row) { msdsetpos(col * 8, row * 8); }

void mousesetspeed(int h, int v) { msdsetspeed(h, v); }

void mousesetpointer(int type, int screenmask, int cursormask) {
  msdsetpointer(type, screenmask, cursormask);
}
