// Attributes to SGR, glyphs, and sending only the changed cells.
#include "frontend/termdraw.h"

#include <cstring>
#include <gtest/gtest.h>

// Collects termsgr output into a fresh string so each table row is checked on its own.
static std::string sgr(int attr, termcaps caps, bool mono = false) {
  std::string out;
  termsgr(out, attr, mono, caps);
  return out;
}

TEST(termdraw, attributes) {
  const termcaps ansi{true, 16, false}, linuxcon{true, 16, true}, truecolour{true, 256, false};
  const termcaps none{false, 0, false};
  const struct {
    int attr;
    termcaps caps;
    bool mono;
    const char *want;
  } rows[] = {
      {0x07, ansi, false, "\x1b[0;37;40m"},
      {0x70, ansi, false, "\x1b[0;30;47m"},
      {0x1F, ansi, false, "\x1b[0;97;1;44m"},  // bright white on blue, bold
      {0x4E, ansi, false, "\x1b[0;93;1;41m"},  // yellow on red: PC order differs from ANSI
      {0x0F, linuxcon, false, "\x1b[0;37;1;40m"},
      {0x06, truecolour, false, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},  // brown, not dark yellow
      {0x87, ansi, false, "\x1b[0;37;40;5m"},
      {0x70, none, false, "\x1b[0;7m"},
      {0x0F, none, false, "\x1b[0;1m"},
      {0x70, ansi, true, "\x1b[0;7m"},
      {0x01, ansi, true, "\x1b[0;4m"},
      {0x00, ansi, true, "\x1b[0;8m"},
      {0x0F, ansi, true, "\x1b[0;1m"},
  };
  // The attribute is printed in hex on failure so the failing row can be found.
  for (auto &r : rows) EXPECT_EQ(sgr(r.attr, r.caps, r.mono), r.want) << std::hex << r.attr;
}

TEST(termdraw, glyphs) {
  std::string utf8, plain;
  // All three glyphs append to one buffer, so the expectation is their concatenation in call
  // order.
  for (int ch : {0xC9, 0x10, 0x41}) termglyph(utf8, ch, {true, 16, false});
  EXPECT_EQ(utf8, "\xE2\x95\x94\xE2\x96\xBA"
                  "A");
  // The same buffer-append behaviour holds with the first capability off; five characters produce
  // the single expected string.
  for (int ch : {0xC9, 0x10, 0x41, 0x82, 0xAF}) termglyph(plain, ch, {false, 16, false});
  EXPECT_EQ(plain, "\x1b(0l\x1b(B>Ae>");
}

TEST(termdraw, sendsonlychangedcells) {
  const termcaps caps{true, 16, false};
  static termshown shown;
  // Invalidating first makes every cell count as changed, so the first draw must send the whole
  // screen.
  terminvalidate(&shown);
  uint8_t cells[SCREENBYTES];
  // Cells are byte pairs: character at even offsets, attribute at the following odd offset.
  for (int i = 0; i < SCREENBYTES; i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
  std::string full;
  termdrawcells(full, &shown, cells, false, caps);
  EXPECT_GE(full.size(), 2000u);

  std::string none;
  // Nothing changed since the last draw, so output must be empty.
  termdrawcells(none, &shown, cells, false, caps);
  EXPECT_EQ(none, "");

  // Offset (3 * 80 + 10) * 2 is zero-based row 3, column 10, which the expected cursor move gives
  // one-based as 4;11.
  cells[(3 * 80 + 10) * 2] = 'X';
  std::string one;
  termdrawcells(one, &shown, cells, false, caps);
  EXPECT_EQ(one, "\x1b[4;11HX");

  cells[(3 * 80 + 11) * 2] = 'Y';
  cells[(3 * 80 + 11) * 2 + 1] = 0x70;
  std::string attr;
  termdrawcells(attr, &shown, cells, false, caps);
  EXPECT_EQ(attr, "\x1b[30;47mY");  // the cursor already stands after the X; colours only

  // A set attribute letter (bright) beside unset ones: bold goes on and off.
  cells[(3 * 80 + 12) * 2] = 'h';
  cells[(3 * 80 + 12) * 2 + 1] = 0x0F;
  // The 'r' keeps attribute 0x07, so only the bright part is switched back off.
  cells[(3 * 80 + 13) * 2] = 'r';
  std::string bright;
  termdrawcells(bright, &shown, cells, false, caps);
  EXPECT_EQ(bright, "\x1b[97;40;1mh\x1b[37;22mr");
}
