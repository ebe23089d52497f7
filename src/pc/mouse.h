// The mouse driver (interrupt 33h) of the virtual PC. Positions are in the
// driver's pixels: 8 per text column and 8 per text row.
#pragma once

struct mousedriver {
  bool installed;   // a mouse answers function 0
  int buttons;      // held buttons: bit 0 left, bit 1 right
  int x, y;         // pointer position in pixels
  int showcount;    // pointer shown while 0; function 2 lowers it, 1 raises it up to 0
  int pointertype;  // 0 software text pointer, 1 hardware cursor
  int screenmask;   // software pointer masks: AND and XOR with the cell
  int cursormask;
  int hspeed, vspeed;  // mickeys per 8 pixels
  // The terminal's pointer as last reported, and the mickeys of motion not
  // yet turned into whole pixels (speeds other than 8 and 16 only).
  bool tracked;
  int hostcol, hostrow;
  int xrest, yrest;
  bool seen;  // the program has read the state (function 3) since it last changed
};

extern mousedriver msd;  // the driver's state

// Front end side: the buttons held and the text cell under the terminal's
// pointer. At the driver's own speeds (8 and 16) the pointer is on that
// cell; at other speeds it moves by the terminal pointer's motion scaled
// as a mouse's mickeys would be (8 mickeys a column, 16 a row at the own
// speeds), so a lower number moves it faster, and it stays within the
// screen.
void msdinput(int buttons, int col, int row);

// True while the pointer is shown; gives its text cell.
bool msdpointer(int *row, int *col);

// Interrupt 33h.
int msdreset();                               // function 00h: number of buttons, or 0
void msdshow();                               // function 01h
void msdhide();                               // function 02h
void msdstate(int *buttons, int *x, int *y);  // function 03h
void msdsetpos(int x, int y);                 // function 04h
void msdsetpointer(int type, int screenmask, int cursormask);  // function 0Ah
void msdsetspeed(int h, int v);                                // function 0Fh

void msdpoweron(bool installed);
