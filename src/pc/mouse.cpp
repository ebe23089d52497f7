// The mouse driver (interrupt 33h) of the virtual PC. The front end reports
// the buttons and the text cell under the pointer; the driver keeps them in
// its 640 x 200 pixel space, 8 pixels per text cell.
#include "mouse.h"

#include "frontend.h"
#include "machine.h"
#include "screen.h"

#include <algorithm>

mousedriver msd;                  // the driver's state
static unsigned long stateasked;  // input generation when function 3 last asked

void msdinput(int buttons, int col, int row) {
  if (!msd.installed) return;
  col = std::clamp(col, 0, SCREENCOLS - 1);
  row = std::clamp(row, 0, SCREENROWS - 1);
  if (buttons == msd.buttons && col == msd.x / 8 && row == msd.y / 8) return;
  msd.buttons = buttons;
  msd.x = col * 8;
  msd.y = row * 8;
  pcinputgen++;
}

bool msdpointer(int *row, int *col) {
  if (!msd.installed || msd.showcount < 0) return false;
  *row = msd.y / 8;
  *col = msd.x / 8;
  return true;
}

int msdreset() {
  if (!msd.installed) return 0;
  int buttons = msd.buttons;
  msd.showcount = -1;
  msd.pointertype = 0;
  msd.screenmask = 0xFFFF;
  msd.cursormask = 0x7700;
  msd.hspeed = 8;
  msd.vspeed = 16;
  msd.x = 320;
  msd.y = 96;
  msd.buttons = buttons;  // the buttons stay as the hand holds them
  screengen++;
  return 2;
}

void msdshow() {
  if (msd.showcount < 0) msd.showcount++;
  screengen++;
}

void msdhide() {
  msd.showcount--;
  screengen++;
}

void msdstate(int *buttons, int *x, int *y) {
  fepump();
  pcidle(&stateasked);
  *buttons = msd.buttons;
  *x = msd.x;
  *y = msd.y;
}

void msdsetpos(int x, int y) {
  msd.x = std::clamp(x, 0, SCREENCOLS * 8 - 1);
  msd.y = std::clamp(y, 0, SCREENROWS * 8 - 1);
  screengen++;
}

void msdsetpointer(int type, int screenmask, int cursormask) {
  msd.pointertype = type;
  msd.screenmask = screenmask;
  msd.cursormask = cursormask;
  screengen++;
}

void msdsetspeed(int h, int v) {
  msd.hspeed = h;
  msd.vspeed = v;
}

void msdpoweron(bool installed) {
  msd = mousedriver{};
  msd.installed = installed;
  msd.showcount = -1;
  msd.screenmask = 0xFFFF;
  msd.cursormask = 0x7700;
  msd.hspeed = 8;
  msd.vspeed = 16;
  stateasked = ~0UL;  // the first question never sleeps
}
