// Screen cells to terminal output.
#include "termdraw.h"

#include "pc/cp437.h"

#include <cstdarg>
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
  memset(shown->texts, 0, sizeof shown->texts);
  shown->row = shown->col = -1;
  shown->attr = -1;
}

__attribute__((format(printf, 2, 3))) static void appendf(std::string &out, const char *fmt, ...) {
  char buf[32];
  va_list args;
  va_start(args, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  out.append(buf, n);
}

// The parts of an SGR sequence, each set or unset on its own: foreground,
// background, bold, blink, underline, invisible, reverse ("" unset).
enum { SGRFG, SGRBG, SGRBOLD, SGRBLINK, SGRUNDER, SGRINVIS, SGRREV, SGRPARTS };
using sgrparts = std::string[SGRPARTS];
static const char *const sgroff[SGRPARTS] = {"39", "49", "22", "25", "24", "28", "27"};
// The order termsgr writes them in.
static const int sgrorder[SGRPARTS] = {SGRINVIS, SGRREV, SGRUNDER, SGRFG, SGRBOLD, SGRBG, SGRBLINK};

static void sgrcolour(sgrparts &parts, int colour, bool background, const termcaps &caps) {
  std::string &out = parts[background ? SGRBG : SGRFG];
  if (caps.colours == 256) {
    uint32_t rgb = vgapalette[colour];
    out = background ? "48;2;" : "38;2;";
    appendf(out, "%u;%u;%u", rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  } else if (background) {
    appendf(out, "%d", 40 + pctoansi[colour & 7]);
  } else if (colour & 8 && !caps.boldbright) {
    // Bold too: in the default palettes of xterm and rxvt bright white is
    // hardly brighter than the normal light grey, but their bold font is
    // heavier, so set attribute letters stand out from unset ones.
    appendf(out, "%d", 90 + pctoansi[colour & 7]);
    parts[SGRBOLD] = "1";
  } else {
    appendf(out, "%d", 30 + pctoansi[colour & 7]);
    if (colour & 8) parts[SGRBOLD] = "1";
  }
}

// The monochrome adapter: underline for foreground 1 on black, nothing
// shown for black on black, reverse for black on grey, intensity, blink.
static void sgrmono(sgrparts &parts, int attr) {
  int fg = attr & 7, bg = (attr >> 4) & 7;
  if (fg == 0 && bg == 0) {
    parts[SGRINVIS] = "8";
    return;
  }
  if (bg == 7 && fg == 0) parts[SGRREV] = "7";
  if (fg == 1 && bg == 0) parts[SGRUNDER] = "4";
  if (attr & 8) parts[SGRBOLD] = "1";
  if (attr & 0x80) parts[SGRBLINK] = "5";
}

// Without colours: reverse where the background is lit, bold for intensity.
static void sgrnocolour(sgrparts &parts, int attr) {
  int fg = attr & 7, bg = (attr >> 4) & 7;
  if (bg > fg) parts[SGRREV] = "7";
  if (attr & 8) parts[SGRBOLD] = "1";
}

// The parts that show attribute attr.
static void sgrsplit(int attr, bool mono, const termcaps &caps, sgrparts &parts) {
  if (mono) {
    sgrmono(parts, attr);
  } else if (caps.colours == 0) {
    sgrnocolour(parts, attr);
  } else {
    sgrcolour(parts, attr & 0x0F, false, caps);
    sgrcolour(parts, (attr >> 4) & 7, true, caps);
    if (attr & 0x80) parts[SGRBLINK] = "5";
  }
}

void termsgr(std::string &out, int attr, bool mono, const termcaps &caps) {
  sgrparts parts;
  sgrsplit(attr, mono, caps, parts);
  out += "\x1b[0";
  for (int i : sgrorder)
    if (!parts[i].empty()) out += ";" + parts[i];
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
  case 0xAE: return '<';
  case 0xAF: return '>';  // also the marker where a host name is cut
  default: break;
  }
  static const char accented[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?";
  if (ch >= 0x80 && ch < 0x80 + sizeof accented - 1) return accented[ch - 0x80];
  return '?';
}

void termglyph(std::string &out, uint8_t ch, const termcaps &caps) {
  if (caps.utf8) {
    cp437utf8(out, ch);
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

// Appends the shorter of the sequences that go from attribute from (-1:
// unknown) to attribute to: only what differs, or a reset and all of it.
static void sgrchange(std::string &out, int from, int to, bool mono, const termcaps &caps) {
  std::string full;
  termsgr(full, to, mono, caps);
  if (from < 0) {
    out += full;
    return;
  }
  sgrparts a, b;
  std::string diff;
  sgrsplit(from, mono, caps, a);
  sgrsplit(to, mono, caps, b);
  for (int i = 0; i < SGRPARTS; i++) {
    if (a[i] == b[i]) continue;
    diff += diff.empty() ? "\x1b[" : ";";
    diff += b[i].empty() ? sgroff[i] : b[i];
  }
  if (diff.empty()) return;
  diff += 'm';
  out += diff.size() < full.size() ? diff : full;
}

// A cursor sequence with a count: ESC [ n final, the count left out when 1.
static std::string csi(int n, char final) {
  char buf[16];
  if (n == 1)
    snprintf(buf, sizeof buf, "\x1b[%c", final);
  else
    snprintf(buf, sizeof buf, "\x1b[%d%c", n, final);
  return buf;
}

int termrowof(const termview &view, int row) {
  return view.top + row - (view.hiding && row > view.hidden);
}

// The shortest bytes that move the cursor from screen cell (fr, fc) to
// (row, col) placed by view: an absolute position, or steps down by line
// feeds and across by CR and cursor-forward. from unknown (fr < 0): the
// absolute position.
static std::string cursormove(const termview &view, int fr, int fc, int row, int col) {
  char buf[32];
  int trow = termrowof(view, row), tcol = view.left + col;
  if (tcol == 0)
    snprintf(buf, sizeof buf, trow == 0 ? "\x1b[H" : "\x1b[%dH", trow + 1);
  else
    snprintf(buf, sizeof buf, "\x1b[%d;%dH", trow + 1, tcol + 1);
  std::string best = buf;
  if (fr < 0 || fc < 0 || row < fr) return best;
  int lines = trow - termrowof(view, fr);
  std::string down(lines <= 3 ? lines : 0, '\n');
  if (lines > 3) down = csi(lines, 'B');
  std::string across;  // from column fc on the target row
  if (col > fc) across = csi(col - fc, 'C');
  if (col < fc) across = fc - col <= 2 ? std::string(fc - col, '\b') : csi(fc - col, 'D');
  std::string fromleft = tcol == 0 ? "\r" : "\r" + csi(tcol, 'C');
  std::string step = down + (across.size() <= fromleft.size() ? across : fromleft);
  return step.size() < best.size() ? step : best;
}

// Moves the terminal cursor to (row, col) unless it is already there. On
// the same row a short stretch of cells the terminal already shows in the
// current attribute is written again when that is shorter than a move.
static void moveto(std::string &out, termshown *shown, int row, int col, const uint8_t *cells,
                   const termcaps &caps) {
  if (shown->row == row && shown->col == col) return;
  std::string move = cursormove(shown->view, shown->row, shown->col, row, col);
  if (shown->row == row && shown->col >= 0 && col > shown->col && col - shown->col < 8) {
    std::string gap;
    bool same = true;
    for (int c = shown->col; c < col && same; c++) {
      const uint8_t *cell = cells + (row * SCREENCOLS + c) * 2;
      same = cell[1] == shown->attr && shown->cells[row][c] == ((uint32_t)cell[1] << 8 | cell[0]) &&
             shown->texts[row][c][0] == 0;
      termglyph(gap, cell[0], caps);
    }
    if (same && gap.size() <= move.size()) move = gap;
  }
  out += move;
  shown->row = row;
  shown->col = col;
}

// The Unicode texts a draw puts in place of the cells' glyphs: "" for a
// glyph, RIGHTHALF for the right half of a two-column character (the
// left half's drawing covers it).
static const char RIGHTHALF[] = "\x01";
struct drawtexts {
  const char *text[SCREENROWS][SCREENCOLS];
};

static void celldrawtexts(drawtexts *want, const uint8_t *cells, const celltext *texts,
                          const termcaps &caps) {
  for (int r = 0; r < SCREENROWS; r++) {
    for (int c = 0; c < SCREENCOLS; c++) {
      const celltext *t =
          texts && caps.utf8 ? celltextlive(texts, cells, r * SCREENCOLS + c) : nullptr;
      want->text[r][c] = !t ? "" : t->kind == CELLRIGHT ? RIGHTHALF : t->text;
    }
  }
}

// Whether the terminal shows cell (r, c) as wanted: its glyph or text,
// and for a two-column character its right half too.
static bool cellshown(const termshown *shown, const uint8_t *cells, const drawtexts &want, int r,
                      int c) {
  const uint8_t *cell = cells + (r * SCREENCOLS + c) * 2;
  if (shown->cells[r][c] != ((uint32_t)cell[1] << 8 | cell[0])) return false;
  if (strcmp(shown->texts[r][c], want.text[r][c]) != 0) return false;
  bool wide = c + 1 < SCREENCOLS && want.text[r][c + 1] == RIGHTHALF;
  return !wide || strcmp(shown->texts[r][c + 1], RIGHTHALF) == 0;
}

// Sends the cells that differ from what the terminal shows, row by row.
static void drawdiff(std::string &out, termshown *shown, const uint8_t *cells,
                     const drawtexts &want, bool mono, const termcaps &caps) {
  for (int r = 0; r < SCREENROWS; r++) {
    if (shown->view.hiding && r == shown->view.hidden) continue;
    for (int c = 0; c < SCREENCOLS; c++) {
      const uint8_t *cell = cells + (r * SCREENCOLS + c) * 2;
      if (cellshown(shown, cells, want, r, c) || want.text[r][c] == RIGHTHALF) continue;
      moveto(out, shown, r, c, cells, caps);
      if (shown->attr != cell[1]) {
        sgrchange(out, shown->attr, cell[1], mono, caps);
        shown->attr = cell[1];
      }
      const char *text = want.text[r][c];
      if (text[0])
        out += text;
      else
        termglyph(out, cell[0], caps);
      shown->cells[r][c] = (uint32_t)cell[1] << 8 | cell[0];
      snprintf(shown->texts[r][c], sizeof shown->texts[r][c], "%s", text);
      if (c + 1 < SCREENCOLS && want.text[r][c + 1] == RIGHTHALF) {  // both halves drawn
        c++;
        shown->cells[r][c] = (uint32_t)cell[3] << 8 | cell[2];
        snprintf(shown->texts[r][c], sizeof shown->texts[r][c], "%s", RIGHTHALF);
      }
      // The cursor stays in the last column until the next character.
      shown->col = c + 1 < SCREENCOLS ? c + 1 : -1;
      if (shown->col < 0) shown->row = -1;
    }
  }
}

// The columns a scroll moves: first..last.
struct columns {
  int first = 0, last = SCREENCOLS - 1;
  bool whole() const { return first == 0 && last == SCREENCOLS - 1; }
};

// Whether cell (r, c) as wanted equals cell (from, c) of what is shown.
static bool sameas(const termshown *shown, const uint8_t *cells, const drawtexts &want, int r,
                   int from, int c) {
  const uint8_t *cell = cells + (r * SCREENCOLS + c) * 2;
  return shown->cells[from][c] == ((uint32_t)cell[1] << 8 | cell[0]) &&
         strcmp(shown->texts[from][c], want.text[r][c]) == 0;
}

// The cells of screen row r within cols that equal row from of what is shown.
static int samecells(const termshown *shown, const uint8_t *cells, const drawtexts &want, int r,
                     int from, columns cols) {
  int n = 0;
  for (int c = cols.first; c <= cols.last; c++) n += sameas(shown, cells, want, r, from, c);
  return n;
}

// The rows top..bottom that gain most when what is shown in cols moves
// by one line (up: 1, down: -1): the run of rows whose cells match the
// shown row next to them better than the shown row itself. False when no
// run gains.
static bool scrollrun(const termshown *shown, const uint8_t *cells, const drawtexts &want, int up,
                      columns cols, int *top, int *bottom) {
  int best = 0, sum = 0, start = 0;
  for (int r = 0; r < SCREENROWS; r++) {
    int from = r + up;
    int gain = from < 0 || from >= SCREENROWS ? -SCREENCOLS
                                              : samecells(shown, cells, want, r, from, cols) -
                                                    samecells(shown, cells, want, r, r, cols);
    if (sum <= 0) sum = 0, start = r;
    sum += gain;
    if (sum > best) best = sum, *top = start, *bottom = r;
  }
  return best > 0;
}

// The columns that gain most when rows top..bottom (the scroll region)
// move by one line: the run of columns whose cells match better moved
// than where they are, the row that comes in counted as lost. False when
// none gains.
static bool columnrun(const termshown *shown, const uint8_t *cells, const drawtexts &want, int up,
                      int top, int bottom, columns *cols) {
  int fresh = up > 0 ? bottom : top;
  int best = 0, sum = 0, start = 0;
  for (int c = 0; c < SCREENCOLS; c++) {
    int gain = -sameas(shown, cells, want, fresh, fresh, c);
    for (int r = top; r <= bottom; r++)
      if (r != fresh)
        gain += sameas(shown, cells, want, r, r + up, c) - sameas(shown, cells, want, r, r, c);
    if (sum <= 0) sum = 0, start = c;
    sum += gain;
    if (sum > best) best = sum, cols->first = start, cols->last = c;
  }
  return best > 0;
}

// Scrolls the terminal's rows top..bottom in cols by one line, up (1) or
// down (-1), through a scroll region (and left and right margins when
// cols are not the whole width), and moves what *shown holds the same
// way. The line that comes in is not known (its colours depend on the
// terminal), so it is drawn anew; beside a screen narrower than the
// terminal it comes in blank in the default colours. Margins are set
// for the one scroll and dropped again (resetting DECLRMM resets them).
static void scrollrows(std::string &out, termshown *shown, int top, int bottom, int up,
                       columns cols) {
  const termview &v = shown->view;
  char buf[96];
  bool whole = cols.whole();
  if (v.left > 0 && whole) {
    out += "\x1b[0m";
    shown->attr = -1;
  }
  int trow = termrowof(v, up > 0 ? bottom : top) + 1;
  const char *step = up > 0 ? "\n" : "\x1bM";
  if (whole)
    snprintf(buf, sizeof buf, "\x1b[%d;%dr\x1b[%d;1H%s\x1b[r", termrowof(v, top) + 1,
             termrowof(v, bottom) + 1, trow, step);
  else
    snprintf(buf, sizeof buf, "\x1b[?69h\x1b[%d;%dr\x1b[%d;%ds\x1b[%d;%dH%s\x1b[?69l\x1b[r",
             termrowof(v, top) + 1, termrowof(v, bottom) + 1, v.left + cols.first + 1,
             v.left + cols.last + 1, trow, v.left + cols.first + 1, step);
  out += buf;
  size_t n = (size_t)cols.last - (size_t)cols.first + 1;
  for (int k = 0; k < bottom - top; k++) {
    int to = up > 0 ? top + k : bottom - k, from = to + up;
    memmove(&shown->cells[to][cols.first], &shown->cells[from][cols.first],
            n * sizeof shown->cells[0][0]);
    memmove(&shown->texts[to][cols.first], &shown->texts[from][cols.first],
            n * sizeof shown->texts[0][0]);
  }
  int fresh = up > 0 ? bottom : top;
  for (int c = cols.first; c <= cols.last; c++) {
    shown->cells[fresh][c] = TERMUNKNOWN;
    memset(shown->texts[fresh][c], 0, sizeof shown->texts[fresh][c]);
  }
  // Resetting the region homes the cursor: screen cell (0, 0) when that
  // stands in the terminal's corner.
  bool corner = v.top == 0 && v.left == 0 && !(v.hiding && v.hidden == 0);
  shown->row = shown->col = corner ? 0 : -1;
}

// What the scroll of rows t..b (as scrollrun found them) in cols sends,
// with the cells that differ after it, into viascroll and *after; false
// when such a scroll cannot be made (it would cross the screen's edge or
// the row left out).
static bool tryscroll(const termshown *shown, const uint8_t *cells, const drawtexts &want, int up,
                      int t, int b, columns cols, bool mono, const termcaps &caps,
                      std::string *viascroll, termshown *after) {
  int top = up > 0 ? t : t - 1, bottom = up > 0 ? b + 1 : b;
  if (top < 0 || bottom >= SCREENROWS || top >= bottom) return false;
  if (shown->view.hiding && shown->view.hidden >= top && shown->view.hidden <= bottom) return false;
  *after = *shown;
  viascroll->clear();
  scrollrows(*viascroll, after, top, bottom, up, cols);
  drawdiff(*viascroll, after, cells, want, mono, caps);
  return true;
}

void termdrawcells(std::string &out, termshown *shown, const uint8_t *cells, bool mono,
                   const termcaps &caps, const celltext *texts) {
  if (shown->mono != mono) {
    terminvalidate(shown);
    shown->mono = mono;
  }
  static drawtexts want;
  celldrawtexts(&want, cells, texts, caps);
  termshown plain = *shown;
  std::string best;
  drawdiff(best, &plain, cells, want, mono, caps);
  // A scroll of the whole width, and where the terminal has margins, of
  // the columns that gain most (one pane beside another).
  termshown *chosen = &plain, scrolled[4];
  std::string viascroll;
  for (int i = 0; i < 2; i++) {
    int up = i == 0 ? 1 : -1, t, b;
    if (best.size() < 32 || !scrollrun(shown, cells, want, up, columns{}, &t, &b)) continue;
    termshown *mine = &scrolled[2 * i];
    if (tryscroll(shown, cells, want, up, t, b, columns{}, mono, caps, &viascroll, mine) &&
        viascroll.size() < best.size()) {
      best = viascroll;
      chosen = mine;
    }
    columns cols;
    if (!caps.margins) continue;
    int top = up > 0 ? t : t - 1, bottom = up > 0 ? b + 1 : b;
    if (top < 0 || bottom >= SCREENROWS) continue;
    if (!columnrun(shown, cells, want, up, top, bottom, &cols) || cols.whole()) continue;
    if (!scrollrun(shown, cells, want, up, cols, &t, &b)) continue;
    mine = &scrolled[2 * i + 1];
    if (tryscroll(shown, cells, want, up, t, b, cols, mono, caps, &viascroll, mine) &&
        viascroll.size() < best.size()) {
      best = viascroll;
      chosen = mine;
    }
  }
  out += best;
  *shown = *chosen;
}
