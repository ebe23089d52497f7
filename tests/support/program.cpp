// Fresh program state for scenarios.
#include "support/program.h"

#include "console/window.h"
#include "core/state.h"
#include "top/reset.h"

#include <cstring>

void freshstate() { programreset(); }

void freshprogram() {
  freshstate();
  // Drives are counted from A: as 0, so 2 is C:.
  curdrive = 2;
  strcpy(curpath, "\\");
  strcpy(curmask, "*.*");
  // The main window covers the whole 80 by 25 screen.
  mainwindow = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
}
