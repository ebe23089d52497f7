// Terminal input decoder. Reads the forms terminals use for keys and the mouse
// (plain and 8-bit meta bytes, UTF-8, ESC-prefixed Alt keys, CSI and SS3
// sequences in the xterm, rxvt, Linux console and kitty styles, X10 and SGR
// mouse reports) and gives the PC key code or mouse report each stands for.
// Terminal answers (focus, status reports, OSC and DCS strings) are
// recognised so that they can be dropped whole; bracketed pastes are read
// as text.
#include "termkeys.h"

#include <cstdint>
#include <string_view>

#include "pc/cp437.h"

enum { MODSHIFT = 1, MODALT = 2, MODCTRL = 4 };  // the modifiers that choose a PC code

constexpr int ESC = 0x1B;
constexpr int MAXFIELDS = 4;  // ';'-separated parameter fields kept
constexpr int MAXSUBS = 3;    // ':'-separated parts kept of each field

// The parameters and final byte of one CSI or SS3 sequence.
struct ctlseq {
  int prefix;                     // private marker '<', '=', '>' or '?', else 0
  int field[MAXFIELDS][MAXSUBS];  // numbers, -1 where absent
  int nfields;                    // fields present, counting those not kept
  bool odd;                       // a marker byte somewhere other than first
  int inter;                      // the last intermediate byte, or 0
  int fin;                        // the final byte
};

// Navigation keys, in the order of navcodes.
enum { NKHOME, NKUP, NKPGUP, NKLEFT, NKRIGHT, NKEND, NKDOWN, NKPGDN, NKINS, NKDEL };

// PC codes of the navigation keys: plain, and with Ctrl (0: Ctrl gives the
// plain key, -1: the combination has no code).
static const short navcodes[][2] = {{199, 247}, {200, 0}, {201, -1},  {203, 243}, {205, 244},
                                    {207, 245}, {208, 0}, {209, 246}, {210, 0},   {211, 0}};

// PC scan codes of Alt + 'a'..'z'.
static const unsigned char altletterscan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

static void setkey(termevent *ev, int code, bool extended) {
  ev->kind = TEVKEY;
  ev->code = code;
  ev->extended = extended;
}

// A typed character by its CP437 code; NUL and characters without a code
// (-1) are dropped.
static void setchar(termevent *ev, int code) {
  if (code > 0 && code < 256) setkey(ev, code, false);
}

// A mouse report; x and y count from 1.
static void setmouse(termevent *ev, int button, int action, int x, int y) {
  ev->kind = TEVMOUSE;
  ev->button = button;
  ev->action = action;
  ev->col = x - 1;
  ev->row = y - 1;
}

// Modifier bits of a modifier parameter (1 + a bit mask; absent or 1: none).
static int modbits(int m) { return m > 1 ? (m - 1) & (MODSHIFT | MODALT | MODCTRL) : 0; }

// A control character: Ctrl-Z suspends; the others are keys.
static void setcontrol(termevent *ev, int code) {
  if (code == 0x1A)
    ev->kind = TEVSUSPEND;
  else
    setchar(ev, code);
}

// A byte below 0x80 typed on its own.
static void plainkey(int c, termevent *ev) {
  if (c == '\n') c = '\r';
  if (c == 0x7F) c = 8;
  setcontrol(ev, c);
}

// Alt + a character: letters and the digits 1-8 have PC codes, the rest none.
static void altkey(int c, termevent *ev) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') setkey(ev, altletterscan[c - 'a'] + 128, true);
  if (c >= '1' && c <= '8') setkey(ev, 248 + c - '1', true);
  if (c == '.') setkey(ev, 0x34 + 128, true);  // the scan code of the '.' key
}

// Ctrl + a character: letters and [ \ ] give their control codes.
static void ctrlkey(int c, termevent *ev) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= ']')) setcontrol(ev, c & 0x1F);
}

// Function key n (1-12). F11 has no PC code; F12 stands in for Scroll Lock.
static void fkeyevent(int n, int mods, termevent *ev) {
  if (n == 12) ev->kind = TEVSCROLLLOCK;
  if (n < 1 || n > 10) return;
  int base = mods & MODALT ? 232 : mods & MODCTRL ? 222 : mods & MODSHIFT ? 212 : 187;
  setkey(ev, base + n - 1, true);
}

// A navigation key (NKHOME...). Shift and Alt leave it plain.
static void navkeyevent(int nk, int mods, termevent *ev) {
  int code = navcodes[nk][0];
  if (mods & MODCTRL && navcodes[nk][1] != 0) code = navcodes[nk][1];
  if (code > 0) setkey(ev, code, true);
}

// The keys named by a letter final, common to CSI and SS3: A-D cursor keys,
// H Home, F End, P-S F1-F4, Z Shift-Tab. E (keypad 5) and others have none.
static void letterkey(int c, int mods, termevent *ev) {
  switch (c) {
  case 'A': navkeyevent(NKUP, mods, ev); break;
  case 'B': navkeyevent(NKDOWN, mods, ev); break;
  case 'C': navkeyevent(NKRIGHT, mods, ev); break;
  case 'D': navkeyevent(NKLEFT, mods, ev); break;
  case 'H': navkeyevent(NKHOME, mods, ev); break;
  case 'F': navkeyevent(NKEND, mods, ev); break;
  case 'P':
  case 'Q':
  case 'R':
  case 'S': fkeyevent(c - 'P' + 1, mods, ev); break;
  case 'Z': setkey(ev, 143, true); break;
  }
}

// The keys numbered in the CSI n ~ form (also rxvt's $ ^ @ finals).
static void tildekey(int n, int mods, termevent *ev) {
  static const signed char nav[9] = {-1,     NKHOME, NKINS,  NKDEL, NKEND,
                                     NKPGUP, NKPGDN, NKHOME, NKEND};
  if (n >= 1 && n <= 8) navkeyevent(nav[n], mods, ev);
  if (n >= 11 && n <= 15) fkeyevent(n - 10, mods, ev);
  if (n >= 17 && n <= 21) fkeyevent(n - 11, mods, ev);
  if (n == 23 || n == 24) fkeyevent(n - 12, mods, ev);
}

// A key given by its Unicode code point and modifiers, as the kitty and
// modifyOtherKeys forms report it. shifted: the code point with Shift, or -1.
static void unicodekey(int cp, int shifted, int mods, termevent *ev) {
  if (cp < 0) return;
  if (mods & MODALT) {
    altkey(cp, ev);
  } else if (cp == '\t') {
    if (mods & MODSHIFT)
      setkey(ev, 143, true);
    else
      setchar(ev, '\t');
  } else if (cp == '\r' || cp == ESC || cp == 8 || cp == 0x7F) {
    plainkey(cp, ev);
  } else if (mods & MODCTRL) {
    ctrlkey(cp, ev);
  } else {
    if (mods & MODSHIFT && shifted > 0)
      cp = shifted;
    else if (mods & MODSHIFT && cp >= 'a' && cp <= 'z')
      cp -= 'a' - 'A';
    if (cp >= 0x20) setchar(ev, cp437fromunicode((uint32_t)cp));
  }
}

// A kitty functional key (a number in the private use area): lock keys,
// F1-F12 and the keypad; modifier-only keys and the rest have no code.
static void kittyfunckey(int code, int mods, termevent *ev) {
  static const char kpchars[] = "0123456789./*-+\r=";
  static const signed char kpnav[] = {NKLEFT, NKRIGHT, NKUP,  NKDOWN, NKPGUP,
                                      NKPGDN, NKHOME,  NKEND, NKINS,  NKDEL};
  if (code == 57359) ev->kind = TEVSCROLLLOCK;
  if (code == 57360) ev->kind = TEVNUMLOCK;
  if (code >= 57364 && code <= 57375) fkeyevent(code - 57363, mods, ev);
  if (code >= 57399 && code <= 57415) setchar(ev, kpchars[code - 57399]);
  if (code >= 57417 && code <= 57426) navkeyevent(kpnav[code - 57417], mods, ev);
}

// The kitty form CSI code[:shifted[:base]] ; mods[:event] ; text u (releases
// are already dropped). Typed text wins unless Alt or Ctrl is held.
static void decodekitty(const ctlseq *s, int mods, termevent *ev) {
  int code = s->field[0][0], text = s->field[2][0];
  if (code >= 57344 && code <= 63743) {
    kittyfunckey(code, mods, ev);
  } else if (text > 0 && !(mods & (MODALT | MODCTRL))) {
    if (text >= 0x20) setchar(ev, cp437fromunicode((uint32_t)text));
  } else {
    // Alt and Ctrl go by the key's place on a US layout when it types a
    // non-ASCII character on the user's.
    if (code > 0x7F && s->field[0][2] > 0 && mods & (MODALT | MODCTRL)) code = s->field[0][2];
    unicodekey(code, s->field[0][1], mods, ev);
  }
}

// The wheel: the PC mouse has none, so a turn up or down is the Up or Down
// key at the cell turned over, as terminals scroll full-screen programs;
// sideways turns and extra buttons are dropped. b: the button code with
// its wheel bit (64); x and y from 1.
static void wheelevent(int b, int x, int y, termevent *ev) {
  if ((b & (64 | 128)) != 64 || (b & 3) > 1 || x < 1 || y < 1) return;
  setkey(ev, navcodes[(b & 3) == 0 ? NKUP : NKDOWN][0], true);
  ev->kind = TEVWHEEL;
  ev->col = x - 1;
  ev->row = y - 1;
}

// Mouse report in the X10 button byte form (also urxvt's decimal form):
// cb without its offset of 32, x and y from 1.
static void x10mouseevent(int cb, int x, int y, termevent *ev) {
  if (cb >= 0 && cb & 64) wheelevent(cb, x, y, ev);
  if (cb < 0 || x < 1 || y < 1 || cb & (64 | 128)) return;
  int button = cb & 3;
  int action = cb & 32 ? 2 : button == 3 ? 1 : 0;
  setmouse(ev, button, action, x, y);
}

// Mouse report in the SGR form CSI < b ; x ; y M (press, motion) or m
// (release); a wheel turn is a key.
static void decodesgrmouse(const ctlseq *s, termevent *ev) {
  int b = s->field[0][0], x = s->field[1][0], y = s->field[2][0];
  if (s->nfields == 3 && b >= 0 && b & 64 && s->fin == 'M') wheelevent(b, x, y, ev);
  if (s->nfields != 3 || b < 0 || x < 1 || y < 1 || b & (64 | 128)) return;
  int action = s->fin == 'm' ? 1 : b & 32 ? 2 : 0;
  setmouse(ev, b & 3, action, x, y);
}

// Splits the parameter bytes p[0..n) into fields and sub-fields.
static void parseparams(const unsigned char *p, size_t n, ctlseq *s) {
  *s = {};
  for (auto &f : s->field)
    for (int &v : f) v = -1;
  size_t i = 0;
  if (n > 0 && p[0] >= '<') s->prefix = p[i++];
  s->nfields = i < n ? 1 : 0;
  int f = 0, sub = 0;
  for (; i < n; i++) {
    int c = p[i];
    if (c == ';') {
      if (f < MAXFIELDS) f++;
      if (s->nfields < 1000) s->nfields++;
      sub = 0;
    } else if (c == ':') {
      if (sub < MAXSUBS) sub++;
    } else if (c >= '0' && c <= '9') {
      if (f >= MAXFIELDS || sub >= MAXSUBS) continue;
      int *v = &s->field[f][sub];
      if (*v < 0) *v = 0;
      if (*v < 10000000) *v = *v * 10 + (c - '0');
    } else {
      s->odd = true;
    }
  }
}

static bool alldigits(const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (p[i] < '0' || p[i] > '9') return false;
  return n > 0;
}

// Finds the end of the CSI sequence at buf and reads its parameters into s.
// Returns 1 when a final byte ends it, 0 when buf ends first, -1 when another
// byte breaks it off; *used is its length (without the breaking byte).
// rxvt's CSI n $ (Shift) ends at the '$' although that is an intermediate.
static int scancsi(const unsigned char *buf, size_t len, ctlseq *s, size_t *used) {
  size_t i = 2;
  while (i < len && buf[i] >= 0x30 && buf[i] <= 0x3F) i++;
  parseparams(buf + 2, i - 2, s);
  if (i < len && buf[i] == '$' && alldigits(buf + 2, i - 2)) {
    s->fin = '$';
    *used = i + 1;
    return 1;
  }
  while (i < len && buf[i] >= 0x20 && buf[i] <= 0x2F) s->inter = buf[i++];
  *used = i;
  if (i == len) return 0;
  if (buf[i] < 0x40 || buf[i] > 0x7E) return -1;
  s->fin = buf[i];
  *used = i + 1;
  return 1;
}

// The event of a complete CSI sequence. extramods: modifiers from an ESC
// prefix. A CSI 1 ; m R is F3; with any other parameters it is a cursor
// position report and dropped.
static void csievent(const ctlseq *s, int extramods, termevent *ev) {
  int n = s->field[0][0], m = s->field[1][0];
  int mods = modbits(m) | extramods;
  if (s->prefix == '<' && (s->fin == 'M' || s->fin == 'm')) decodesgrmouse(s, ev);
  if (s->prefix == '?' && s->inter == '$' && s->fin == 'y' && n == 69 && s->nfields == 2) {
    ev->kind = TEVMARGINS;  // DECRPM: CSI ? 69 ; state $ y
    ev->code = m;
  }
  if (s->prefix || s->odd || s->inter) return;
  if (s->field[1][1] == 3) return;  // a key release (kitty event types)
  switch (s->fin) {
  case '~':
    if (n == 27 && s->nfields >= 3)
      unicodekey(s->field[2][0], -1, mods, ev);
    else if ((n == 200 || n == 201) && s->nfields == 1)
      ev->kind = n == 200 ? TEVPASTESTART : TEVPASTEEND;
    else
      tildekey(n, mods, ev);
    break;
  case '$': tildekey(n, MODSHIFT | extramods, ev); break;
  case '^': tildekey(n, MODCTRL | extramods, ev); break;
  case '@': tildekey(n, MODCTRL | MODSHIFT | extramods, ev); break;
  case 'u': decodekitty(s, mods, ev); break;
  case 'M':
    if (s->nfields == 3) x10mouseevent(n - 32, m, s->field[2][0], ev);
    break;
  case 'R':
    if (s->nfields < 2 || (n == 1 && m > 1)) letterkey('R', mods, ev);
    break;
  case 'a':
  case 'b':
  case 'c':
  case 'd': letterkey(s->fin - 'a' + 'A', mods | MODSHIFT, ev); break;  // rxvt Shift+cursor
  default: letterkey(s->fin, mods, ev);
  }
}

// The Linux console's F1-F5: ESC [ [ A..E.
static size_t decodelinuxfkey(const unsigned char *buf, size_t len, bool final, int extramods,
                              termevent *ev) {
  if (len < 4) return final ? len : 0;
  int c = buf[3];
  if (c >= 'A' && c <= 'E') fkeyevent(c - 'A' + 1, extramods, ev);
  return c >= 0x40 && c <= 0x7E ? 4 : 3;
}

// X10 mouse report: ESC [ M and three raw bytes offset by 32.
static size_t decodex10mouse(const unsigned char *buf, size_t len, bool final, termevent *ev) {
  if (len < 6) return final ? len : 0;
  x10mouseevent(buf[3] - 32, buf[4] - 32, buf[5] - 32, ev);
  return 6;
}

// A sequence starting ESC [ (len >= 3).
static size_t decodecsi(const unsigned char *buf, size_t len, bool final, int extramods,
                        termevent *ev) {
  if (buf[2] == '[') return decodelinuxfkey(buf, len, final, extramods, ev);
  if (buf[2] == 'M') return decodex10mouse(buf, len, final, ev);
  ctlseq s;
  size_t used;
  int state = scancsi(buf, len, &s, &used);
  if (state == 0) return final ? len : 0;
  if (state > 0) csievent(&s, extramods, ev);
  return used;
}

// The key named by an SS3 final: as CSI letters, plus the application keypad
// (M Enter, X =, j-y * + , - . / 0-9) and rxvt's Ctrl+cursor keys (a-d).
static void ss3key(int c, int mods, termevent *ev) {
  static const char keypad[] = "*+,-./0123456789";
  if (c == 'M')
    setchar(ev, '\r');
  else if (c == 'X')
    setchar(ev, '=');
  else if (c >= 'j' && c <= 'y')
    setchar(ev, keypad[c - 'j']);
  else if (c >= 'a' && c <= 'd')
    letterkey(c - 'a' + 'A', mods | MODCTRL, ev);
  else
    letterkey(c, mods, ev);
}

// A sequence starting ESC O (len >= 3), with modifiers as ESC O 1;5P or
// ESC O 5P. ESC O followed by a byte that cannot continue it is Alt+O.
static size_t decodess3(const unsigned char *buf, size_t len, bool final, int extramods,
                        termevent *ev) {
  size_t i = 2;
  while (i < len && buf[i] >= '0' && buf[i] <= ';') i++;
  if (i == len) return final ? len : 0;
  int c = buf[i];
  if (c < 0x40 || c > 0x7E) {
    if (i == 2) altkey('O', ev);
    return i;
  }
  ctlseq s;
  parseparams(buf + 2, i - 2, &s);
  int m = s.nfields >= 2 ? s.field[1][0] : s.field[0][0];
  ss3key(c, modbits(m) | extramods, ev);
  return i + 1;
}

// The answer to the question about the cursor's style (DECRQSS for
// DECSCUSR), ESC P 1 $ r n SP q and its end, in the n bytes at buf.
static void cursorreply(const unsigned char *buf, size_t n, termevent *ev) {
  static const char head[] = "\x1bP1$r";
  size_t i = sizeof head - 1, at;
  if (n < i || std::string_view((const char *)buf, i) != head) return;
  int style = 0;
  for (at = i; at < n && buf[at] >= '0' && buf[at] <= '9' && style < 100; at++)
    style = style * 10 + buf[at] - '0';
  if (at == i || at + 2 > n || buf[at] != ' ' || buf[at + 1] != 'q') return;
  ev->kind = TEVCURSORSHAPE;
  ev->code = style;
}

// An OSC or DCS string (ESC ] or ESC P, ended by BEL or ESC \): dropped
// whole. CAN or SUB cancel it; another ESC breaks it off before that ESC.
static size_t decodestring(const unsigned char *buf, size_t len, bool final) {
  for (size_t i = 2; i < len; i++) {
    if (buf[i] == 0x07 || buf[i] == 0x18 || buf[i] == 0x1A) return i + 1;
    if (buf[i] != ESC) continue;
    if (i + 1 == len) break;
    return buf[i + 1] == '\\' ? i + 2 : i;
  }
  return final ? len : 0;
}

static bool utf8cont(int lead, size_t i, int b) {
  int lo = 0x80, hi = 0xBF;
  if (i == 1 && lead == 0xE0) lo = 0xA0;  // no overlong forms
  if (i == 1 && lead == 0xED) hi = 0x9F;  // no surrogates
  if (i == 1 && lead == 0xF0) lo = 0x90;
  if (i == 1 && lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  return b >= lo && b <= hi;
}

// Reads the UTF-8 sequence at buf. Returns its length with *cp the code
// point; 1 with *cp = -1 when buf[0] starts no valid sequence; 0 when buf
// ends inside one, or with final all of buf and *cp = -2.
static size_t readutf8(const unsigned char *buf, size_t len, bool final, int *cp) {
  int lead = buf[0];
  size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
             : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                            : 0;
  *cp = -1;
  if (n == 0) return 1;
  int v = lead & (0x3F >> (n - 1));
  for (size_t i = 1; i < n; i++) {
    if (i == len) {
      *cp = -2;
      return final ? len : 0;
    }
    if (!utf8cont(lead, i, buf[i])) return 1;
    v = v << 6 | (buf[i] & 0x3F);
  }
  *cp = v;
  return n;
}

// A character at or above 0x80 in a UTF-8 locale. U+0080 to U+00FF are the
// 8-bit meta form encoded in UTF-8 (xterm's Alt there), and so is a byte
// that starts no valid sequence; other characters are typed in CP437.
static size_t decodeutf8(const unsigned char *buf, size_t len, bool final, termevent *ev) {
  int cp;
  size_t n = readutf8(buf, len, final, &cp);
  if (cp == -1) altkey(buf[0] & 0x7F, ev);
  if (cp >= 0x80 && cp <= 0xFF) altkey(cp & 0x7F, ev);
  if (cp > 0xFF) setchar(ev, cp437fromunicode((uint32_t)cp));
  return n;
}

// ESC ESC: the first is the Esc key, unless a CSI or SS3 sequence follows
// (rxvt's Alt form of the keys sent that way). A mouse report has no Alt
// form: an ESC before one is the Esc key (GNU screen holds a lone ESC
// until the next input, which may be a report).
static size_t decodeescesc(const unsigned char *buf, size_t len, bool final, termevent *ev) {
  if (len == 2 && !final) return 0;
  bool report = len >= 4 && buf[2] == '[' && (buf[3] == '<' || buf[3] == 'M');
  if (len >= 3 && (buf[2] == '[' || buf[2] == 'O') && !report) {
    if (len == 3 && !final) return 0;
    if (len > 3) {
      size_t n = buf[2] == '[' ? decodecsi(buf + 1, len - 1, final, MODALT, ev)
                               : decodess3(buf + 1, len - 1, final, MODALT, ev);
      return n ? n + 1 : 0;
    }
  }
  setkey(ev, ESC, false);
  return 1;
}

// Input starting with ESC: a lone Esc, a sequence, a terminal string, or
// Alt + the key that follows. ESC P starts a DCS string only when a parameter
// byte follows; otherwise, like ESC O alone, it is Alt+P.
static size_t decodeesc(const unsigned char *buf, size_t len, bool final, bool utf8,
                        termevent *ev) {
  if (len == 1) {
    if (final) setkey(ev, ESC, false);
    return final ? 1 : 0;
  }
  int c = buf[1];
  bool intro = c == '[' || c == 'O' || c == ']' || c == 'P';
  if (len == 2 && intro && !final) return 0;
  if (len > 2 && c == '[') return decodecsi(buf, len, final, 0, ev);
  if (len > 2 && c == 'O') return decodess3(buf, len, final, 0, ev);
  if (len > 2 && (c == ']' || (c == 'P' && buf[2] >= 0x20 && buf[2] <= 0x3F))) {
    size_t n = decodestring(buf, len, final);
    if (c == 'P') cursorreply(buf, n, ev);
    return n;
  }
  if (c == ESC) return decodeescesc(buf, len, final, ev);
  if (c >= 0x80 && utf8) {
    int cp;
    size_t n = readutf8(buf + 1, len - 1, final, &cp);  // Alt + a non-ASCII character: none
    return n ? n + 1 : 0;
  }
  if (c < 0x80) altkey(c, ev);
  return 2;
}

// The sequence that ends a bracketed paste, at the front of buf: 1 when it
// is there whole, 0 when buf ends inside it, -1 when it is not there.
static int pasteend(const unsigned char *buf, size_t len) {
  static const char end[] = "\x1b[201~";
  for (size_t i = 0; i < sizeof end - 1; i++) {
    if (i == len) return 0;
    if (buf[i] != (unsigned char)end[i]) return -1;
  }
  return 1;
}

// One character of a bracketed paste: typed as it is, a line end (CR, LF,
// CR LF) or a tab as one blank, other control characters dropped. An ESC
// that does not begin the paste's end means the end was lost (input that
// never closed its paste must not leave the keys dead): it starts keys
// again, and the key it begins comes without the pasted mark.
static size_t decodepasted(const unsigned char *buf, size_t len, bool final, bool utf8,
                           termevent *ev) {
  int c = buf[0], cp = c;
  size_t n = 1;
  if (c == ESC) {
    int end = pasteend(buf, len);
    if (end == 0 && !final) return 0;
    if (end < 0 || (end == 0 && final)) return termdecode(buf, len, final, utf8, false, ev);
    ev->kind = TEVPASTEEND;
    return 6;
  }
  if (c == '\r' && len == 1 && !final) return 0;  // an LF may follow
  if (c == '\r' && len > 1 && buf[1] == '\n') n = 2;
  if (c == '\r' || c == '\n' || c == '\t') cp = ' ';
  if (c >= 0x80 && utf8) n = readutf8(buf, len, final, &cp);
  int code = cp < 0x7F ? cp : cp437fromunicode((uint32_t)cp);
  if (code >= 0x20 && code != 0x7F) setchar(ev, code);  // never a control key, not even by glyph
  ev->pasted = ev->kind == TEVKEY;
  return n;
}

size_t termdecode(const unsigned char *buf, size_t len, bool final, bool utf8, bool pasting,
                  termevent *ev) {
  *ev = {};
  if (len == 0) return 0;
  if (pasting) return decodepasted(buf, len, final, utf8, ev);
  int c = buf[0];
  if (c == ESC) return decodeesc(buf, len, final, utf8, ev);
  if (c >= 0x80 && utf8) return decodeutf8(buf, len, final, ev);
  if (c >= 0x80)
    altkey(c & 0x7F, ev);
  else
    plainkey(c, ev);
  return 1;
}
