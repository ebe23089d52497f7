// The BIOS keyboard buffer, the shift state and the DOS character input of
// the virtual PC. The front end fills the buffer; the program empties it.
#include "keyboard.h"

#include "frontend.h"
#include "machine.h"
#include "screen.h"

static unsigned short keybuf[KBDBUFKEYS];  // (scan code << 8) | character, oldest first
static int keycount;                       // keys in keybuf
static int pendingscan = -1;               // scan code owed by function 07h after a 0
static unsigned long peekasked;            // input generation at the last empty key query

bool kbdfull() { return keycount == KBDBUFKEYS; }

bool kbdpush(int code, bool extended) {
  if (kbdfull()) return false;
  keybuf[keycount++] =
      extended ? (unsigned short)((code - 128) << 8) : (unsigned short)(code & 0xFF);
  pcinputgen++;
  return true;
}

void kbdtogglelock(int bit) {
  bda[BDAKBDFLAGS] ^= (uint8_t)bit;
  pcinputgen++;
}

// True when a key waits; sleeps first when the program asked before and
// nothing arrived since.
static bool keywaiting() {
  fepump();
  if (keycount > 0) return true;
  pcidle(&peekasked);
  return keycount > 0;
}

int kbdpeek() { return keywaiting() ? keybuf[0] : -1; }

int kbdpending() {
  fepump();
  return keycount > 0 ? keybuf[0] : -1;
}

int kbdread() {
  while (!keywaiting()) {
  }
  int word = keybuf[0];
  for (int i = 1; i < keycount; i++) keybuf[i - 1] = keybuf[i];
  keycount--;
  return word;
}

int kbdshift() {
  fepump();
  return bda[BDAKBDFLAGS];
}

int dosrawkey() {
  if (pendingscan >= 0) {
    int scan = pendingscan;
    pendingscan = -1;
    return scan;
  }
  int word = kbdread();
  if ((word & 0xFF) == 0) {
    pendingscan = word >> 8;
    return 0;
  }
  return word & 0xFF;
}

int doskeyready() { return pendingscan >= 0 || keywaiting() ? 0xFF : 0; }

void kbdreset() {
  keycount = 0;
  pendingscan = -1;
  peekasked = ~0UL;  // the first question never sleeps
}
