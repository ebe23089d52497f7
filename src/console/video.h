// Screen services: BIOS video calls and direct writes to screen memory.
#pragma once

#include "pc/celltext.h"
#include "pc/screen.h"
#include "window.h"

#include <cstdint>

// How the console draws: the attributes of its own boxes (the input area,
// the message box) and whether writes to a colour screen wait for the
// retrace. The program gives them from its settings whenever they change.
struct consolelook {
  uint8_t normal = 0x07;   // normal text attribute
  uint8_t reverse = 0x70;  // reverse attribute: message boxes
  uint8_t flicker = 1;     // 1: touch colour screen memory only during the retrace
};
extern consolelook conlook;

void beep();
void clearscreen();
void scrollbox(int down, int lines, int top, int bottom, int left, int right, int attr);
void setcursor(int row, int col, int page);
void setcursorshape(int flags, int start, int end);
int getvideomode();
void setvideomode(int mode);

// Reads the cursor position of page 0.
void getcursor(int *row, int *col);

// Writes text straight into screen memory at a window-relative position,
// one cell per character, all in attr. No clipping, no cursor movement.
void winputs(WindowHandle w, int row, int col, const char *text, int attr);

// Writes a host text (UTF-8, a name or path as DOS gives it) at a
// window-relative position into at most width cells, a video call of our
// own: screen memory gets the code page's stand-ins, the display shows
// the real characters where it can (wide ones in two cells). A text too
// long is cut where cut says, with a marker. Returns the cells written;
// the rest of the field is left as it was.
enum { HOSTCUTEND, HOSTCUTFRONT, HOSTCUTMIDDLE };
int winputhost(WindowHandle w, int row, int col, int width, const char *text, int attr, int cut);

// The cells a host text takes whole.
int hosttextwidth(const char *text);

// The same at an absolute screen position; used by the window library.
void screenputs(int row, int col, const char *text, int attr);

// Copy a screen image of rows x cols cells to and from the screen; texts,
// when given, rows x cols more: the host texts of the cells (winputhost),
// so that cells put back show them as before.
void putrect(const uint8_t *image, int row, int col, int rows, int cols,
             const celltext *texts = nullptr);
void getrect(uint8_t *image, int row, int col, int rows, int cols, celltext *texts = nullptr);

// Blanks the file pane (rows 5-23, columns 35-78) of a full-screen image.
void blankfilearea(uint8_t *image, int attr);

// Copies the characters of len cells from (row, col) into buf, NUL-terminated.
char *readscreentext(char *buf, int row, int col, int len);

// Writes ch count times at the cursor in attr; the cursor stays.
void putcharattr(int ch, int attr, int count);
