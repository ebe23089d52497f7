// Mouse services over the mouse driver, and the last state read.
#pragma once

extern int mousebuttons;  // last buttons read: bit 0 left, bit 1 right
extern int mousecol;      // last pointer column read, 0 to 79
extern int mouserow;      // last pointer row read, 0 to 24

int mousereset();  // number of buttons, 0 when no driver answers
void mouseshow();
void mousehide();
void mousestate(int *buttons, int *col, int *row);
void mousewaitrelease();  // until every button is up, or a key is waiting
void mousesetpos(int col, int row);
void mousesetspeed(int h, int v);
void mousesetpointer(int type, int screenmask, int cursormask);
