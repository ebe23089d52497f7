// The running program's settings and their defaults.
#include "settings.h"

#include "console/video.h"

settingsrec settings;  // the running program's settings

void settingsapply() {
  conlook.normal = settings.normal;
  conlook.reverse = settings.reverse;
  conlook.flicker = settings.flicker;
}

void settingsdefaults() {
  // Value-initialising first leaves every field not set below at 0: scroll mode, Num Lock mode and
  // mouse use.
  settings = settingsrec{};
  settings.normal = 0x07;
  settings.reverse = 0x70;
  settings.flicker = 1;
  settings.sortkey = 'N';
  settings.hspeed = 8;
  settings.vspeed = 16;
  // The console keeps its own copy, so without this the input area and message boxes keep drawing
  // with the old attributes.
  settingsapply();
}

void settingsinstalldefaults(int mouse) {
  settings = settingsrec{};
  settings.normal = 0x07;
  settings.reverse = 0x70;
  settings.flicker = 0;
  settings.sortkey = 'N';
  settings.scrollmode = 1;
  settings.nummode = 0;
  settings.mouseuse = mouse ? 1 : 0;
  settings.hspeed = mouse ? 8 : 0;
  settings.vspeed = mouse ? 16 : 0;
  settingsapply();
}
