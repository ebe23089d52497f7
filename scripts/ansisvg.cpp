// Turns a terminal capture with its colour sequences (tmux capture-pane -e
// -p -N) into an SVG picture of the text screen: one cell per character on
// a fixed grid, each cell's background and foreground in the VGA palette,
// the characters (box drawing included) as text. Used by scripts/pictures.
//
//   ansisvg COLUMNS ROWS < capture > picture.svg
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The cell is a little lower than the font's box-drawing characters are
// tall (1.164 em in DejaVu Sans Mono), so the lines of a frame join.
constexpr int CELLW = 9, CELLH = 17;  // pixels of one cell
constexpr double FONTPX = 15;         // the font's size in pixels
constexpr double BASELINE = 13.7;     // from the cell's top

// The 16 colours in ANSI order (black, red, green, yellow, blue, magenta,
// cyan, white, then the bright ones), as the VGA draws them: ANSI's dim
// yellow is the PC's brown.
const char *const palette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                 "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                 "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};
constexpr int DEFAULTFG = 7, DEFAULTBG = 0;

struct cell {
  std::string ch = " ";  // one character, UTF-8
  std::string fg = palette[DEFAULTFG], bg = palette[DEFAULTBG];
};

struct pen {
  int fg = -1, bg = -1;      // 0-255 palette index, -1 default
  std::string fgrgb, bgrgb;  // a direct colour, when set
  bool bold = false, reverse = false;
};

std::string colour256(int n) {
  if (n < 16) return palette[n < 0 ? 0 : n];
  n &= 255;
  char buf[8];
  if (n >= 232) {
    int v = (8 + (n - 232) * 10) & 255;
    snprintf(buf, sizeof buf, "#%02x%02x%02x", v, v, v);
    return buf;
  }
  n -= 16;
  auto level = [](int i) { return i ? 55 + i * 40 : 0; };
  snprintf(buf, sizeof buf, "#%02x%02x%02x", level(n / 36), level(n / 6 % 6), level(n % 6));
  return buf;
}

// Applies the parameters of one SGR sequence to p.
void sgr(const std::vector<int> &params, pen *p) {
  for (size_t i = 0; i < params.size(); i++) {
    int v = params[i];
    if (v == 0)
      *p = pen{};
    else if (v == 1)
      p->bold = true;
    else if (v == 22)
      p->bold = false;
    else if (v == 7)
      p->reverse = true;
    else if (v == 27)
      p->reverse = false;
    else if (v >= 30 && v <= 37)
      p->fg = v - 30, p->fgrgb.clear();
    else if (v >= 90 && v <= 97)
      p->fg = v - 90 + 8, p->fgrgb.clear();
    else if (v == 39)
      p->fg = -1, p->fgrgb.clear();
    else if (v >= 40 && v <= 47)
      p->bg = v - 40, p->bgrgb.clear();
    else if (v >= 100 && v <= 107)
      p->bg = v - 100 + 8, p->bgrgb.clear();
    else if (v == 49)
      p->bg = -1, p->bgrgb.clear();
    else if ((v == 38 || v == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      (v == 38 ? p->fg : p->bg) = params[i + 2];
      (v == 38 ? p->fgrgb : p->bgrgb).clear();
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < params.size() && params[i + 1] == 2) {
      char buf[8];
      snprintf(buf, sizeof buf, "#%02x%02x%02x", params[i + 2] & 255, params[i + 3] & 255,
               params[i + 4] & 255);
      (v == 38 ? p->fgrgb : p->bgrgb) = buf;
      i += 4;
    }
  }
}

// The colours a cell gets from the pen: bold brightens a dim foreground
// (the terminal is sent bright colours in bold as well).
void paint(const pen &p, cell *c) {
  int fg = p.fg < 0 ? DEFAULTFG : p.fg;
  if (p.bold && fg < 8) fg += 8;
  std::string f = !p.fgrgb.empty() ? p.fgrgb : colour256(fg);
  std::string b = !p.bgrgb.empty() ? p.bgrgb : colour256(p.bg < 0 ? DEFAULTBG : p.bg);
  if (p.reverse) std::swap(f, b);
  c->fg = f;
  c->bg = b;
}

// The capture as rows of cells.
std::vector<std::vector<cell>> parse(const std::string &in, int cols, int rows) {
  std::vector<std::vector<cell>> screen(rows, std::vector<cell>(cols));
  pen p;
  int row = 0, col = 0;
  for (size_t i = 0; i < in.size() && row < rows;) {
    unsigned char c = in[i];
    if (c == 0x1b && i + 1 < in.size() && in[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params{0};
      for (; j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';' || in[j] == ':');
           j++) {
        if (in[j] == ';' || in[j] == ':')
          params.push_back(0);
        else
          params.back() = params.back() * 10 + (in[j] - '0');
      }
      if (j < in.size() && in[j] == 'm') sgr(params, &p);
      i = j + 1;
      continue;
    }
    if (c == 0x1b) {  // another escape: dropped with its next byte
      i += 2;
      continue;
    }
    if (c == '\n') {
      row++;
      col = 0;
      i++;
      continue;
    }
    size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    if (col < cols) {
      cell &cl = screen[row][col];
      cl.ch = in.substr(i, len);
      paint(p, &cl);
    }
    col++;
    i += len;
  }
  return screen;
}

std::string escaped(const std::string &ch) {
  if (ch == "&") return "&amp;";
  if (ch == "<") return "&lt;";
  if (ch == ">") return "&gt;";
  return ch;
}

// One row: a rectangle per run of one background, then a text element per
// run of one foreground with every glyph placed on its cell.
void writerow(const std::vector<cell> &line, int row) {
  int y = row * CELLH;
  for (size_t a = 0, b; a < line.size(); a = b) {
    for (b = a; b < line.size() && line[b].bg == line[a].bg; b++) {
    }
    if (line[a].bg != palette[DEFAULTBG])
      printf("<rect x=\"%zu\" y=\"%d\" width=\"%zu\" height=\"%d\" fill=\"%s\"/>\n", a * CELLW, y,
             (b - a) * CELLW, CELLH, line[a].bg.c_str());
  }
  for (size_t a = 0, b; a < line.size(); a = b) {
    if (line[a].ch == " ") {
      b = a + 1;
      continue;
    }
    std::string xs, text;
    for (b = a; b < line.size() && line[b].fg == line[a].fg && line[b].ch != " "; b++) {
      xs += (xs.empty() ? "" : " ") + std::to_string(b * CELLW);
      text += escaped(line[b].ch);
    }
    printf("<text x=\"%s\" y=\"%.1f\" fill=\"%s\">%s</text>\n", xs.c_str(), y + BASELINE,
           line[a].fg.c_str(), text.c_str());
  }
}

}  // namespace

int main(int argc, char **argv) {
  int cols = argc > 1 ? atoi(argv[1]) : 80, rows = argc > 2 ? atoi(argv[2]) : 25;
  std::string in((std::istreambuf_iterator<char>(std::cin)), {});
  auto screen = parse(in, cols, rows);
  printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
         "viewBox=\"0 0 %d %d\">\n",
         cols * CELLW, rows * CELLH, cols * CELLW, rows * CELLH);
  printf("<rect width=\"100%%\" height=\"100%%\" fill=\"%s\"/>\n", palette[DEFAULTBG]);
  printf("<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"%g\" "
         "xml:space=\"preserve\">\n",
         FONTPX);
  for (int r = 0; r < rows; r++) writerow(screen[r], r);
  printf("</g>\n</svg>\n");
  return 0;
}
