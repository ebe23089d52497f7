// The virtual PC's keyboard buffer, BIOS video services and mouse driver.
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/screen.h"
#include "support/screentext.h"

#include <gtest/gtest.h>

TEST(machine, dosrawkeygiveszerothenscancode) {
  machinereset({});
  kbdpush('a', false);
  kbdpush(187, true);    // F1
  kbdpush(0x82, false);  // a typed character above 127 arrives as itself
  EXPECT_EQ(dosrawkey(), 'a');
  EXPECT_EQ(dosrawkey(), 0);
  EXPECT_EQ(dosrawkey(), 59);
  EXPECT_EQ(dosrawkey(), 0x82);
  EXPECT_EQ(doskeyready(), 0);
}

TEST(machine, keybufferholdsfifteenkeys) {
  machinereset({});
  for (int i = 0; i < KBDBUFKEYS; i++) EXPECT_TRUE(kbdpush('0' + i, false));
  EXPECT_FALSE(kbdpush('x', false));
  EXPECT_EQ(kbdpeek() & 0xFF, '0');
  EXPECT_EQ(kbdread() & 0xFF, '0');
  EXPECT_TRUE(kbdpush('x', false));
}

TEST(machine, scrollmovesonlytherectangle) {
  machinereset({});
  for (int r = 0; r < 25; r++) vram[(r * 80 + 5) * 2] = (uint8_t)('A' + r);
  vidscroll(0, 1, 0x17, 2, 5, 4, 5);  // up one line over rows 2-4, column 5
  EXPECT_EQ(screentext(1, 5, 1), "B");
  EXPECT_EQ(screentext(2, 5, 1), "D");
  EXPECT_EQ(screentext(3, 5, 1), "E");
  EXPECT_EQ(screentext(4, 5, 1), " ");
  EXPECT_EQ(screenattr(4, 5), 0x17);
  EXPECT_EQ(screentext(5, 5, 1), "F");
  vidscroll(1, 2, 0x07, 0, 5, 24, 5);  // down two lines over the whole column
  EXPECT_EQ(screentext(0, 5, 1) + screentext(1, 5, 1) + screentext(2, 5, 1), "  A");
}

TEST(machine, teletypewrapsandscrolls) {
  machinereset({});
  vidsetcursorpos(0, 24, 78);
  vram[(24 * 80 + 78) * 2 + 1] = 0x07;
  for (char c : std::string("xyz")) vidteletype(c);
  EXPECT_EQ(screentext(23, 78, 2), "xy");
  EXPECT_EQ(screentext(24, 0, 1), "z");
  int row, col;
  vidgetcursorpos(0, &row, &col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 1);
}

TEST(machine, statusporttogglesandcounts) {
  machinereset({});
  int a = inportb(PORTSTATUS) & 1, b = inportb(PORTSTATUS) & 1;
  EXPECT_NE(a, b);
  EXPECT_EQ(portreads, 2u);
}

TEST(machine, mousedriver) {
  machinereset({});
  EXPECT_EQ(msdreset(), 2);
  msdinput(3, 10, 4);
  int b, x, y;
  msdstate(&b, &x, &y);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 32);
  int row, col;
  EXPECT_FALSE(msdpointer(&row, &col));  // hidden after reset
  msdshow();
  msdshow();  // the show counter stops at 0
  ASSERT_TRUE(msdpointer(&row, &col));
  EXPECT_EQ(col, 10);
  msdhide();
  EXPECT_FALSE(msdpointer(&row, &col));

  machineconfig nomouse;
  nomouse.mouse = false;
  machinereset(nomouse);
  EXPECT_EQ(msdreset(), 0);
}

// At the driver's own speeds (8, 16) the pointer is on the terminal
// pointer's cell; at other speeds it moves by the terminal's motion scaled,
// from wherever the program put it, within the screen.
TEST(machine, mousespeeds) {
  machinereset({});
  msdreset();
  const struct {
    int h, v, col, row;  // speeds, then the terminal pointer's cell
    int x, y;            // the driver's pixels after it
  } rows[] = {
      {8, 16, 10, 4, 80, 32},    // own speeds: the same cell
      {4, 8, 12, 5, 112, 48},    // twice as fast: 2 cells -> 4, 1 row -> 2
      {16, 32, 14, 7, 120, 56},  // half as fast: 2 cells -> 1, 2 rows -> 1
      {16, 32, 15, 7, 124, 56},  // half a cell kept in pixels
      {1, 1, 79, 24, 639, 199},  // far faster: stops at the screen's edge
      {8, 16, 3, 3, 24, 24},     // own speeds again: back on the cell
  };
  for (auto &r : rows) {
    msdsetspeed(r.h, r.v);
    msdinput(0, r.col, r.row);
    EXPECT_EQ(msd.x, r.x) << r.h << " " << r.col;
    EXPECT_EQ(msd.y, r.y) << r.v << " " << r.row;
  }
  msdsetspeed(4, 8);
  msdsetpos(320, 96);  // a program's move stays; motion goes on from there
  msdinput(0, 4, 3);
  EXPECT_EQ(msd.x, 336);
  EXPECT_EQ(msd.y, 96);
}

TEST(machine, monochromemode) {
  machineconfig mono;
  mono.mono = true;
  machinereset(mono);
  EXPECT_EQ(vidgetmode(), 7);
  EXPECT_EQ(peekb(SEGBIOS, BDAVIDEOMODE), 7);
  EXPECT_EQ(bda[BDACURSORSTART], 0x0B);
  EXPECT_EQ(bda[BDACURSOREND], 0x0C);
}

#include "frontend/scripted.h"

// Starts program on a fresh machine under the scripted front end.
static void machinerun(std::function<int()> program) {
  scriptstop();
  machinereset({});
  scriptrun(std::move(program));
}

// A program that polls keyboard and mouse as the main loop does must be put
// to sleep, not spin: count its polling turns between events.
TEST(machine, pollingprogramsleepsbetweenevents) {
  static int turns, lastkey, lastbuttons;
  turns = lastkey = lastbuttons = 0;
  machinerun([] {
    msdreset();
    for (;;) {
      turns++;
      if (kbdpeek() >= 0) {
        lastkey = kbdread() & 0xFF;
        if (lastkey == 'q') return 7;
        continue;
      }
      int b, x, y;
      msdstate(&b, &x, &y);
      lastbuttons = b;
    }
  });
  int start = turns;
  EXPECT_LE(start, 3);
  ASSERT_TRUE(scriptkey('a'));
  EXPECT_EQ(lastkey, 'a');
  ASSERT_TRUE(scriptmouse(1, 5, 5));
  EXPECT_EQ(lastbuttons, 1);
  ASSERT_TRUE(scriptmouse(0, 5, 5));
  EXPECT_EQ(lastbuttons, 0);
  EXPECT_LE(turns - start, 3 * 3);  // a few turns per event, never a spin
  EXPECT_TRUE(scriptrunning());
  scriptkey('q');
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(scriptexitcode(), 7);
}

TEST(machine, stoppingawaitingprogram) {
  machinerun([] {
    for (;;) dosrawkey();
    return 0;
  });
  EXPECT_TRUE(scriptrunning());
  scriptstop();
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(scriptexitcode(), -1);
}
