// The message box: a bordered window of two text rows centred on the
// screen, the wait for a key or click, and the answers to questions.
#include "msgbox.h"

#include "keys.h"
#include "mouse.h"
#include "video.h"
#include "window.h"

#include <cstdio>
#include <cstring>

uint8_t answerall;     // 1 after G to a yes/no/go question: later ones answer yes unseen
int (*msgboxmouse)();  // the program's answer: 1 while a mouse is in use; null: none
int (*msgboxgo)();     // the program's answer: 1 while G (yes to all) is taken; null: never

static int upcase(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// Opens the box for lines of lengths a and b and writes them, the longer
// from interior column 1 and the shorter centred under or over it.
static WindowHandle msgboxopen(const char *line1, int a, const char *line2, int b) {
  int longer = a > b ? a : b, c = longer + 2;
  WindowHandle w = wn_open(WNPAGEBORDERED, 10, 39 - c / 2, c, 2, conlook.reverse, conlook.normal);
  if (line1) winputs(w, 0, (longer - a) / 2 + 1, line1, conlook.reverse);
  if (line2) winputs(w, 1, (longer - b) / 2 + 1, line2, conlook.reverse);
  return w;
}

// Waits until a key is available; for kind 2 with the mouse in use a click
// also ends the wait: a press after every button was up, then its release.
// A key is always taken, even while a button is held or its release was
// lost on the way (terminals and multiplexers lose some).
static void msgboxwait(int kind) {
  bool mouse = msgboxmouse && msgboxmouse();
  bool up = !(mouse && mousebuttons);  // every button was up since the box opened
  while (!keywaiting()) {
    if (kind != 2 || !mouse) continue;
    mousestate(&mousebuttons, &mousecol, &mouserow);
    if (mousebuttons && up) {  // a click: the state of its press stays for the caller
      int buttons, col, row;
      do {
        if (keywaiting()) return;
        mousestate(&buttons, &col, &row);
      } while (buttons);
      return;
    }
    if (!mousebuttons) up = true;
  }
}

// Reads the key that ended the wait and turns it into the kind's answer.
static int msgboxanswer(int kind) {
  int key = getkey();
  flushkeys();
  if (kind == 3) return (int8_t)key;
  if (kind == 5 && msgboxgo && msgboxgo() && upcase(key) == 'G') {
    key = 'Y';
    answerall = 1;
  }
  return upcase(key) == 'Y';
}

int msgbox(int kind, const char *line1, const char *line2) {
  if (kind == 1) {
    answerall = 0;
    return 0;
  }
  if (kind < 2 || kind > 5) return 0;
  if (kind == 5 && answerall) return 1;
  flushkeys();
  int a = line1 ? (int)strlen(line1) : 0, b = line2 ? (int)strlen(line2) : 0;
  if ((a > b ? a : b) > MSGBOXLINE) return -1;
  WindowHandle w = msgboxopen(line1, a, line2, b);
  msgboxwait(kind);
  wn_close(w);
  if (kind == 2) {
    flushkeys();
    return 0;
  }
  return msgboxanswer(kind);
}

const char *msgboxfit(const char *text) {
  static char fitted[MSGBOXLINE + 1];
  size_t len = strlen(text);
  if (len <= MSGBOXLINE) return text;
  snprintf(fitted, sizeof fitted, "...%s", text + len - (MSGBOXLINE - 3));
  return fitted;
}

void msgboxreset() { answerall = 0; }
