// Fresh program state for scenarios.
#include "support/program.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/mousepoll.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filelist.h"
#include "files/tag.h"
#include "external/archive.h"
#include "external/shell.h"
#include "ops/copymove.h"
#include "ops/dates.h"
#include "tree/dirtree.h"
#include "tree/findfile.h"
#include "tree/newpath.h"

#include <cstring>

void freshstate() {
  settingsdefaults();
  statereset();
  msgboxreset();
  inboxreset();
  configreset();
  filelistreset();
  panereset();
  treereset();
  newpathreset();
  tagreset();
  copymovereset();
  datesreset();
  shellreset();
  archivereset();
  findreset();
  mousepollreset();
}

void freshprogram() {
  freshstate();
  curdrive = 2;
  strcpy(curpath, "\\");
  strcpy(curmask, "*.*");
  mainwindow = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
}
