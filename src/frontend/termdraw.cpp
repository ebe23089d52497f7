// Screen cells to terminal output.
#include "termdraw.h"

#include "pc/cp437.h"

#include <cstdio>
#include <cstring>

// PC colour number (blue = 1, red = 4) to ANSI colour number (red = 1, blue = 4).
static const int pctoansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, brown included.
static const uint32_t vgapalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void terminvalidate(termshown *shown) {
  for (auto &row : shown->cells)
    for (auto &cell : row) cell = TERMUNKNOWN;
  shown->row = shown->col = -1;
  shown->attr = -1;
}

static void appendf(std::string &out, const char *fmt, int a, int b = 0, int c = 0) {
  char buf[32];
  int n = snprintf(buf, sizeof buf, fmt, a, b, c);
  out.append(buf, n);
}

static void sgrcolour(std::string &out, int colour, bool background, const termcaps &caps) {
  if (caps.colours == 256) {
    uint32_t rgb = vgapalette[colour];
    out += background ? ";48;2;" : ";38;2;";
    appendf(out, "%d;%d;%d", rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  } else if (background) {
    appendf(out, ";%d", 40 + pctoansi[colour & 7]);
  } else if (colour & 8 && !caps.boldbright) {
    appendf(out, ";%d", 90 + pctoansi[colour & 7]);
  } else {
    appendf(out, ";%d", 30 + pctoansi[colour & 7]);
    if (colour & 8) out += ";1";
  }
}

// The monochrome adapter: underline for foreground 1 on black, nothing
// shown for black on black, reverse for black on grey, intensity, blink.
static void sgrmono(std::string &out, int attr) {
  int fg = attr & 7, bg = (attr >> 4) & 7;
  if (fg == 0 && bg == 0) {
    out += ";8";
    return;
  }
  if (bg == 7 && fg == 0) out += ";7";
  if (fg == 1 && bg == 0) out += ";4";
  if (attr & 8) out += ";1";
  if (attr & 0x80) out += ";5";
}

// Without colours: reverse where the background is lit, bold for intensity.
static void sgrnocolour(std::string &out, int attr) {
  int fg = attr & 7, bg = (attr >> 4) & 7;
  if (bg > fg) out += ";7";
  if (attr & 8) out += ";1";
}

void termsgr(std::string &out, int attr, bool mono, const termcaps &caps) {
  out += "\x1b[0";
  if (mono) {
    sgrmono(out, attr);
  } else if (caps.colours == 0) {
    sgrnocolour(out, attr);
  } else {
    sgrcolour(out, attr & 0x0F, false, caps);
    sgrcolour(out, (attr >> 4) & 7, true, caps);
    if (attr & 0x80) out += ";5";
  }
  out += 'm';
}

// DEC special graphics for the line-drawing characters, where the locale
// cannot show Unicode: single and double lines both become single lines.
static char decgraphic(uint8_t ch) {
  switch (ch) {
  case 0xB3:
  case 0xBA: return 'x';
  case 0xC4:
  case 0xCD: return 'q';
  case 0xDA:
  case 0xC9:
  case 0xD5:
  case 0xD6: return 'l';
  case 0xBF:
  case 0xBB:
  case 0xB8:
  case 0xB7: return 'k';
  case 0xC0:
  case 0xC8:
  case 0xD4:
  case 0xD3: return 'm';
  case 0xD9:
  case 0xBC:
  case 0xBE:
  case 0xBD: return 'j';
  case 0xC3:
  case 0xCC:
  case 0xC6:
  case 0xC7: return 't';
  case 0xB4:
  case 0xB9:
  case 0xB5:
  case 0xB6: return 'u';
  case 0xC2:
  case 0xCB:
  case 0xD1:
  case 0xD2: return 'w';
  case 0xC1:
  case 0xCA:
  case 0xCF:
  case 0xD0: return 'v';
  case 0xC5:
  case 0xCE:
  case 0xD7:
  case 0xD8: return 'n';
  case 0xB0:
  case 0xB1:
  case 0xB2: return 'a';
  case 0xDB: return '0';
  case 0xF8: return 'f';
  case 0xF1: return 'g';
  case 0xF3: return 'y';
  case 0xF2: return 'z';
  case 0xE3: return '{';
  case 0xFA:
  case 0xF9:
  case 0x07: return '~';
  default: return 0;
  }
}

// ASCII stand-ins for the rest of the upper half and the control glyphs.
static char asciiglyph(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return (char)ch;
  switch (ch) {
  case 0x10:
  case 0x1A: return '>';
  case 0x11:
  case 0x1B: return '<';
  case 0x18:
  case 0x1E: return '^';
  case 0x19:
  case 0x1F: return 'v';
  case 0x00:
  case 0xFF: return ' ';
  default: break;
  }
  static const char accented[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?";
  if (ch >= 0x80 && ch < 0x80 + sizeof accented - 1) return accented[ch - 0x80];
  return '?';
}

void termglyph(std::string &out, uint8_t ch, const termcaps &caps) {
  if (caps.utf8) {
    uint32_t u = cp437unicode[ch];
    if (u < 0x80) {
      out += (char)u;
    } else if (u < 0x800) {
      out += (char)(0xC0 | u >> 6);
      out += (char)(0x80 | (u & 0x3F));
    } else {
      out += (char)(0xE0 | u >> 12);
      out += (char)(0x80 | ((u >> 6) & 0x3F));
      out += (char)(0x80 | (u & 0x3F));
    }
    return;
  }
  if (char g = decgraphic(ch)) {
    out += "\x1b(0";
    out += g;
    out += "\x1b(B";
    return;
  }
  out += asciiglyph(ch);
}

// Moves the terminal cursor to (row, col) unless it is already there.
static void moveto(std::string &out, termshown *shown, int row, int col) {
  if (shown->row == row && shown->col == col) return;
  appendf(out, "\x1b[%d;%dH", row + 1, col + 1);
  shown->row = row;
  shown->col = col;
}

void termdrawcells(std::string &out, termshown *shown, const uint8_t *cells, bool mono,
                   const termcaps &caps) {
  if (shown->mono != mono) {
    terminvalidate(shown);
    shown->mono = mono;
  }
  for (int r = 0; r < SCREENROWS; r++) {
    for (int c = 0; c < SCREENCOLS; c++) {
      const uint8_t *cell = cells + (r * SCREENCOLS + c) * 2;
      uint32_t want = (uint32_t)cell[1] << 8 | cell[0];
      if (shown->cells[r][c] == want) continue;
      moveto(out, shown, r, c);
      if (shown->attr != cell[1]) {
        termsgr(out, cell[1], mono, caps);
        shown->attr = cell[1];
      }
      termglyph(out, cell[0], caps);
      shown->cells[r][c] = want;
      // The cursor stays in the last column until the next character.
      shown->col = c + 1 < SCREENCOLS ? c + 1 : -1;
      if (shown->col < 0) shown->row = -1;
    }
  }
}
