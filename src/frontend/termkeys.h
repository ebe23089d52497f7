// Terminal input decoder: turns the bytes a terminal sends for keys and mouse
// actions into the PC key codes and mouse reports of the virtual PC.
#pragma once
#include <cstddef>

enum termeventkind {
  TEVNONE,
  TEVKEY,
  TEVMOUSE,
  TEVSCROLLLOCK,
  TEVNUMLOCK,
  TEVWHEEL,
  TEVPASTESTART,   // a bracketed paste begins: decode what follows with pasting set
  TEVPASTEEND,     // the paste is over
  TEVSUSPEND,      // Ctrl-Z: the program is to stop as a shell job
  TEVCURSORSHAPE,  // the terminal's answer about its cursor: code is its DECSCUSR style
  TEVMARGINS,      // the terminal's answer about left/right margins: code is DECRQM's state of
                   // mode 69 (1 set, 2 reset, 0 or 4 not to be had)
};

struct termevent {
  int kind;  // termeventkind; TEVNONE: bytes dropped (unknown sequence, no PC code)
  int code;  // TEVKEY, TEVWHEEL: PC key code: a CP437 character, or an extended key's scan code +
             // 128
  bool extended;  // TEVKEY, TEVWHEEL: true when code is scan code + 128
  bool pasted;    // TEVKEY: a character of a bracketed paste
  int button;     // TEVMOUSE: 0 left, 1 middle, 2 right, 3 none (report without a button)
  int action;     // TEVMOUSE: 0 press, 1 release, 2 motion
  int col, row;   // TEVMOUSE, TEVWHEEL: terminal cell, counted from 0
};

// Decodes the first event at the front of buf[0..len). Returns the number of
// bytes it used (> 0) with *ev filled (TEVNONE for dropped input), or 0 when
// buf holds only the beginning of a sequence that more bytes may complete.
// final: no more bytes came within the escape delay; an incomplete sequence
// is then resolved as far as it goes and never returns 0 (a lone ESC is the
// Esc key, ESC + one key is Alt+key, an unfinished CSI/SS3 or UTF-8 sequence
// is dropped whole). utf8: the terminal's locale is UTF-8, in which a
// character U+0080 to U+00FF typed alone is the 8-bit meta form of Alt +
// its low 7 bits, as xterm sends it there (the program takes no typed
// character above 0x7E); otherwise each byte of 0x80 and more is that
// form. pasting: the bytes are the text of a bracketed paste, up to the
// sequence that ends it: characters as typed, each line end and tab one
// blank, other control characters dropped, never Enter and never Alt;
// any event but a pasted key or TEVNONE means the paste is over (an ESC
// that does not begin its end is taken as keys again). Ctrl-Z, which no
// screen of the programs takes, is TEVSUSPEND in each form it comes in.
// Called by the terminal front end for each batch of bytes it reads, until the
// batch is used up or only the start of a sequence remains.
size_t termdecode(const unsigned char *buf, size_t len, bool final, bool utf8, bool pasting,
                  termevent *ev);
