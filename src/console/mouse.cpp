// Mouse services over the mouse driver's functions 0, 1, 2, 3, 4, 0Ah, 0Fh.
#include "mouse.h"

#include "pc/mouse.h"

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
  *col = pixeltocell(x);
  *row = pixeltocell(y);
}

void mousewaitrelease() {
  int buttons, x, y;
  do {
    msdstate(&buttons, &x, &y);
  } while (buttons != 0);
}

void mousesetpos(int col, int row) { msdsetpos(col * 8, row * 8); }

void mousesetspeed(int h, int v) { msdsetspeed(h, v); }

void mousesetpointer(int type, int screenmask, int cursormask) {
  msdsetpointer(type, screenmask, cursormask);
}
