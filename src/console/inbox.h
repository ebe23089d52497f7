// The one-line input area over the top five screen rows, the field editor
// it runs, and the save and restore of whole screen rows.
#pragma once

#include <cstdint>

constexpr int INBOXMAX = 75;  // longest response the input area takes

extern uint8_t insertmode;  // field editor: 0 overwrite, 1 insert; kept for the whole run
extern uint8_t *savedrows;  // the one saved block of screen rows (160 bytes a row), or null

// Called by inbox after it put rows 0 to 4 back, to draw what may have
// changed under them meanwhile (the program's path header and the line
// below the input area); null: nothing more is drawn. The program sets it
// once; inboxreset leaves it.
extern void (*inboxredraw)();

// Asks for one line under prompt. buffer holds the starting text and gets
// the response (at most min(maxlen, 75) characters, leading spaces
// dropped; buffer and recall must hold that many and a NUL); recall, when
// not null, is offered by F3 and Up and gets the response too. Returns 0
// when a response was accepted, 1 on Esc, an empty response or no memory.
// With buffer null it only opens the input area and returns 0: rows 0-4
// stay saved and the caller edits row 3 from column 4 itself and ends with
// restorerows(0, 5). Called by every command that asks for a name or text.
int inbox(const char *prompt, char *buffer, int maxlen, char *recall);

// Edits text (width + 1 bytes at least) in a field of width cells at the
// screen position row, col in attr until a key of endkeys (a NUL-ended
// string of key codes) is pressed or the cursor runs past the field's end
// (typing only: pasted characters that do not fit are dropped).
// Stores the field's text without trailing spaces in text and returns the
// last key's code, 0 to 255. Called by inbox and the copy/move prompt.
int editline(char *text, int width, int row, int col, int attr, const unsigned char *endkeys);

// Copies screen rows first to first + count - 1 into a new savedrows block.
// Returns 0, or 1 after a message when memory is short (nothing is held).
// Called by inbox, the help screen and around child programs.
int saverows(int first, int count);

// Copies savedrows back to rows first on and releases it; does nothing
// when no block is held.
void restorerows(int first, int count);

// Puts insertmode and savedrows back to their start values; used before
// test scenarios.
void inboxreset();
