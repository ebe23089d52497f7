// Tests of the terminal input decoder: the key and mouse forms of the common
// terminals, sequences that arrive in pieces, terminal answers that must be
// dropped whole, and garbage input.
#include "frontend/termkeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The bytes as hex, for failure messages.
std::string hex(const std::string &s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x ", c);
    out += b;
  }
  return out;
}

// Decodes from a heap copy of exactly the input's size, so that the address
// sanitizer reports any read past the end.
size_t decode(const std::string &s, bool final, bool utf8, termevent *ev, bool pasting = false) {
  std::unique_ptr<unsigned char[]> buf(new unsigned char[s.size()]);
  for (size_t i = 0; i < s.size(); i++) buf[i] = (unsigned char)s[i];
  return termdecode(buf.get(), s.size(), final, utf8, pasting, ev);
}

// Decodes a whole buffer as the front end does, inside and outside pastes;
// returns the events and leaves in *rest the bytes still waiting for more.
std::vector<termevent> decodeall(const std::string &s, bool final, bool utf8, size_t *rest) {
  std::vector<termevent> out;
  size_t pos = 0;
  bool pasting = false;
  while (pos < s.size()) {
    termevent ev;
    size_t n = decode(s.substr(pos), final, utf8, &ev, pasting);
    if (n == 0) break;
    pasting = ev.kind == TEVPASTESTART ||
              (pasting && (ev.kind == TEVNONE || (ev.kind == TEVKEY && ev.pasted)));
    out.push_back(ev);
    pos += n;
  }
  *rest = s.size() - pos;
  return out;
}

bool sameevent(const termevent &a, const termevent &b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TEVKEY) return a.code == b.code && a.extended == b.extended;
  if (a.kind == TEVMOUSE)
    return a.button == b.button && a.action == b.action && a.col == b.col && a.row == b.row;
  return true;
}

constexpr int NONE = -1;  // expected code when the input is dropped

struct keycase {
  std::string in;
  int code;  // PC code, NONE, or -TEVSCROLLLOCK / -TEVNUMLOCK
  bool ext;
  bool utf8 = true;
};

void checkkeys(const std::vector<keycase> &cases) {
  for (const keycase &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    ASSERT_EQ(decode(c.in, false, c.utf8, &ev), c.in.size());
    if (c.code == NONE) {
      EXPECT_EQ(ev.kind, TEVNONE);
    } else if (c.code < 0) {
      EXPECT_EQ(ev.kind, -c.code);
    } else {
      ASSERT_EQ(ev.kind, TEVKEY);
      EXPECT_EQ(ev.code, c.code);
      EXPECT_EQ(ev.extended, c.ext);
    }
  }
}

TEST(termkeys, plainbytes) {
  checkkeys({
      {"a", 'a', false},
      {"~", '~', false},
      {"\r", 13, false},
      {"\n", 13, false},
      {"\x7f", 8, false},
      {"\x08", 8, false},
      {"\t", 9, false},
      {"\x03", 3, false},
      {std::string(1, '\0'), NONE, false},
  });
}

TEST(termkeys, xtermandtmuxkeys) {
  checkkeys({
      {"\x1b[A", 200, true},   {"\x1b[B", 208, true},   {"\x1b[C", 205, true},
      {"\x1b[D", 203, true},   {"\x1b[H", 199, true},   {"\x1b[F", 207, true},
      {"\x1b[1~", 199, true},  {"\x1b[4~", 207, true},  {"\x1b[2~", 210, true},
      {"\x1b[3~", 211, true},  {"\x1b[5~", 201, true},  {"\x1b[6~", 209, true},
      {"\x1bOA", 200, true},   {"\x1bOD", 203, true},   {"\x1bOH", 199, true},
      {"\x1bOP", 187, true},   {"\x1bOS", 190, true},   {"\x1b[15~", 191, true},
      {"\x1b[17~", 192, true}, {"\x1b[21~", 196, true}, {"\x1b[24~", -TEVSCROLLLOCK, false},
      {"\x1b[Z", 143, true},   {"\x1b[R", 189, true},
  });
}

TEST(termkeys, modifiedkeys) {
  checkkeys({
      {"\x1b[1;3S", 235, true},     {"\x1b[20;3~", 240, true},   {"\x1b[21;3~", 241, true},
      {"\x1b[1;2P", 212, true},     {"\x1b[15;5~", 226, true},   {"\x1b[1;7P", 232, true},
      {"\x1b[1;5R", 224, true},     {"\x1b[1;5D", 243, true},    {"\x1b[1;5C", 244, true},
      {"\x1b[1;5H", 247, true},     {"\x1b[1;5F", 245, true},    {"\x1b[6;5~", 246, true},
      {"\x1b[1;5A", 200, true},     {"\x1b[1;2A", 200, true},    {"\x1b[1;3D", 203, true},
      {"\x1b[1;9B", 208, true},     {"\x1b[1;2Z", 143, true},    {"\x1b[1;5:2D", 243, true},
      {"\x1bO5P", 222, true},       {"\x1bO1;3Q", 233, true},    {"\x1b[27;3;97~", 158, true},
      {"\x1b[27;5;13~", 13, false}, {"\x1b[27;6;97~", 1, false},
  });
}

TEST(termkeys, consolerxvtandkeypad) {
  checkkeys({
      {"\x1b[[A", 187, true},      {"\x1b[[E", 191, true},    {"\x1b[7~", 199, true},
      {"\x1b[8~", 207, true},      {"\x1b[2$", 210, true},    {"\x1b[13$", 214, true},
      {"\x1b[11^", 222, true},     {"\x1b[7^", 247, true},    {"\x1b[8@", 245, true},
      {"\x1b[a", 200, true},       {"\x1bOd", 243, true},     {"\x1bOc", 244, true},
      {"\x1b\x1b[13~", 234, true}, {"\x1b\x1bOA", 200, true}, {"\x1bOM", 13, false},
      {"\x1bOj", '*', false},      {"\x1bOm", '-', false},    {"\x1bOn", '.', false},
      {"\x1bOp", '0', false},      {"\x1bOy", '9', false},
  });
}

TEST(termkeys, kitty) {
  checkkeys({
      {"\x1b[57359u", -TEVSCROLLLOCK, false},
      {"\x1b[57360u", -TEVNUMLOCK, false},
      {"\x1b[97;3u", 158, true},
      {"\x1b[99;5u", 3, false},
      {"\x1b[97u", 'a', false},
      {"\x1b[97;2u", 'A', false},
      {"\x1b[49:33;2u", '!', false},
      {"\x1b[97;2;65u", 'A', false},
      {"\x1b[101;;233u", 130, false},
      {"\x1b[97;1:2u", 'a', false},
      {"\x1b[97;69u", 1, false},
      {"\x1b[49;3u", 248, true},
      {"\x1b[1092::97;3u", 158, true},
      {"\x1b[13u", 13, false},
      {"\x1b[9;2u", 143, true},
      {"\x1b[127u", 8, false},
      {"\x1b[27u", 27, false},
      {"\x1b[57364;3u", 232, true},
      {"\x1b[57373u", 196, true},
      {"\x1b[57399u", '0', false},
      {"\x1b[57409u", '.', false},
      {"\x1b[57414u", 13, false},
      {"\x1b[57417u", 203, true},
      {"\x1b[57423;5u", 247, true},
      {"\x1b[57426u", 211, true},
  });
}

TEST(termkeys, altandmeta) {
  checkkeys({
      {"\x1b"
       "c",
       174, true},
      {"\x1bm", 178, true},
      {"\x1b"
       "1",
       248, true},
      {"\x1b"
       "8",
       255, true},
      {"\x1b"
       "A",
       158, true},
      {"\x1bq", 144, true},
      {"\x1b.", 180, true},  // Alt-. (scan code 34h), as in mc
      {"\x1b[46;3u", 180, true},
      {"\xe1", 158, true, false},
      {"\xb1", 248, true, false},
      {"\xc5", 146, true, false},
      {"\xc3\xa9", 151, true},  // xterm's meta form in UTF-8: U+00E9 is Alt-i
      {"\xe2\x94\x80", 196, false},
      {"\xc2\xa0", NONE, false},  // Alt-Space has no code
  });
}

// Every Alt command of the main screen in xterm's 8-bit meta form: the
// byte | 0x80 in a Latin-1 locale, that code point as UTF-8 in a UTF-8
// one; with Shift as well.
TEST(termkeys, metaformofaltcommands) {
  const struct {
    char key;
    int code;
  } alts[] = {{'a', 158}, {'c', 174}, {'d', 160}, {'e', 146}, {'l', 166}, {'m', 178},
              {'p', 153}, {'r', 147}, {'v', 175}, {'1', 248}, {'2', 249}, {'3', 250},
              {'4', 251}, {'A', 158}, {'D', 160}, {'V', 175}, {'.', 180}};
  for (const auto &a : alts) {
    int meta = (unsigned char)a.key | 0x80;
    std::string latin1(1, (char)meta);
    std::string utf8 = {(char)(0xC0 | meta >> 6), (char)(0x80 | (meta & 0x3F))};
    checkkeys({{latin1, a.code, true, false}, {utf8, a.code, true, true}});
  }
}

// Malformed UTF-8: a byte that starts no valid sequence is the meta form.
TEST(termkeys, invalidutf8) {
  struct {
    std::string in;
    size_t used;
    int code;
  } cases[] = {
      {"\xe1"
       "A",
       1, 158},                      // lead byte then no continuation: Alt-a
      {"\xb1", 1, 248},              // stray continuation byte: Alt-1
      {"\xed\xa0\x80", 1, 178},      // surrogate: Alt-m
      {"\xc0\x80", 1, NONE},         // overlong NUL: Alt-@ has no code
      {"\xf4\x90\x80\x80", 1, 148},  // past U+10FFFF: Alt-t
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    EXPECT_EQ(decode(c.in, false, true, &ev), c.used);
    if (c.code == NONE)
      EXPECT_EQ(ev.kind, TEVNONE);
    else
      EXPECT_TRUE(ev.kind == TEVKEY && ev.code == c.code && ev.extended);
  }
}

TEST(termkeys, mouse) {
  struct {
    std::string in;
    int button, action, col, row;
  } cases[] = {
      {"\x1b[<0;10;5M", 0, 0, 9, 4}, {"\x1b[<0;10;5m", 0, 1, 9, 4},
      {"\x1b[<1;3;4M", 1, 0, 2, 3},  {"\x1b[<2;1;1M", 2, 0, 0, 0},
      {"\x1b[<32;7;8M", 0, 2, 6, 7}, {"\x1b[<35;7;8M", 3, 2, 6, 7},
      {"\x1b[<16;2;3M", 0, 0, 1, 2}, {"\x1b[<0;300;120M", 0, 0, 299, 119},
      {"\x1b[M !!", 0, 0, 0, 0},     {"\x1b[M#(%", 3, 1, 7, 4},
      {"\x1b[M@((", 0, 2, 7, 7},     {"\x1b[M\"\xff\xfe", 2, 0, 222, 221},
      {"\x1b[32;10;5M", 0, 0, 9, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    ASSERT_EQ(decode(c.in, false, true, &ev), c.in.size());
    ASSERT_EQ(ev.kind, TEVMOUSE);
    EXPECT_EQ(ev.button, c.button);
    EXPECT_EQ(ev.action, c.action);
    EXPECT_EQ(ev.col, c.col);
    EXPECT_EQ(ev.row, c.row);
  }
}

// Sequences that arrive in pieces wait for more, and the escape delay
// resolves them.
TEST(termkeys, partialsequences) {
  struct {
    std::string in;
    bool utf8;
    size_t used;  // with final
    int code;     // with final
  } cases[] = {
      {"\x1b", true, 1, 27},           {"\x1b\x1b", true, 1, 27},
      {"\x1b\x1b[", true, 1, 27},      {"\x1b[", true, 2, NONE},
      {"\x1bO", true, 2, 152},         {"\x1bP", true, 2, 153},
      {"\x1b]", true, 2, NONE},        {"\x1b[1;5", true, 5, NONE},
      {"\x1b[<0;10;5", true, 9, NONE}, {"\x1b[M !", true, 5, NONE},
      {"\x1bO1;5", true, 5, NONE},     {"\x1b[[", true, 3, NONE},
      {"\x1b]0;title", true, 9, NONE}, {"\xc3", true, 1, NONE},
      {"\xf0\x9f\x98", true, 3, NONE}, {"\x1b\xe2\x94", true, 3, NONE},
      {"\x1b[27;3;97", true, 9, NONE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    EXPECT_EQ(decode(c.in, false, c.utf8, &ev), 0u);
    EXPECT_EQ(ev.kind, TEVNONE);
    EXPECT_EQ(decode(c.in, true, c.utf8, &ev), c.used);
    if (c.code == NONE)
      EXPECT_EQ(ev.kind, TEVNONE);
    else
      EXPECT_TRUE(ev.kind == TEVKEY && ev.code == c.code);
  }
}

// The wheel has no PC meaning: up and down are the Up and Down keys, at
// the cell turned over.
TEST(termkeys, wheel) {
  const struct {
    std::string in;
    int code, col, row;
  } cases[] = {{"\x1b[<64;2;2M", 200, 1, 1},
               {"\x1b[<65;30;9M", 208, 29, 8},
               {"\x1b[M`!!", 200, 0, 0},
               {"\x1b[Ma#$", 208, 2, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    EXPECT_EQ(decode(c.in, false, true, &ev), c.in.size());
    EXPECT_TRUE(ev.kind == TEVWHEEL && ev.code == c.code && ev.extended);
    EXPECT_EQ(ev.col, c.col);
    EXPECT_EQ(ev.row, c.row);
  }
}

// Terminal answers and keys without a PC code are consumed whole, so the key
// after them decodes.
TEST(termkeys, droppedsequences) {
  struct {
    std::string in;
    bool utf8;
  } cases[] = {
      {"\x1b[I", true},
      {"\x1b[O", true},
      {"\x1b[?62;22c", true},
      {"\x1b[>41;354;0c", true},
      {"\x1b[12;40R", true},
      {"\x1b[1;1R", true},
      {"\x1b[?2026;2$y", true},
      {"\x1b[?1u", true},
      {"\x1b[1 q", true},
      {"\x1b[1;2;3;4;5;6;7z", true},
      {"\x1b[99999999999999999999~", true},
      {"\x1b]11;rgb:0000/0000/0000\x07", true},
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", true},
      {"\x1bP1$r0m\x1b\\", true},
      {"\x1bP>|xterm(390)\x1b\\", true},
      {"\x1b[E", true},
      {"\x1bOE", true},
      {"\x1b[23~", true},
      {"\x1b[5;5~", true},
      {"\x1b[1;1:3D", true},
      {"\x1b[97;3:3u", true},
      {"\x1b[57441;2u", true},
      {"\x1b[57358u", true},
      {"\x1b[57361u", true},
      {"\x1b[1234567u", true},
      {"\x1b[<66;2;2M", true},  // the wheel sideways
      {"\x1b[<64;2;2m", true},  // a wheel "release" some terminals send
      {"\x1b[<128;2;2M", true},
      {"\x1b[<0;0;5M", true},
      {"\x1b"
       "9",
       true},
      {"\x1b\r", true},
      {"\x1b\xc3\xa9", true},
      {"\x1b\xe9", false},
      {"\xb9", false},
      {"\xe2\x82\xac", true},
      {"\xf0\x9f\x98\x80", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    size_t rest;
    std::vector<termevent> evs = decodeall(c.in + "x", false, c.utf8, &rest);
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].kind, TEVNONE);
    EXPECT_TRUE(evs[1].kind == TEVKEY && evs[1].code == 'x');
  }
}

// A byte that cannot continue a sequence ends it and is decoded itself.
TEST(termkeys, brokenoffsequences) {
  struct {
    std::string in;
    size_t used;
  } cases[] = {
      {"\x1b[12\x1b[A", 4},
      {"\x1b]0;title\x1b[A", 9},
      {"\x1b[[\x1b[A", 3},
      {"\x1bO1\x1b[A", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    termevent ev;
    EXPECT_EQ(decode(c.in, false, true, &ev), c.used);
    EXPECT_EQ(ev.kind, TEVNONE);
    EXPECT_EQ(decode(c.in.substr(c.used), false, true, &ev), 3u);
    EXPECT_TRUE(ev.kind == TEVKEY && ev.code == 200);
  }
  termevent ev;
  EXPECT_EQ(decode("\x1bO\r", false, true, &ev), 2u);  // Alt-O, then Enter
  EXPECT_TRUE(ev.kind == TEVKEY && ev.code == 152);
}

TEST(termkeys, decodeloop) {
  std::string in = "a\x1b[A\x1b[<0;5;6M\xc3\xa9\x1b"
                   "c\x1b[57359u\r\x1b[1;3S\x1b";
  size_t rest;
  std::vector<termevent> evs = decodeall(in, false, true, &rest);
  EXPECT_EQ(rest, 1u);  // the trailing ESC waits for the escape delay
  std::vector<int> codes;
  for (const termevent &ev : evs)
    codes.push_back(ev.kind == TEVKEY ? ev.code : ev.kind == TEVMOUSE ? -100 - ev.col : -ev.kind);
  std::vector<int> want = {'a', 200, -104, 151, 174, -TEVSCROLLLOCK, 13, 235};
  EXPECT_EQ(codes, want);

  evs = decodeall("\x1b\x1b", true, true, &rest);
  ASSERT_EQ(evs.size(), 2u);
  EXPECT_TRUE(evs[0].code == 27 && evs[1].code == 27);
}

// Ctrl-Z in each form is the suspend, never a key; the answers about the
// cursor's style and the margins give what they say, a refusal nothing.
TEST(termkeys, suspendandcursoranswer) {
  const struct {
    std::string in;
    int kind, code;
  } cases[] = {
      {"\x1a", TEVSUSPEND, 0},
      {"\x1b[122;5u", TEVSUSPEND, 0},     // kitty
      {"\x1b[27;5;122~", TEVSUSPEND, 0},  // modifyOtherKeys
      {"\x1bP1$r2 q\x1b\\", TEVCURSORSHAPE, 2},
      {"\x1bP1$r0 q\x1b\\", TEVCURSORSHAPE, 0},
      {"\x1bP0$r\x1b\\", TEVNONE, 0},
      {"\x1bP1$r0m\x1b\\", TEVNONE, 0},
      {"\x1b[?69;2$y", TEVMARGINS, 2},
      {"\x1b[?69;0$y", TEVMARGINS, 0},
      {"\x1b[?1049;2$y", TEVNONE, 0},
      {"\x1b[69;2$y", TEVNONE, 0},  // an ANSI mode's answer: not this one
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    size_t rest;
    std::vector<termevent> evs = decodeall(c.in + "x", true, true, &rest);
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].kind, c.kind);
    if (c.kind == TEVCURSORSHAPE || c.kind == TEVMARGINS) {
      EXPECT_EQ(evs[0].code, c.code);
    }
    EXPECT_TRUE(evs[1].kind == TEVKEY && evs[1].code == 'x');
  }
}

// A bracketed paste is typed text: its line ends and tabs are blanks, never
// Enter; non-ASCII characters are typed, never Alt; control characters
// inside it are dropped; the key after it is no longer pasted.
TEST(termkeys, bracketedpaste) {
  const struct {
    std::string in;
    bool utf8;
    std::string typed;  // the pasted keys as CP437 bytes
  } cases[] = {
      {"ls -l\r\nrm x\n", true, "ls -l rm x "},
      {"a\rb\tc\x03\x7f\x08\x1a"
       "d",
       true, "a b cd"},
      {"caf\xc3\xa9 \xe2\x94\x80\xc3", true, "caf\x82 \xc4"},
      {"caf\xe9\x9b", false, "caf\x82"},
      {std::string(100, 'x') + "\n", true, std::string(100, 'x') + " "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.in));
    size_t rest;
    std::vector<termevent> evs =
        decodeall("\x1b[200~" + c.in + "\x1b[201~q\xc3\xa4", true, c.utf8, &rest);
    ASSERT_EQ(rest, 0u);
    ASSERT_GE(evs.size(), 4u);
    EXPECT_EQ(evs.front().kind, TEVPASTESTART);
    std::string typed;
    size_t i = 1;
    for (; i < evs.size() && evs[i].kind != TEVPASTEEND; i++) {
      if (evs[i].kind == TEVNONE) continue;
      EXPECT_TRUE(evs[i].kind == TEVKEY && evs[i].pasted && !evs[i].extended);
      typed += (char)evs[i].code;
    }
    EXPECT_EQ(typed, c.typed);
    ASSERT_EQ(evs.size(), i + (c.utf8 ? 3 : 4));  // the end, q, Alt-d (two bytes without UTF-8)
    EXPECT_TRUE(evs[i + 1].code == 'q' && !evs[i + 1].pasted);
  }
  // A paste whose end was lost ends at the next ESC, which begins keys again.
  size_t rest;
  std::vector<termevent> evs = decodeall("\x1b[200~ab\x1b[Ac\r", false, true, &rest);
  ASSERT_EQ(evs.size(), 6u);
  EXPECT_TRUE(evs[2].pasted && evs[2].code == 'b');
  EXPECT_TRUE(evs[3].code == 200 && evs[3].extended && !evs[3].pasted);
  EXPECT_TRUE(evs[5].code == 13 && !evs[5].pasted);
  termevent ev;
  EXPECT_EQ(decode("x\x1b[20", false, true, &ev, true), 1u);
  EXPECT_EQ(decode("\x1b[20", false, true, &ev, true), 0u);  // may be the end: wait
  EXPECT_EQ(decode("\r", false, true, &ev, true), 0u);       // an LF may follow
}

// An ESC just before a mouse report is the Esc key and the report both: GNU
// screen holds a lone ESC until the next input, and sends it when a
// report arrives.
TEST(termkeys, escbeforemousereport) {
  size_t rest;
  for (std::string report : {"\x1b[<35;5;6M", "\x1b[M@%&"}) {
    std::vector<termevent> evs = decodeall("\x1b" + report, false, true, &rest);
    ASSERT_EQ(evs.size(), 2u) << hex(report);
    EXPECT_TRUE(evs[0].kind == TEVKEY && evs[0].code == 27);
    EXPECT_TRUE(evs[1].kind == TEVMOUSE && evs[1].col == 4 && evs[1].row == 5);
  }
}

void checkinvariants(const std::string &in, bool utf8) {
  termevent ev;
  size_t n = decode(in, true, utf8, &ev);
  ASSERT_TRUE(n >= 1 && n <= in.size()) << hex(in);
  if (ev.kind == TEVKEY) {
    EXPECT_TRUE(ev.code >= 1 && ev.code <= 255) << hex(in);
  }
  if (ev.kind == TEVMOUSE) {
    EXPECT_TRUE(ev.col >= 0 && ev.row >= 0) << hex(in);
  }
  EXPECT_LE(decode(in, false, utf8, &ev), in.size()) << hex(in);
  n = decode(in, true, utf8, &ev, true);  // the same bytes inside a paste
  ASSERT_TRUE(n >= 1 && n <= in.size()) << hex(in);
  if (in[0] != 0x1b) {
    EXPECT_TRUE(ev.kind == TEVNONE || (ev.kind == TEVKEY && ev.pasted && ev.code >= 0x20))
        << hex(in);
  }
}

TEST(termkeys, everybytepair) {
  for (bool utf8 : {false, true}) {
    for (int a = 0; a < 256; a++) {
      checkinvariants(std::string(1, (char)a), utf8);
      for (int b = 0; b < 256; b++) checkinvariants({(char)a, (char)b}, utf8);
    }
  }
}

// Random buffers rich in sequence bytes: decoding never overruns and always
// finishes, and a decision made on a prefix does not change when more bytes
// follow.
TEST(termkeys, garbage) {
  static const char parts[] = "\x1b\x1b\x1b[[O]P<?;;:0123456789~u$^@Mm\x07\\\xc3\xa9\xe2\x80\xf0";
  std::mt19937 rng(12345);
  for (int iter = 0; iter < 20000; iter++) {
    bool utf8 = iter & 1;
    std::string in;
    size_t len = 1 + rng() % 24;
    while (in.size() < len)
      in += rng() % 3 ? parts[rng() % (sizeof parts - 1)] : (char)(rng() % 256);
    checkinvariants(in, utf8);
    size_t rest;
    decodeall(in, true, utf8, &rest);
    ASSERT_EQ(rest, 0u) << hex(in);
    termevent whole;
    size_t n = decode(in, false, utf8, &whole);
    for (size_t p = 1; p < in.size(); p++) {
      termevent ev;
      size_t k = decode(in.substr(0, p), false, utf8, &ev);
      if (k == 0) continue;
      ASSERT_EQ(k, n) << hex(in) << "prefix " << p;
      ASSERT_TRUE(sameevent(ev, whole)) << hex(in) << "prefix " << p;
      break;
    }
  }
}

}  // namespace
