// One reset of all program state, in the order the parts stand on one
// another.
#include "reset.h"

#include "mousepoll.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/inbox.h"
#include "console/msgbox.h"
#include "core/pane.h"
#include "core/state.h"
#include "external/archive.h"
#include "external/execute.h"
#include "external/shell.h"
#include "files/filelist.h"
#include "files/filepane.h"
#include "files/hostline.h"
#include "files/tag.h"
#include "ops/copymove.h"
#include "ops/dates.h"
#include "tree/dirtree.h"
#include "tree/findfile.h"
#include "tree/newpath.h"

void programreset() {
  settingsdefaults();
  msgboxreset();
  inboxreset();
  configreset();
  statereset();
  panereset();
  filelistreset();
  filepanereset();
  hostlinereset();
  tagreset();
  treereset();
  newpathreset();
  findreset();
  findexternal = runfinder;  // the tree's find hands a name to the configured finder
  copymovereset();
  datesreset();
  shellreset();
  archivereset();
  mousepollreset();
}
