// Unicode text over screen cells: host texts written into fields, their
// widths, and dropping a cell's text when the cell is written otherwise.
#include "celltext.h"

#include "cp437.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

celltext celltexts[SCREENROWS * SCREENCOLS];  // one for each cell of the screen

static int celltextcount;  // cells that have a text now (0: nothing to drop)

static const char MARKTEXT[] = "\xE2\x80\xA6";  // the marker on a terminal that shows Unicode

namespace {

// One character of a text as it goes on the screen.
struct textunit {
  std::string text;  // UTF-8, combining marks included
  uint8_t standin;   // the code page 437 byte screen memory gets
  int width;         // 1 or 2 cells
};

// Columns by ranges, where the C library has no UTF-8 locale to ask.
struct span {
  uint32_t first, last;
};
const span WIDE[] = {{0x1100, 0x115F}, {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
                     {0x3041, 0x33FF}, {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                     {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
                     {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
const span ZERO[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x200B, 0x200F},
                     {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};

bool inspans(uint32_t cp, const span *s, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (cp >= s[i].first && cp <= s[i].last) return true;
  return false;
}

// The characters of a UTF-8 text, each with its stand-in and width.
std::vector<textunit> textunits(const char *utf8) {
  std::vector<textunit> units;
  std::string s = utf8;
  for (size_t at = 0; at < s.size();) {
    size_t from = at;
    int32_t cp = utf8decode(s, &at);
    int width = cp < 0 ? -1 : unicodewidth((uint32_t)cp);
    if (width == 0 && !units.empty() &&
        units.back().text.size() + (at - from) <= (size_t)CELLTEXTMAX) {
      units.back().text.append(s, from, at - from);  // a mark stays with its character
      continue;
    }
    if (width <= 0) {
      units.push_back({"?", '?', 1});
      continue;
    }
    int ch = cp437fromunicode((uint32_t)cp);
    units.push_back(
        {s.substr(from, at - from), (uint8_t)(ch < 0x20 || width > 1 ? '?' : ch), width});
  }
  return units;
}

// Puts text into one cell: the stand-in in screen memory, the text beside it.
void putcell(int at, uint8_t ch, int attr, int kind, const std::string &text) {
  vram[at * 2] = ch;
  vram[at * 2 + 1] = (uint8_t)attr;
  celltext &t = celltexts[at];
  t.word = (uint16_t)(attr << 8 | ch);
  t.kind = (uint8_t)kind;
  snprintf(t.text, sizeof t.text, "%s", text.c_str());
  celltextcount++;
}

// Puts units [from, to) from cell at on; returns the cell after them.
int putunits(const std::vector<textunit> &u, size_t from, size_t to, int at, int attr) {
  for (size_t i = from; i < to; i++) {
    if (u[i].width == 2) {
      putcell(at++, '?', attr, CELLWIDE, u[i].text);
      putcell(at++, '?', attr, CELLRIGHT, "");
    } else {
      putcell(at++, u[i].standin, attr, CELLTEXT, u[i].text);
    }
  }
  return at;
}

}  // namespace

int unicodewidth(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
  if (cp < 0x7F) return 1;
  // The C library's tables follow Unicode as terminals do; its C.UTF-8
  // locale is asked whatever the user's locale is, so a name takes the
  // same cells in every run.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  if (utf8) {
    locale_t before = uselocale(utf8);
    int w = wcwidth((wchar_t)cp);
    uselocale(before);
    return w;
  }
  if (inspans(cp, ZERO, sizeof ZERO / sizeof *ZERO)) return 0;
  return inspans(cp, WIDE, sizeof WIDE / sizeof *WIDE) ? 2 : 1;
}

int vidtextwidth(const char *utf8) {
  int n = 0;
  for (const textunit &u : textunits(utf8)) n += u.width;
  return n;
}

int vidwritetext(int row, int col, int width, int attr, const char *utf8, int cut) {
  if (row < 0 || row >= SCREENROWS || col < 0 || col >= SCREENCOLS || width <= 0) return 0;
  if (width > SCREENCOLS - col) width = SCREENCOLS - col;
  std::vector<textunit> u = textunits(utf8);
  int total = 0;
  for (const textunit &t : u) total += t.width;
  int at = row * SCREENCOLS + col;
  celltextdrop(at, total < width ? total : width);
  if (total <= width) {
    putunits(u, 0, u.size(), at, attr);
    screengen++;
    return total;
  }
  // Cut: the room less the marker goes to the head, the tail or both.
  int room = width - 1;
  int headroom = cut == CUTEND ? room : cut == CUTFRONT ? 0 : room - room / 3;
  size_t head = 0;
  int used = 0;
  while (head < u.size() && used + u[head].width <= headroom) used += u[head++].width;
  size_t tail = u.size();
  while (cut != CUTEND && tail > head && used + u[tail - 1].width <= room) used += u[--tail].width;
  int end = putunits(u, 0, head, at, attr);
  putcell(end++, CUTMARK, attr, CELLTEXT, MARKTEXT);
  putunits(u, tail, u.size(), end, attr);
  screengen++;
  return used + 1;
}

void celltextdrop(int at, int n) {
  if (celltextcount == 0) return;
  if (at < 0) n += at, at = 0;
  if (n > SCREENROWS * SCREENCOLS - at) n = SCREENROWS * SCREENCOLS - at;
  for (int i = at; i < at + n; i++) {
    celltext &t = celltexts[i];
    if (t.kind == CELLPLAIN) continue;
    int kind = t.kind;
    t.kind = CELLPLAIN;
    celltextcount--;
    if (kind == CELLWIDE && i + 1 < SCREENROWS * SCREENCOLS) celltextdrop(i + 1, 1);
    if (kind == CELLRIGHT && i > 0) celltextdrop(i - 1, 1);
  }
}

const celltext *celltextlive(const celltext *texts, const uint8_t *cells, int at) {
  auto holds = [&](int i, int kind) {
    const celltext &t = texts[i];
    return t.kind == kind && t.word == (uint16_t)(cells[i * 2 + 1] << 8 | cells[i * 2]);
  };
  if (at < 0 || at >= SCREENROWS * SCREENCOLS) return nullptr;
  const celltext &t = texts[at];
  switch (t.kind) {
  case CELLTEXT: return holds(at, CELLTEXT) ? &t : nullptr;
  case CELLWIDE:
    return (at + 1) % SCREENCOLS != 0 && holds(at, CELLWIDE) && holds(at + 1, CELLRIGHT) ? &t
                                                                                         : nullptr;
  case CELLRIGHT:
    return at % SCREENCOLS != 0 && holds(at, CELLRIGHT) && holds(at - 1, CELLWIDE) ? &t : nullptr;
  default: return nullptr;
  }
}

void celltextget(celltext *out, int row, int col, int rows, int cols) {
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int at = (row + r) * SCREENCOLS + col + c;
      out[r * cols + c] = at < SCREENROWS * SCREENCOLS ? celltexts[at] : celltext{};
    }
}

void celltextput(const celltext *in, int row, int col, int rows, int cols) {
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int at = (row + r) * SCREENCOLS + col + c;
      const celltext &t = in[r * cols + c];
      if (at >= SCREENROWS * SCREENCOLS || t.kind == CELLPLAIN) continue;
      if (t.word != (uint16_t)(vram[at * 2 + 1] << 8 | vram[at * 2])) continue;
      celltextdrop(at, 1);
      celltexts[at] = t;
      celltextcount++;
    }
  screengen++;
}

void celltextreset() {
  memset(celltexts, 0, sizeof celltexts);
  celltextcount = 0;
}
