// Reading the virtual PC's screen in tests.
#include "support/screentext.h"

#include "pc/celltext.h"
#include "pc/cp437.h"
#include "pc/screen.h"

std::string screentext(int row, int col, int len) {
  std::string text;
  // Stops at the row's end, so a len reaching past the last column gives a shorter string instead
  // of reading into the next row.
  for (int i = 0; i < len && col + i < SCREENCOLS; i++)
    text += (char)vram[(row * SCREENCOLS + col + i) * 2];
  return text;
}

std::string screenunicode(int row, int col, int len) {
  std::string text;
  for (int i = 0; i < len && col + i < SCREENCOLS; i++) {
    int at = row * SCREENCOLS + col + i;
    // A cell with live cell text contributes that text, but a CELLRIGHT cell adds nothing; any
    // other cell converts its byte through the code page.
    const celltext *t = celltextlive(celltexts, vram, at);
    if (!t)
      cp437utf8(text, vram[at * 2]);
    else if (t->kind != CELLRIGHT)
      text += t->text;
  }
  return text;
}

int screenattr(int row, int col) { return vram[(row * SCREENCOLS + col) * 2 + 1]; }

std::string screendump() {
  std::string all = "\n";
  for (int r = 0; r < SCREENROWS; r++) {
    for (int c = 0; c < SCREENCOLS; c++) {
      unsigned char ch = vram[(r * SCREENCOLS + c) * 2];
      // Printable ASCII stays, bytes from 0x80 become '#' and control bytes '.', so every row is
      // exactly SCREENCOLS characters.
      all += ch >= 0x20 && ch < 0x7F ? (char)ch : ch >= 0x80 ? '#' : '.';
    }
    all += '\n';
  }
  return all;
}

// Rows end in newlines, so text is found only within one row unless it contains the newline.
bool shows(const std::string &what) { return screendump().find(what) != std::string::npos; }
