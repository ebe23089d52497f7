// Keyboard services over DOS function 07h and interrupt 16h.
#include "keys.h"

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/screen.h"

int getkey() {
  int c = dosrawkey();
  if (c != 0) return c;
  // A 0 announces an extended key, and the second read is its scan code moved up by 128: scan 48h
  // (Up) gives 200.
  return dosrawkey() + 128;
}

bool keypasted() { return kbdlastpasted(); }

bool keywaiting() { return kbdpeek() >= 0; }

void setbackground(bool (*work)()) { pcbackground = work; }

int shiftstate() { return kbdshift(); }

void flushkeys() {
  while (kbdpending() >= 0) kbdread();
}

void setlocks(int bits) {
  uint8_t flags = peekb(SEGBIOS, BDAKBDFLAGS);
  // Only bits 4 and 5 change, because 0x30 masks both the caller's bits and the BIOS flags that
  // are kept.
  flags = (uint8_t)((flags & ~0x30) | (bits & 0x30));
  pokeb(SEGBIOS, BDAKBDFLAGS, flags);
}
