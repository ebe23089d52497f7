// Unicode text over screen cells: what a field shows of a host text, and
// a cell's text gone once the cell is written in any other way.
#include "pc/celltext.h"
#include "pc/screen.h"
#include "support/screentext.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// A box over rows 5-6, columns 30-49: the cells and texts it keeps.
void vidsavetext(uint8_t *cells, celltext *texts) {
  for (int r = 0; r < 2; r++) memcpy(cells + r * 40, vram + ((5 + r) * 80 + 30) * 2, 40);
  celltextget(texts, 5, 30, 2, 20);
}
void vidrestoretext(const uint8_t *cells, const celltext *texts) {
  for (int r = 0; r < 2; r++) memcpy(vram + ((5 + r) * 80 + 30) * 2, cells + r * 40, 40);
  celltextput(texts, 5, 30, 2, 20);
}

const std::string JAPANESE = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語, three wide
const std::string FILENAME = "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB";  // ファイル
const std::string ELLIPSIS = "\xE2\x80\xA6";

}  // namespace

// A table of texts in a field: the cells written, the code page bytes
// screen memory holds (the stand-ins) and what the display shows.
TEST(celltext, fields) {
  const struct {
    std::string text;
    int width, cut;
    int cells;
    std::string bytes, shown;
  } rows[] = {
      {"readme.txt", 13, CUTEND, 10, "readme.txt", "readme.txt"},
      {"my long name.txt", 13, CUTEND, 13, "my long name\xAF", "my long name" + ELLIPSIS},
      {"caf\xC3\xA9.txt", 13, CUTEND, 8, "caf\x82.txt", "caf\xC3\xA9.txt"},
      {JAPANESE + ".txt", 13, CUTEND, 10, "??????.txt", JAPANESE + ".txt"},
      {JAPANESE + FILENAME + ".txt", 13, CUTEND, 13, std::string(12, '?') + "\xAF",
       JAPANESE + "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4" + ELLIPSIS},
      // A wide character that would cross the end: the marker takes its place.
      {"x" + JAPANESE + FILENAME, 13, CUTEND, 12, "x" + std::string(10, '?') + "\xAF",
       "x" + JAPANESE + "\xE3\x83\x95\xE3\x82\xA1" + ELLIPSIS},
      {std::string(56, 'a') + ".txt", 13, CUTEND, 13, std::string(12, 'a') + "\xAF",
       std::string(12, 'a') + ELLIPSIS},
      {"a\xFF"
       "b\x01"
       "c",
       13, CUTEND, 5, "a?b?c", "a?b?c"},                           // bad UTF-8, a control
      {"e\xCC\x81.txt", 13, CUTEND, 5, "e.txt", "e\xCC\x81.txt"},  // a mark stays on its letter
      {"/home/user/projects", 10, CUTFRONT, 10, "\xAF/projects", ELLIPSIS + "/projects"},
      {"abcdefghijklmnop", 10, CUTMIDDLE, 10, "abcdef\xAFnop", "abcdef" + ELLIPSIS + "nop"},
  };
  for (auto &r : rows) {
    screenreset(false);
    EXPECT_EQ(vidwritetext(5, 36, r.width, 0x07, r.text.c_str(), r.cut), r.cells) << r.text;
    EXPECT_EQ(screentext(5, 36, r.cells), r.bytes) << r.text;
    EXPECT_EQ(screenunicode(5, 36, r.cells), r.shown) << r.text;
    EXPECT_EQ(screentext(5, 36 + r.cells, 1), " ") << r.text;  // the rest is left alone
    if (r.cells == (int)r.text.size() && r.cut == CUTEND) {
      EXPECT_EQ(vidtextwidth(r.text.c_str()), r.cells) << r.text;
    }
  }
  EXPECT_EQ(vidtextwidth((JAPANESE + ".txt").c_str()), 10);
}

// Every other way of writing a cell drops its text, and a wide
// character's whole when either half is written; cells not written keep
// theirs.
TEST(celltext, droppedwhenwrittenotherwise) {
  const struct {
    const char *how;
    std::function<void()> write;
    std::string left;  // row 5 from column 36 after it
  } rows[] = {
      {"a byte poked", [] { pokeb(SEGCOLOUR, (5 * 80 + 38) * 2, 'X'); },
       JAPANESE.substr(0, 3) + "X?" + JAPANESE.substr(6)},
      {"a character written",
       [] {
         vidsetcursorpos(0, 5, 39);
         vidwritecharattr('Y', 0x70, 1);
       },
       JAPANESE.substr(0, 3) + "?Y" + JAPANESE.substr(6)},
      {"a box scrolled over it", [] { vidscroll(0, 0, 0x70, 4, 30, 6, 37); },
       "  " + JAPANESE.substr(3)},
      {"the pane scrolled", [] { vidscroll(0, 1, 0x07, 5, 36, 23, 77); }, "      "},
      {"teletype output",
       [] {
         vidsetcursorpos(0, 5, 37);
         vidteletype('Z');
       },
       "?Z" + JAPANESE.substr(3)},
  };
  for (auto &r : rows) {
    screenreset(false);
    vidwritetext(5, 36, 13, 0x07, JAPANESE.c_str(), CUTEND);
    ASSERT_EQ(screenunicode(5, 36, 6), JAPANESE);
    r.write();
    EXPECT_EQ(screenunicode(5, 36, 6), r.left) << r.how;
  }
  // The bytes alone put back are no text: it was dropped, not hidden.
  screenreset(false);
  vidwritetext(5, 36, 13, 0x07, JAPANESE.c_str(), CUTEND);
  pokeb(SEGCOLOUR, (5 * 80 + 36) * 2, '?');
  EXPECT_EQ(screenunicode(5, 36, 2), "??");
}

// A box that keeps the cells it covers puts their texts back when it
// closes; a text whose cell was written meanwhile stays gone.
TEST(celltext, boxputsback) {
  screenreset(false);
  vidwritetext(5, 36, 13, 0x07, (JAPANESE + ".txt").c_str(), CUTEND);
  vidwritetext(6, 36, 13, 0x07, JAPANESE.c_str(), CUTEND);
  uint8_t cells[2 * 20 * 2];
  celltext texts[2 * 20];
  vidsavetext(cells, texts);
  vidscroll(0, 0, 0x70, 5, 30, 6, 49);  // the box
  EXPECT_EQ(screenunicode(5, 36, 6), "      ");
  vidrestoretext(cells, texts);
  EXPECT_EQ(screenunicode(5, 36, 10), JAPANESE + ".txt");
  EXPECT_EQ(screenunicode(6, 36, 6), JAPANESE);
}
