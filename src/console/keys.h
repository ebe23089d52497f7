// Keyboard services: keys through DOS, the BIOS shift state and buffer.
#pragma once

// Runs work while the program waits for input (the idle interrupt), as
// long as it returns true; null stops it.
void setbackground(bool (*work)());

// Key codes of getkey: extended keys are scan code + 128.
enum : int {
  KEYBACKSPACE = 8,
  KEYTAB = 9,
  KEYENTER = 13,
  KEYESC = 27,
  KEYF1 = 187,
  KEYF2,
  KEYF3,
  KEYF4,
  KEYF5,
  KEYF6,
  KEYF7,
  KEYF8,
  KEYF9,
  KEYF10,
  KEYHOME = 199,
  KEYUP = 200,
  KEYPGUP = 201,
  KEYLEFT = 203,
  KEYRIGHT = 205,
  KEYEND = 207,
  KEYDOWN = 208,
  KEYPGDN = 209,
  KEYINS = 210,
  KEYDEL = 211,
  KEYALTDOT = 180,  // Alt-. (scan code 34h)
  KEYALTF4 = 235,
  KEYALTF9 = 240,
  KEYALTF10 = 241,
  KEYALT1 = 248,
  KEYALT2,
  KEYALT3,
  KEYALT4,
};

// Waits for a key: a character as typed, an extended key as scan code + 128.
int getkey();

// True when the key getkey returned last was a character of a paste.
bool keypasted();

// True when a key waits in the BIOS buffer.
bool keywaiting();

// The BIOS shift-state byte.
int shiftstate();

// Empties the BIOS keyboard buffer.
void flushkeys();

// Sets Scroll Lock (0x10) and Num Lock (0x20) from bits; other flags stay.
void setlocks(int bits);
