// Bytes sent to the terminal for a one-cell change, a one-row change and a
// full-screen change of screen memory.
#include "dos/pcboot.h"
#include "pc/screen.h"
#include "frontend/termdraw.h"

#include <cstdio>

static termshown shown;

static size_t draw(const termcaps &caps) {
  std::string out;
  termdrawcells(out, &shown, vram, false, caps);
  return out.size();
}

int main() {
  const termcaps caps{true, 16, false};
  pcreset({});
  terminvalidate(&shown);
  printf("first full frame (blank screen): %zu bytes\n", draw(caps));
  vram[(12 * 80 + 40) * 2] = 'X';
  printf("one-cell change:                 %zu bytes\n", draw(caps));
  for (int c = 36; c < 78; c++) vram[(12 * 80 + c) * 2] = (uint8_t)('a' + c % 26);
  printf("one pane line (42 cells):        %zu bytes\n", draw(caps));
  for (int i = 0; i < SCREENBYTES; i += 2) {
    vram[i] = (uint8_t)(0xB0 + i % 3);
    vram[i + 1] = (uint8_t)(i % 7 ? 0x07 : 0x70);
  }
  printf("full-screen change:              %zu bytes\n", draw(caps));
  return 0;
}
