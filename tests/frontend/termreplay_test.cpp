// The renderer's output, fed to a terminal emulator (libvterm) key after
// key, shows exactly what screen memory holds: characters and colours,
// through scrolling, paging, switching panes and entering directories.
#include "console/keys.h"
#include "frontend/termdraw.h"
#include "pc/celltext.h"
#include "frontend/termfit.h"
#include "pc/cp437.h"
#include "pc/screen.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" {
#include <vterm.h>
}

namespace {

// PC colour number to the ANSI colour index the renderer asks for.
int ansiindex(int pc) {
  static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[pc & 7] + (pc & 8);
}

struct replay {
  int rows, cols;  // the emulated terminal's size
  VTerm *vt;
  VTermScreen *screen;
  termshown shown{};
  termcaps caps;
  size_t bytes = 0;
  int scrolls = 0;        // times the renderer scrolled a region of the terminal
  int marginscrolls = 0;  // ... of some columns alone, between left and right margins

  explicit replay(const termcaps &c, int r = SCREENROWS, int k = SCREENCOLS)
      : rows(r), cols(k), vt(vterm_new(r, k)), screen(vterm_obtain_screen(vt)), caps(c) {
    vterm_set_utf8(vt, 1);
    vterm_screen_reset(screen, 1);
    terminvalidate(&shown);
  }
  ~replay() { vterm_free(vt); }

  // Sends what changed in screen memory to the emulator, placed on it as
  // the terminal front end places it.
  void draw() {
    std::string out;
    if (termmove(&shown, termplace(rows, cols, vram, -1))) out += "\x1b[0m\x1b[H\x1b[2J";
    termdrawcells(out, &shown, vram, false, caps, celltexts);
    bytes += out.size();
    scrolls += out.find("r\x1b[") != std::string::npos;
    marginscrolls += out.find("\x1b[?69h") != std::string::npos;
    vterm_input_write(vt, out.data(), out.size());
  }

  // The colour the renderer asks for: an ANSI index, or the VGA palette.
  VTermColor colour(int pc) {
    static const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    VTermColor c;
    if (caps.colours == 256)
      vterm_color_rgb(&c, vga[pc] >> 16, (vga[pc] >> 8) & 0xFF, vga[pc] & 0xFF);
    else
      vterm_color_indexed(&c, (uint8_t)ansiindex(pc));
    return c;
  }

  VTermColor rgb(VTermColor c) {
    vterm_screen_convert_color_to_rgb(screen, &c);
    return c;
  }

  // The first cell where the emulator differs from screen memory, or "";
  // beside the screen the terminal is blank.
  std::string difference() {
    const termview &v = shown.view;
    for (int t = 0; t < rows; t++) {
      for (int k = 0; k < cols; k++) {
        int c, r;
        VTermScreenCell cell;
        vterm_screen_get_cell(screen, {t, k}, &cell);
        if (termtoscreen(v, k, t, &c, &r) && !(v.hiding && r == v.hidden)) continue;
        if (cell.chars[0] != 0 && cell.chars[0] != ' ')
          return "beside the screen, row " + std::to_string(t) + " col " + std::to_string(k);
      }
    }
    for (int r = 0; r < SCREENROWS; r++) {
      if (v.hiding && r == v.hidden) continue;
      for (int c = 0; c < SCREENCOLS; c++) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen, {termrowof(v, r), v.left + c}, &cell);
        uint8_t ch = vram[(r * SCREENCOLS + c) * 2], attr = vram[(r * SCREENCOLS + c) * 2 + 1];
        uint32_t want = cp437unicode[ch] == 0 ? ' ' : cp437unicode[ch];
        uint32_t got = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        // A host text shows its own characters; a wide one covers two
        // cells, the emulator's right one holding nothing of its own.
        const celltext *t = caps.utf8 ? celltextlive(celltexts, vram, r * SCREENCOLS + c) : nullptr;
        if (t && t->kind == CELLRIGHT) continue;
        if (t) {
          std::string text = t->text;
          size_t at = 0;
          want = (uint32_t)utf8decode(text, &at);
          if ((t->kind == CELLWIDE) != (cell.width == 2))
            return "row " + std::to_string(r) + " col " + std::to_string(c) + ": width " +
                   std::to_string(cell.width);
        }
        VTermColor fg = colour(attr & 0x0F), bg = colour((attr >> 4) & 7);
        VTermColor gotfg = rgb(cell.fg), gotbg = rgb(cell.bg), wantfg = rgb(fg), wantbg = rgb(bg);
        if (got != want || !vterm_color_is_equal(&gotfg, &wantfg) ||
            !vterm_color_is_equal(&gotbg, &wantbg))
          return "row " + std::to_string(r) + " col " + std::to_string(c) + ": char " +
                 std::to_string(got) + " want " + std::to_string(want) + ", colours " +
                 std::to_string(gotfg.rgb.red) + "/" + std::to_string(gotbg.rgb.red) + " want " +
                 std::to_string(wantfg.rgb.red) + "/" + std::to_string(wantbg.rgb.red) + " type " +
                 std::to_string(cell.fg.type);
      }
    }
    return "";
  }
};

}  // namespace

TEST(termreplay, emulatorshowsscreenmemory) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 0; i < 60; i++) {
    std::string name = std::string(words[i % 8]).substr(0, 5) + std::to_string(i * 7 % 100);
    z.c.file(name + (i % 3 ? ".txt" : ".c"), std::string(i * 97, 'x'));
  }
  for (int i = 0; i < 4; i++) z.c.dir("dir" + std::to_string(i) + "/sub");
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  for (termcaps caps : {termcaps{true, 16, false}, termcaps{true, 256, false}}) {
    replay rp(caps);
    rp.draw();
    ASSERT_EQ(rp.difference(), "") << caps.colours << " colours, first frame\n" << screendump();
    const int keys[] = {KEYDOWN, KEYDOWN,  KEYEND,  KEYDOWN, KEYDOWN, KEYDOWN, KEYPGDN,
                        KEYPGDN, KEYUP,    KEYHOME, KEYHOME, KEYPGUP, KEYLEFT, KEYEND,
                        KEYEND,  KEYDOWN,  KEYUP,   KEYPGUP, KEYHOME, KEYDOWN, KEYENTER,
                        KEYDOWN, KEYENTER, 'S',     'E',     KEYF7,   '.',     KEYRIGHT};
    int step = 0;
    for (int k : keys) {
      scriptkey(k);
      rp.draw();
      ASSERT_EQ(rp.difference(), "") << "after key " << step << " (" << k << ")\n" << screendump();
      step++;
    }
    if (caps.colours == 16) {
      EXPECT_GT(rp.scrolls, 0);  // Down at the bottom moved lines by a scroll region
    }
    scriptkey(KEYHOME);  // the next pass starts from another screen
  }
  scriptstop();
}

// Host names in the host name view and on the bottom line reach the
// terminal as their own characters, wide ones in two columns, through
// scrolling, a box over them, F7 and back to DOS names; without UTF-8 the
// terminal gets the code page's stand-ins in plain ASCII.
TEST(termreplay, hostnames) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
  for (int i = 0; i < 30; i++)
    z.c.file(std::to_string(10 + i) + (i % 3 == 0   ? " caf\xC3\xA9 au lait.txt"
                                       : i % 3 == 1 ? " " + japanese + ".txt"
                                                    : " " + japanese + japanese + "x.txt"));
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  replay rp(termcaps{true, 16, false});
  scriptkey('o');
  rp.draw();
  ASSERT_EQ(rp.difference(), "") << screendump();
  VTermScreenCell cell;
  vterm_screen_get_cell(rp.screen, {6, 39}, &cell);  // "11 日本語.txt": 日 after "11 "
  EXPECT_EQ(cell.chars[0], 0x65E5u);
  EXPECT_EQ(cell.width, 2);
  const int keys[] = {KEYEND,  KEYEND,  KEYDOWN, KEYUP, KEYPGUP, 'd',     'n',     KEYF7,
                      KEYHOME, KEYDOWN, 'o',     'o',   KEYPGDN, KEYLEFT, KEYRIGHT};
  int step = 0;
  for (int k : keys) {
    scriptkey(k);
    rp.draw();
    ASSERT_EQ(rp.difference(), "") << "after key " << step << " (" << k << ")\n" << screendump();
    step++;
  }
  replay ascii(termcaps{false, 16, false});
  std::string out;
  termdrawcells(out, &ascii.shown, vram, false, ascii.caps, celltexts);
  for (unsigned char ch : out) EXPECT_LT(ch, 0x80);
  EXPECT_NE(out.find("????"), std::string::npos);  // the stand-ins of wide characters
  scriptstop();
}

// In a terminal of 24 rows (the frame line under the header left out, the
// help's under its title) and in larger ones (the screen centred), the
// emulator shows screen memory through scrolling, paging and the help.
TEST(termreplay, otherterminalsizes) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 0; i < 40; i++)
    z.c.file(std::string(words[i % 8]).substr(0, 5) + std::to_string(i * 7 % 100) + ".c",
             std::string(i * 97, 'x'));
  z.c.dir("dir/sub");
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  const struct {
    int rows, cols;
    int hidden;  // the row left out on the main screen, -1 none
  } sizes[] = {{24, 80, 4}, {24, 101, 4}, {40, 120, -1}, {26, 81, -1}};
  for (auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    replay rp({true, 16, false}, size.rows, size.cols);
    rp.draw();
    EXPECT_EQ(rp.shown.view.hiding ? rp.shown.view.hidden : -1, size.hidden);
    ASSERT_EQ(rp.difference(), "") << screendump();
    const int keys[] = {KEYEND, KEYDOWN, KEYDOWN, KEYHOME,  KEYUP, KEYUP,
                        KEYEND, KEYEND,  KEYPGUP, KEYF1,    ' ',   ' ',
                        KEYESC, KEYLEFT, KEYDOWN, KEYRIGHT, KEYF7};
    int step = 0;
    for (int k : keys) {
      scriptkey(k);
      rp.draw();
      ASSERT_EQ(rp.difference(), "") << "after key " << step << " (" << k << ")\n" << screendump();
      step++;
    }
    EXPECT_GT(rp.scrolls, 0);
    scriptkey(KEYHOME);
    scriptkey(KEYHOME);
  }
  scriptstop();
}

// Where the terminal has left and right margins, a pane beside another
// scrolls alone (the tree beside the files, the files beside the tree):
// the emulator shows screen memory at every step, in 80 x 25, with a row
// left out and centred in a larger terminal, and a scrolling Down costs
// fewer bytes than without margins.
TEST(termreplay, marginsscrollonepane) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,N,1,0,1,8,16\n");
  const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 0; i < 60; i++)
    z.c.file(std::string(words[i % 8]) + std::to_string(i * 7 % 100) + ".txt",
             std::string(i * 37, 'x'));
  for (int i = 0; i < 30; i++) z.c.dir(std::string(words[i % 8]) + "dir" + std::to_string(i));
  z.start();
  ASSERT_TRUE(scriptrunning()) << screendump();
  const struct { int rows, cols; } sizes[] = {{25, 80}, {24, 80}, {30, 100}};
  for (auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    termcaps withmargins{true, 16, false};
    withmargins.margins = true;
    replay rp(withmargins, size.rows, size.cols), plain({true, 16, false}, size.rows, size.cols);
    rp.draw();
    plain.draw();
    ASSERT_EQ(rp.difference(), "") << screendump();
    std::vector<int> keys = {KEYEND, KEYPGUP, KEYPGUP, KEYPGUP};
    for (int i = 0; i < 22; i++) keys.push_back(KEYDOWN);  // the files scroll
    for (int i = 0; i < 22; i++) keys.push_back(KEYUP);
    keys.push_back(KEYLEFT);  // the tree
    for (int i = 0; i < 24; i++) keys.push_back(KEYDOWN);
    for (int i = 0; i < 24; i++) keys.push_back(KEYUP);
    int step = 0;
    for (int k : keys) {
      scriptkey(k);
      rp.draw();
      plain.draw();
      ASSERT_EQ(rp.difference(), "") << "after key " << step << " (" << k << ")\n" << screendump();
      step++;
    }
    EXPECT_GT(rp.marginscrolls, 10);
    EXPECT_EQ(plain.marginscrolls, 0);
    EXPECT_LT(rp.bytes, plain.bytes);
    scriptkey(KEYHOME);
    scriptkey(KEYRIGHT);
  }
  scriptstop();
}
