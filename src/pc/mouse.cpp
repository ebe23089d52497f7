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

namespace {

constexpr int OWNHSPEED = 8, OWNVSPEED = 16;  // the speeds at which the pointer is the terminal's

// Pixels moved for cells of terminal motion at speed, with rest holding the
// mickeys short of a whole pixel.
int scaled(int cells, int mickeyspercell, int speed, int *rest) {
  int total = *rest + cells * mickeyspercell * 8;
  *rest = total % speed;
  return total / speed;
}

}  // namespace

void msdinput(int buttons, int col, int row) {
  if (!msd.installed) return;
  col = std::clamp(col, 0, SCREENCOLS - 1);
  row = std::clamp(row, 0, SCREENROWS - 1);
  int x = col * 8, y = row * 8;
  bool own = msd.hspeed == OWNHSPEED && msd.vspeed == OWNVSPEED;
  if (msd.tracked && !own && msd.hspeed > 0 && msd.vspeed > 0) {
    x = std::clamp(msd.x + scaled(col - msd.hostcol, OWNHSPEED, msd.hspeed, &msd.xrest), 0,
                   SCREENCOLS * 8 - 1);
    y = std::clamp(msd.y + scaled(row - msd.hostrow, OWNVSPEED, msd.vspeed, &msd.yrest), 0,
                   SCREENROWS * 8 - 1);
  }
  bool moved = !msd.tracked || col != msd.hostcol || row != msd.hostrow;
  msd.tracked = true;
  msd.hostcol = col;
  msd.hostrow = row;
  if (buttons == msd.buttons && x == msd.x && y == msd.y && !moved) return;
  if (buttons != msd.buttons || x / 8 != msd.x / 8 || y / 8 != msd.y / 8) msd.seen = false;
  msd.buttons = buttons;
  msd.x = x;
  msd.y = y;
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
  msd.seen = true;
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
  msd.seen = true;
  stateasked = ~0UL;  // the first question never sleeps
}
