// Screen memory, the BIOS data area and the BIOS video services
// (interrupt 10h) of the virtual PC.
#pragma once

#include <cstdint>

constexpr int SCREENROWS = 25;
constexpr int SCREENCOLS = 80;
constexpr int SCREENBYTES = SCREENROWS * SCREENCOLS * 2;

constexpr unsigned SEGBIOS = 0x40;      // BIOS data area
constexpr unsigned SEGMONO = 0xB000;    // screen memory of a monochrome adapter
constexpr unsigned SEGCOLOUR = 0xB800;  // screen memory of a colour adapter
constexpr unsigned PORTSTATUS = 0x3DA;  // colour adapter status; bit 0 = retrace

// Offsets in the BIOS data area.
constexpr unsigned BDAKBDFLAGS = 0x17;     // keyboard shift state
constexpr unsigned BDAVIDEOMODE = 0x49;    // current video mode
constexpr unsigned BDACURSORPOS = 0x50;    // page 0 cursor: column, row
constexpr unsigned BDACURSOREND = 0x60;    // cursor end scan line
constexpr unsigned BDACURSORSTART = 0x61;  // cursor start scan line (0x20: invisible)

extern uint8_t vram[SCREENBYTES];  // text screen: (character, attribute) per cell, row after row
extern uint8_t bda[256];           // BIOS data area at segment 0x40
extern unsigned long portreads;    // reads of the retrace status port so far
extern unsigned long screengen;    // changes to screen memory or cursor so far

// Screen memory at segment B800 or B000 (both name the one text screen).
uint8_t *screenseg(unsigned seg);

// Byte access to the BIOS data area (segment 0x40) and screen memory.
uint8_t peekb(unsigned seg, unsigned off);
void pokeb(unsigned seg, unsigned off, uint8_t value);

// Records that screen memory was written directly by the program: the
// n cells from cell at (row * SCREENCOLS + col) lose their text
// (celltext.h).
void screentouched(int at, int n);

// Port input; only the colour status port exists. Its bit 0 toggles on every read.
uint8_t inportb(unsigned port);

// Interrupt flag of the processor; interrupts are never delivered, so these
// only count for the tests.
extern int intsoff;  // 1 while interrupts are disabled
void disable();
void enable();

// Interrupt 10h.
void vidsetmode(int mode);                           // function 00h
void vidsetcursortype(int start, int end);           // function 01h
void vidsetcursorpos(int page, int row, int col);    // function 02h
void vidgetcursorpos(int page, int *row, int *col);  // function 03h
void vidscroll(int down, int lines, int attr, int top, int left, int bottom, int right);  // 06h/07h
void vidwritecharattr(int ch, int attr, int count);  // function 09h, page 0
void vidteletype(int ch);                            // function 0Eh, page 0
int vidgetmode();                                    // function 0Fh

void screenreset(bool mono);
