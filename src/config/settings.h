// The display and input choices read from the configuration file.
#pragma once

#include <cstdint>

struct settingsrec {
  uint8_t normal;      // normal text attribute
  uint8_t reverse;     // reverse attribute: tagged files, titles, messages
  uint8_t flicker;     // 1: touch colour screen memory only during the retrace
  char sortkey;        // initial sort order: D, E, N, S or T
  uint8_t scrollmode;  // Scroll Lock at start-up: 0 off, 1 on, 2 as it is
  uint8_t nummode;     // Num Lock at start-up: 0 off, 1 on, 2 as it is
  uint8_t mouseuse;    // 1: use the mouse
  int hspeed, vspeed;  // mouse mickeys per 8 pixels
};

extern settingsrec settings;  // the running program's settings

// Puts the defaults of the file manager into settings.
void settingsdefaults();

// Gives the console what it draws with (its boxes' attributes, flicker
// prevention) from settings. Called whenever they change.
void settingsapply();

// Puts the defaults of the configuration program into settings; mouse is 1
// when a mouse driver answered (mouse use on, speeds 8 and 16), else 0
// (mouse use and both speeds 0).
void settingsinstalldefaults(int mouse);
