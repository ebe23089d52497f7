// The display and input settings of the configuration program.
#include "display.h"

#include "ask.h"

#include "config/config.h"
#include "config/settings.h"
#include "console/keys.h"
#include "console/mouse.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int ENTER = 13, ESC = 27;
// These are the bounds of the pointer speeds the speed test steps through.
constexpr int SPEEDMIN = 1, SPEEDMAX = 128;

const char *const colours[8] = {"black", "blue",    "green", "cyan",
                                "red",   "magenta", "brown", "white"};
// The sort key letters in menu order: choice 1 stores 'D' and choice 5 stores 'T'. sortscreen
// indexes this array by choice minus '1'.
const char SORTKEYS[] = "DENST";

void colourlist() {
  // The last colour's line is followed by two blank lines before the questions.
  for (int i = 0; i < 8; i++) sayf("\t\t%d. %s%s\n", i, colours[i], i == 7 ? "\n\n" : "");
}

// One colour digit ("Normal foreground (text)"): the digit shown is the
// default; only 0 to 7 count.
int colourdigit(const char *which, const char *part, char shown) {
  sayf("%s %s color number [%c]? ", which, part, shown);
  // shown is a hex digit of the current attribute. When it is above 7, Enter is not among the
  // allowed keys, so a digit must be typed.
  int key = askchoice("01234567", shown);
  // The chosen digit is echoed with a line end, since askchoice echoes nothing.
  sayf("%c\n", key);
  return key;
}

// A colour screen: the explanation, foreground and background, and the
// confirmation naming them; N asks again from the start.
void colourscreen(const char *const intro[4], const char *which, uint8_t *attr) {
  for (;;) {
    newscreen();
    for (int i = 0; i < 4; i++) say(intro[i]);
    colourlist();
    char digits[3];
    // In the two hex digits, digits[0] is the background and digits[1] the foreground. For
    // example, 0x17 gives "17": background '1' (blue) and foreground '7' (white).
    snprintf(digits, sizeof digits, "%02x", *attr);
    int fg = colourdigit(which, "foreground (text)", digits[1]);
    int bg = colourdigit(which, "background", digits[0]);
    // fg and bg are digit characters, so subtracting '0' indexes the colour names.
    sayf("You want %s text on a %s background [Y]? ", colours[fg - '0'], colours[bg - '0']);
    int key;
    // Only Y or N in either case, or Enter for Y, ends this loop. Other keys are ignored without a
    // bell or an echo.
    do {
      key = installkey();
      if (key == ENTER) key = 'Y';
      if (key == 'y' || key == 'n') key -= 'a' - 'A';
    } while (key != 'Y' && key != 'N');
    if (key == 'Y') {
      // The pair is written background first, the same order as the "%02x" text read above.
      // Choosing blue background and white foreground gives "17" again.
      char pair[3] = {(char)bg, (char)fg, 0};
      *attr = (uint8_t)hexbyte(pair);
      return;
    }
  }
}

void normalcolours() {
  static const char *const intro[4] = {
      "ZOLT uses the 'normal' color attribute to display most of the",
      "information on the screen.  This color is described by a foreground",
      "color number and a background color number.  Choose each from the", "list below:\n\n"};
  colourscreen(intro, "Normal", &settings.normal);
  settingsapply();
}

void reversecolours() {
  static const char *const intro[4] = {
      "ZOLT uses the 'reverse' color attribute to display tagged files",
      "and system messages.  This color is also described by a foreground",
      "color number and a background color number.  Choose each from the", "list below:\n\n"};
  colourscreen(intro, "Reverse", &settings.reverse);
  settingsapply();
}

// A choice among digits 0 to last, the current value the default.
int digitchoice(int current, char last) {
  // This holds digits '0' up to last (at most ten) plus the terminator, so last must be a digit.
  char allowed[11];
  int n = 0;
  for (char c = '0'; c <= last; c++) allowed[n++] = c;
  allowed[n] = 0;
  sayf("Your choice [%d]? ", current);
  // The digit's value is returned, not its character.
  return askchoice(allowed, '0' + current) - '0';
}

void flickerscreen() {
  newscreen();
  say("Certain older video cards have difficulty handling Direct Memory");
  say("Access.  The problem presents as a flicker or 'snow' whenever ");
  say("something is written to the screen.  ZOLT is able to prevent this");
  say("flicker, though at the expense of some of DMA's speed.  If your");
  say("video card seems to have this problem choose 'flicker prevention'.\n\n");
  say("\t\t0. No flicker prevention");
  say("\t\t1. Flicker prevention\n\n");
  // Any nonzero flicker setting is shown as 1, and the answer stores 0 or 1.
  settings.flicker = (uint8_t)digitchoice(settings.flicker ? 1 : 0, '1');
  settingsapply();
}

void sortscreen() {
  newscreen();
  say("ZOLT displays the files in the current directory in the order described");
  say("by the current sort key.  This key can be changed at any time while");
  say("the program is running.  In what order would you like the files sorted");
  say("initially? \n\n");
  say("\t\t1. File date");
  say("\t\t2. File extension");
  say("\t\t3. File name");
  say("\t\t4. File size");
  say("\t\t5. File name, tagged files first\n\n");
  // A key the file names that is none of the five shows name order.
  const char *at = settings.sortkey ? strchr(SORTKEYS, settings.sortkey) : nullptr;
  // The zero test above matters because strchr finds the terminator for 0. A found key is shown as
  // its position plus one, so 'S' at index 3 shows '4'. A missing key uses index 2 and shows '3'.
  char shown = (char)('1' + (at ? at - SORTKEYS : 2));
  sayf("Your choice [%c]? ", shown);
  // The stored value is the key letter, not the digit typed.
  settings.sortkey = SORTKEYS[askchoice("12345", shown) - '1'];
}

// A lock mode screen: the explanation (count lines), then the three modes.
void lockscreen(const char *const *text, int count, const char *name, uint8_t *mode) {
  // A stored mode above 2 is offered with 0 as its default.
  newscreen();
  for (int i = 0; i < count; i++) say(text[i]);
  sayf("\t\t0.  %s initially off\n", name);
  sayf("\t\t1.  %s initially on\n", name);
  sayf("\t\t2.  %s remains as is\n\n\n", name);
  *mode = (uint8_t)digitchoice(*mode <= 2 ? *mode : 0, '2');
}

void scrollscreen() {
  static const char *const text[2] = {
      "If Scroll Lock is on ZOLT will automatically move the pointer to the",
      "next line after you tag or untag a file.\n\n"};
  lockscreen(text, 2, "Scroll Lock", &settings.scrollmode);
}

void numscreen() {
  static const char *const text[3] = {
      "Num Lock doesn't do anything special within ZOLT. If you prefer to use",
      "the keypad rather than the separate movement keys on the AT style ",
      "keyboards ZOLT will check for you and make sure that Num Lock is off.\n\n"};
  lockscreen(text, 3, "Num Lock", &settings.nummode);
}

// A speed one step up or down, 128 and 1 wrapping to each other.
int stepspeed(int speed, int step) {
  // Stepping wraps at both ends: 128 up gives 1, and 1 down gives 128.
  if (step > 0) return speed == SPEEDMAX ? SPEEDMIN : speed + 1;
  return speed == SPEEDMIN ? SPEEDMAX : speed - 1;
}

// The speed test: the pointer moves at the speeds shown while the arrows
// change them.
void speedtest() {
  // Speeds that were declined earlier in this run (0) start from the
  // driver's own, so that the arrows count within 1 to 128.
  if (settings.hspeed < SPEEDMIN || settings.hspeed > SPEEDMAX) settings.hspeed = 8;
  // 8 and 16 are the same speeds startup gives the mouse.
  if (settings.vspeed < SPEEDMIN || settings.vspeed > SPEEDMAX) settings.vspeed = 16;
  mousesetpointer(0, 0xFFFF, 0x7700);
  mousesetpos(40, 14);
  mouseshow();
  for (;;) {
    // The '\r' rewrites this status line in place on each turn. The vertical speed comes first,
    // then the horizontal.
    sayf("[ \x18\x19 = %3d   <-> = %3d ]\r", settings.vspeed, settings.hspeed);
    // The speeds are applied before waiting for a key, so moving the mouse shows the speeds just
    // displayed.
    mousesetspeed(settings.hspeed, settings.vspeed);
    int key = installkey();
    if (key == ESC || key == ENTER) break;
    // The comparison passes as step: true (1) steps up, false (0) steps down.
    if (key == KEYUP || key == KEYDOWN) settings.vspeed = stepspeed(settings.vspeed, key == KEYUP);
    if (key == KEYRIGHT || key == KEYLEFT)
      settings.hspeed = stepspeed(settings.hspeed, key == KEYRIGHT);
  }
  // After Esc or Enter the pointer is hidden again, and the tested speeds stay in settings.
  mousehide();
}

void mousescreen() {
  // When the mouse reset returns 0, the whole screen is skipped and the mouse settings are left as
  // they are.
  if (mousereset() == 0) return;
  newscreen();
  sayf("I see that you have a mouse installed.\n");
  sayf("Would you like to use it with ZOLT [%c]? ", settings.mouseuse ? 'Y' : 'N');
  int key = installkey();
  // Only Y, y, or Enter with a Y default counts as yes. Every other key counts as no, without a
  // bell or an echo.
  if (key == ENTER) key = settings.mouseuse ? 'Y' : 'N';
  if (key == 'y') key = 'Y';
  if (key != 'Y') {
    settings.mouseuse = 0;
    // Declining zeroes both speeds. A later speed test starts those from 8 and 16 again.
    settings.hspeed = settings.vspeed = 0;
    return;
  }
  sayf("Y\n\n");
  settings.mouseuse = 1;
  sayf("Use the up and down arrows to change the vertical speed\n");
  sayf("Use the left and right arrows to change the horizontal speed\n");
  sayf("Test the speed at any time by moving the mouse.\n");
  sayf("Hit <ESC> or <RETURN> when you are satisfied\n\n");
  speedtest();
}

}  // namespace

void displayscreens() {
  normalcolours();
  reversecolours();
  flickerscreen();
  sortscreen();
  scrollscreen();
  numscreen();
  mousescreen();
}
