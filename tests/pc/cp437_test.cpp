// Code page 437 to Unicode and back.
#include "pc/cp437.h"

#include <gtest/gtest.h>

TEST(cp437, glyphs) {
  const struct {
    int code;
    uint32_t unicode;
  } rows[] = {{0x00, 0x20},   {0x10, 0x25BA}, {0x11, 0x25C4}, {0x18, 0x2191}, {0x19, 0x2193},
              {0x1E, 0x25B2}, {0x1F, 0x25BC}, {0x41, 0x41},   {0x7F, 0x2302}, {0x82, 0xE9},
              {0xB0, 0x2591}, {0xBA, 0x2551}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550},
              {0xE1, 0xDF},   {0xFA, 0xB7},   {0xFF, 0xA0}};
  for (auto &r : rows) EXPECT_EQ(cp437unicode[r.code], r.unicode) << std::hex << r.code;
}

TEST(cp437, everyglyphmapsback) {
  for (int c = 1; c < 256; c++) {
    if (c == 0x20) continue;
    if (c < 0x20) continue;  // typed control characters stay controls, not glyphs
    EXPECT_EQ(cp437fromunicode(cp437unicode[c]), c) << c;
  }
  EXPECT_EQ(cp437fromunicode(' '), ' ');
  EXPECT_EQ(cp437fromunicode(3), 3);
  EXPECT_EQ(cp437fromunicode(0x20AC), -1);  // the euro sign has no code
  EXPECT_EQ(cp437fromunicode(0x1F600), -1);
}

// Host names reach the screen one code page character per character: what
// the code page lacks, controls and broken UTF-8 show as '?'.
TEST(cp437, fromutf8) {
  const struct {
    const char *utf8, *cp437;
  } rows[] = {
      {"plain.txt", "plain.txt"},
      {"caf\xC3\xA9 menu", "caf\x82 menu"},        // é is in the code page
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},  // Japanese: one '?' a character
      {"\xE2\x82\xAC 5", "? 5"},                   // the euro sign is not
      {"tab\there\x1B", "tab?here?"},              // controls never reach the screen
      {"bad\xFF\xC3[x", "bad?"
                        "?[x"},               // not UTF-8: a '?' a byte
      {"\xC0\xAF\xED\xA0\x80.", "?????."},    // overlong and surrogate forms
      {"\xF0\x9F\x98\x80 smile", "? smile"},  // beyond the BMP
      {"cut\xE2\x82", "cut??"},               // a sequence cut short
  };
  for (auto &r : rows) EXPECT_EQ(cp437fromutf8(r.utf8), r.cp437) << r.utf8;
}
