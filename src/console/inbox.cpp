// The input area over rows 0 to 4, the single-line field editor and the
// one saved block of screen rows. The field editor keeps its text on the
// screen: the cells of the field are the edit buffer, read back at the end.
#include "inbox.h"

#include "keys.h"
#include "msgbox.h"
#include "video.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

uint8_t insertmode;  // field editor: 0 overwrite, 1 insert; kept for the whole run
uint8_t *savedrows;  // the one saved block of screen rows (160 bytes a row), or null
static std::unique_ptr<celltext[]> savedtexts;  // ... and the host texts of its cells
void (*inboxredraw)();  // the program's redraw of rows 0 and 4 after the input area, or null

constexpr int ROWBYTES = SCREENCOLS * 2;   // one screen row of character/attribute cells
constexpr int INPUTMEMSIZE = 80;           // the input area's work buffer
constexpr int FIELDROW = 3, FIELDCOL = 4;  // where the input area's field lies

// Draws the frame of the input area on rows 0 to 4, the prompt and the mark.
// The input area and the field editor write at screen positions.
static void inboxdraw(const char *prompt) {
  char line[SCREENCOLS + 1];
  memset(line, 0xCD, SCREENCOLS);
  line[SCREENCOLS] = 0;
  line[0] = (char)0xC9;
  line[79] = (char)0xBB;
  screenputs(0, 0, line, conlook.normal);
  line[0] = (char)0xCC;
  line[34] = (char)0xCB;
  line[79] = (char)0xB9;
  screenputs(4, 0, line, conlook.normal);
  memset(line, ' ', SCREENCOLS);
  line[0] = line[79] = (char)0xBA;
  for (int row = 1; row <= 3; row++) screenputs(row, 0, line, conlook.normal);
  screenputs(1, 39 - (int)strlen(prompt) / 2, prompt, conlook.normal | 0x08);
  screenputs(3, 2, ">", conlook.normal);
}

// Copies at most max characters of src into dst (max + 1 bytes).
static void copycut(char *dst, const char *src, int max) {
  int n = (int)strlen(src);
  if (n > max) n = max;
  memcpy(dst, src, n);
  dst[n] = 0;
}

// Runs the field editor until Enter or Esc, loading the recall text on F3
// or Up when there is one. Returns the key that ended the editing.
static int inboxedit(char *inputmem, const char *recall) {
  static const unsigned char endkeys[] = {KEYENTER, KEYESC, KEYF3, KEYUP, 0};
  for (;;) {
    int key = editline(inputmem, INBOXMAX, FIELDROW, FIELDCOL, conlook.normal, endkeys);
    if ((key == KEYF3 || key == KEYUP) && recall && recall[0]) copycut(inputmem, recall, INBOXMAX);
    if (key == KEYENTER || key == KEYESC) return key;
  }
}

int inbox(const char *prompt, char *buffer, int maxlen, char *recall) {
  // Released however the editing ends, a test's end of the program included.
  std::unique_ptr<char[]> held(new (std::nothrow) char[INPUTMEMSIZE]);
  char *inputmem = held.get();
  if (!inputmem) {
    msgbox(2, "couldn't allocate enough memory for", "inputmem in inbox()");
    return 1;
  }
  saverows(0, 5);
  inboxdraw(prompt);
  if (!buffer) return 0;
  if (maxlen > INBOXMAX) maxlen = INBOXMAX;
  copycut(inputmem, buffer, INBOXMAX);
  int key = inboxedit(inputmem, recall);
  restorerows(0, 5);
  const char *text = inputmem;
  while (*text == ' ') text++;
  if (inboxredraw) inboxredraw();
  int result = 1;
  if (key != KEYESC && *text) {
    copycut(buffer, text, maxlen < 0 ? 0 : maxlen);
    if (recall) strcpy(recall, buffer);
    result = 0;
  }
  return result;
}

// Sets the cursor shape of the field editor for insertmode: a tall one in
// insert mode, a thin line in overwrite mode; hidden when hide is set.
static void fieldcursor(int hide) {
  int mode3 = peekb(SEGBIOS, BDAVIDEOMODE) == 3;
  int start = mode3 ? (insertmode ? 2 : 6) : (insertmode ? 8 : 12);
  setcursorshape(hide ? 0x20 : 0, start, mode3 ? 7 : 13);
}

// Moves the n cells from column from of the field row to column to, with
// a space entering at the end: Del and Backspace close up the field.
static void fieldshift(int row, int from, int to, int n, int attr) {
  char cells[SCREENCOLS + 2];
  readscreentext(cells, row, from, n);
  strcat(cells, " ");
  screenputs(row, to, cells, attr);
}

// Writes ch at the cursor; in insert mode the n cells from the cursor on
// move one right first and the field's last character drops off.
static void fieldtype(int ch, int row, int cur, int n, int attr) {
  char cells[SCREENCOLS + 1];
  int shift = insertmode && n > 0;
  if (shift) readscreentext(cells, row, cur, n);
  putcharattr(ch, attr, 1);
  if (shift) screenputs(row, cur + 1, cells, attr);
}

// Applies one editing key to the field; returns the new cursor column.
static int fieldkey(int key, int cur, int width, int row, int col, int attr) {
  int last = col + width - 1, n = width - (cur - col) - 1;
  switch (key) {
  case KEYLEFT: return cur > col ? cur - 1 : col;
  case KEYRIGHT: return cur + 1;
  case KEYHOME: return col;
  case KEYEND: return last;
  case KEYTAB: return cur + 8 < last ? cur + 8 : last;
  case KEYINS:
    insertmode = !insertmode;
    fieldcursor(0);
    return cur;
  case KEYDEL: fieldshift(row, cur + 1, cur, n, attr); return cur;
  case KEYBACKSPACE:
    if (cur == col) return cur;
    fieldshift(row, cur, cur - 1, n + 1, attr);
    return cur - 1;
  }
  if (key < 0x20 || key > 0x7E) return cur;
  fieldtype(key, row, cur, n, attr);
  return cur + 1;
}

int editline(char *text, int width, int row, int col, int attr, const unsigned char *endkeys) {
  char cells[SCREENCOLS + 1];
  if (width > SCREENCOLS) width = SCREENCOLS;
  int cur = strcmp(text, "*") == 0 ? col + 1 : col, key = 0;
  bool lastfilled = false;  // a paste has typed into the last cell
  fieldcursor(0);
  snprintf(cells, sizeof cells, "%-*.*s", width, width, text);
  screenputs(row, col, cells, attr);
  for (;;) {
    setcursor(row, cur, 0);
    if (cur >= col + width) break;
    key = getkey();
    if (key && strchr((const char *)endkeys, key)) break;
    // A pasted character never takes the cursor past the end, where the
    // caller would start over at the field's start: the last cell takes
    // the first one that reaches it and the rest of the paste is dropped.
    bool pastedatend = keypasted() && cur == col + width - 1;
    if (pastedatend && !lastfilled) fieldkey(key, cur, width, row, col, attr);
    lastfilled = pastedatend;
    if (!pastedatend) cur = fieldkey(key, cur, width, row, col, attr);
  }
  fieldcursor(1);
  readscreentext(text, row, col, width);
  int len = width;
  while (len > 0 && text[len - 1] == ' ') len--;
  text[len] = 0;
  return key;
}

int saverows(int first, int count) {
  delete[] savedrows;
  savedrows = new (std::nothrow) uint8_t[count * ROWBYTES];
  if (!savedrows) {
    msgbox(2, "Unable to allocate enough memory to save the screen",
           "(something will probably blow up now)");
    return 1;
  }
  savedtexts.reset(new (std::nothrow) celltext[count * SCREENCOLS]);
  getrect(savedrows, first, 0, count, SCREENCOLS, savedtexts.get());
  return 0;
}

void restorerows(int first, int count) {
  if (!savedrows) return;
  putrect(savedrows, first, 0, count, SCREENCOLS, savedtexts.get());
  delete[] savedrows;
  savedrows = nullptr;
  savedtexts.reset();
}

void inboxreset() {
  insertmode = 0;
  delete[] savedrows;
  savedrows = nullptr;
  savedtexts.reset();
}
