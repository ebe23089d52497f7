// The BIOS keyboard buffer and shift state (interrupt 16h) and the DOS
// character input functions of the virtual PC.
#pragma once

constexpr int KBDBUFKEYS = 15;  // keys the BIOS buffer holds

constexpr int KBDSCROLLLOCK = 0x10;  // shift-state bits
constexpr int KBDNUMLOCK = 0x20;
constexpr int KBDCAPSLOCK = 0x40;
constexpr int KBDINSERT = 0x80;

// Front end side: a key arrives. code is a character (extended false) or a
// scan code + 128 (extended true); pasted: it is a character of a paste
// rather than a key pressed. Returns false when the buffer is full.
bool kbdpush(int code, bool extended, bool pasted = false);
bool kbdfull();

// Front end side: a lock key (KBDSCROLLLOCK or KBDNUMLOCK) was pressed.
void kbdtogglelock(int bit);

// Interrupt 16h.
int kbdread();     // function 00h: waits; (scan code << 8) | character
int kbdpeek();     // function 01h: the next key's word without removing it, or -1
int kbdpending();  // function 01h for emptying the buffer: the same answer, but
                   // it is not a question for input, so it never sleeps
int kbdshift();    // function 02h: the shift-state byte

// True when the key function 00h returned last came from a paste. A PC
// keyboard never pastes; the field editor asks so that a paste cannot
// run past the end of its field.
bool kbdlastpasted();

// Interrupt 21h.
int dosrawkey();    // function 07h: waits; the character, or 0 then the scan code
int doskeyready();  // function 0Bh: 0xFF when a character waits, else 0

void kbdreset();
