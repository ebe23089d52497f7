// The BIOS keyboard buffer, the shift state and the DOS character input of
// the virtual PC. The front end fills the buffer; the program empties it.
#include "keyboard.h"

#include "frontend.h"
#include "machine.h"
#include "screen.h"

static unsigned short keybuf[KBDBUFKEYS];  // (scan code << 8) | character, oldest first
static bool keypasted[KBDBUFKEYS];         // beside each key of keybuf: it came from a paste
static int keycount;                       // keys in keybuf
static bool lastpasted;                    // the key kbdread returned last came from a paste
static int pendingscan = -1;               // scan code owed by function 07h after a 0
static unsigned long peekasked;            // input generation at the last empty key query

bool kbdfull() { return keycount == KBDBUFKEYS; }

bool kbdpush(int code, bool extended, bool pasted) {
  if (kbdfull()) return false;
  keypasted[keycount] = pasted;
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
  lastpasted = keypasted[0];
  for (int i = 1; i < keycount; i++) {
    keybuf[i - 1] = keybuf[i];
    keypasted[i - 1] = keypasted[i];
  }
  keycount--;
  return word;
}

bool kbdlastpasted() { return lastpasted; }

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
  lastpasted = false;
  pendingscan = -1;
  peekasked = ~0UL;  // the first question never sleeps
}
