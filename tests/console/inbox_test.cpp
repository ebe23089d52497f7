// The input area, the field editor, and the saved screen rows.
#include "config/settings.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/frame.h"
#include "core/state.h"
#include "dos/pcboot.h"
#include "pc/keyboard.h"
#include "support/script.h"
#include "support/program.h"
#include "support/screentext.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

// The nomemory test sets this flag just before inbox and again before saverows, because each
// failure clears it.
static int failnothrow;  // 1: the next nothrow array allocation fails

// The nothrow array allocation of the whole test program, which can be
// made to fail once.
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  if (failnothrow) {
    // The flag is cleared before null is returned, so only one allocation fails and later ones go
    // through.
    failnothrow = 0;
    return nullptr;
  }
  // The ordinary array new reports failure by throwing; the catch turns that into the null result
  // the nothrow form must give.
  try {
    return ::operator new[](size);  // pairs with the ordinary delete[]
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Starts body on the scripted machine with the main screen's frame drawn.
void runboxes(std::function<void()> body, const pcconfig &cfg = {}) {
  // Each scenario starts from freshprogram with the current path set to \GAMES and the frame and
  // path header drawn, so an input box has real rows to cover and give back.
  scriptstart(cfg, [body] {
    freshprogram();
    strcpy(curpath, "\\GAMES");
    drawframe();
    showpath(0, 79);
    body();
    return 0;
  });
}

// Feeds keys that the program must all take.
void feed(const std::vector<int> &keys) {
  // A key the program does not take fails here and prints the screen, so the failing step can be
  // seen.
  for (int k : keys) EXPECT_TRUE(scriptkey(k)) << "key " << k << screendump();
}

// These helpers read the BIOS data area directly: the cursor column at BDACURSORPOS, the row in
// the byte after it, and the start and end lines of the cursor shape.
int cursorrow() { return peekb(SEGBIOS, BDACURSORPOS + 1); }
int cursorcol() { return peekb(SEGBIOS, BDACURSORPOS); }
int shapestart() { return peekb(SEGBIOS, BDACURSORSTART); }
int shapeend() { return peekb(SEGBIOS, BDACURSOREND); }

// Filled by keepframe inside the program and compared with the screen after the box closes.
std::string framerows[5];  // rows 0-4 of the main screen before an input box

void keepframe() {
  for (int r = 0; r < 5; r++) framerows[r] = screentext(r);
}

int result;       // what the last routine of a scenario returned
// Its 101 bytes hold the 100-character initial text of one response row plus its terminator.
char buf[101];    // the response buffer of a scenario
// Its 76 bytes hold a 75-character recalled answer, the widest field, plus its terminator.
char recall[76];  // the recall buffer of a scenario

}  // namespace

TEST(inbox, drawsandrestores) {
  runboxes([] {
    keepframe();
    strcpy(buf, "old");
    // The 43-character prompt is centred in the 78 inner columns with 17 blanks before it and 18
    // after. It covers columns 18 to 60, which the attribute checks probe at their ends.
    result = inbox("Enter the name of the file you wish to find", buf, 15, nullptr);
  });
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(0), "\xC9" + std::string(78, '\xCD') + "\xBB") << screendump();
  EXPECT_EQ(screentext(1), "\xBA" + std::string(17, ' ') +
                               "Enter the name of the file you wish to find" +
                               std::string(18, ' ') + "\xBA");
  EXPECT_EQ(screentext(2), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(screentext(3), "\xBA > old" + std::string(72, ' ') + "\xBA");
  EXPECT_EQ(screentext(4),
            "\xCC" + std::string(33, '\xCD') + "\xCB" + std::string(44, '\xCD') + "\xB9");
  for (int c : {0, 17, 62, 79}) EXPECT_EQ(screenattr(1, c), 0x07) << c;
  for (int c : {18, 60}) EXPECT_EQ(screenattr(1, c), 0x0F) << c;
  EXPECT_EQ(screenattr(3, 2), 0x07);
  EXPECT_EQ(screenattr(4, 40), 0x07);
  // The field begins at row 3, column 4, after the border and " > ", and the cursor waits there
  // with the overwrite shape 6 to 7.
  EXPECT_EQ(cursorrow(), 3);
  EXPECT_EQ(cursorcol(), 4);
  EXPECT_EQ(shapestart(), 6);
  EXPECT_EQ(shapeend(), 7);
  feed({'n', 'e', 'w'});
  // Escape returns 1 and leaves buf as "old" even though "new" was typed; the five covered rows
  // come back as they were.
  scriptkey(KEYESC);
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(buf, "old");
  for (int r = 0; r < 5; r++) EXPECT_EQ(screentext(r), framerows[r]) << r << screendump();
  EXPECT_EQ(screenattr(0, 34), 0x0F);  // the path header came back bright
}

TEST(inbox, dividerfollowstheactivepane) {
  const struct {
    int files;
    const char *row4;
  } rows[] = {{1, "\xC7\xC4\xC4\xC9\xCD\xCD\xB9"}, {0, "\xCC\xCD\xCD\xBB\xC4\xC4\xB6"}};
  for (auto &r : rows) {
    // The row values are copied into statics because the capture-less lambda runs later, inside
    // the script, and cannot see the loop's locals.
    static int files;
    files = r.files;
    runboxes([] {
      filepaneactive = files;
      treepaneactive = !files;
      strcpy(buf, "");
      result = inbox("Name?", buf, 12, nullptr);
    });
    scriptkey(KEYESC);
    std::string row4 = screentext(4);
    // Only columns 0 to 1, 33 to 35 and 78 to 79 of the divider row depend on whether the file
    // pane or the tree pane is active.
    EXPECT_EQ(row4.substr(0, 2) + row4.substr(33, 3) + row4.substr(78, 2), r.row4) << r.files;
  }
}

TEST(inbox, responses) {
  const std::string long100(100, 'q');
  // A null recall in a row means inbox gets no recall buffer and recallafter is not checked. Enter
  // on an empty or all-blank answer and Escape both return 1 and leave buffer and recall alone.
  // Accepted answers lose their leading blanks and are copied into the recall. The field is 75
  // cells wide, columns 4 to 78, so a 100-character initial text comes back as its first 75.
  const struct {
    const char *initial, *recall;  // recall null: no recall buffer
    int maxlen;
    std::vector<int> keys;
    int want;
    std::string buffer, recallafter;
  } rows[] = {
      {"", "", 75, {'a', 'b', 'c', KEYENTER}, 0, "abc", "abc"},
      {"", "prev", 75, {'x', KEYENTER}, 0, "x", "x"},
      {"", "prev", 75, {KEYF3, KEYENTER}, 0, "prev", "prev"},
      {"abc", "prev", 75, {KEYUP, KEYENTER}, 0, "prev", "prev"},
      // an empty recall restarts the field on its text, the cursor at its start
      {"abc", "", 75, {KEYRIGHT, KEYF3, 'X', KEYENTER}, 0, "Xbc", "Xbc"},
      {"abc", nullptr, 75, {KEYEND, KEYUP, 'X', KEYENTER}, 0, "Xbc", ""},
      {"old", "prev", 75, {' ', ' ', ' ', KEYENTER}, 1, "old", "prev"},
      {"", "prev", 75, {KEYENTER}, 1, "", "prev"},
      {"old", "prev", 75, {'n', KEYESC}, 1, "old", "prev"},
      {"  abc", "", 75, {KEYENTER}, 0, "abc", "abc"},
      {"",
       "",
       15,
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q',
        KEYENTER},
       0,
       "abcdefghijklmno",
       "abcdefghijklmno"},
      {long100.c_str(), nullptr, 100, {KEYENTER}, 0, std::string(75, 'q'), ""},
      // typing into the last cell ends the editor; it restarts at the field's start
      {"", nullptr, 75, {KEYEND, 'Z', 'A', KEYENTER}, 0, "A" + std::string(73, ' ') + "Z", ""},
  };
  for (auto &r : rows) {
    static const char *initial, *recalltext;
    static int maxlen;
    initial = r.initial, recalltext = r.recall, maxlen = r.maxlen;
    runboxes([] {
      strcpy(buf, initial);
      // The recall buffer is preloaded only for rows that name one; otherwise inbox gets nullptr.
      strcpy(recall, recalltext ? recalltext : "");
      result = inbox("Prompt", buf, maxlen, recalltext ? recall : nullptr);
    });
    feed(r.keys);
    EXPECT_FALSE(scriptrunning()) << r.initial;
    EXPECT_EQ(result, r.want) << r.initial << " " << r.keys.size();
    EXPECT_EQ(buf, r.buffer) << r.initial << " " << r.keys.size();
    // Recall is compared only when the row supplied a recall buffer.
    if (r.recall) {
      EXPECT_EQ(recall, r.recallafter) << r.initial << " " << r.keys.size();
    }
  }
}

TEST(inbox, lastcellrestartsatfieldstart) {
  runboxes([] {
    strcpy(buf, "");
    result = inbox("Prompt", buf, 75, nullptr);
  });
  // End moves to the last cell, column 78. Typing 'Z' there stores it and sends the cursor back to
  // the field's start at column 4 of row 3.
  feed({KEYEND, 'Z'});
  EXPECT_EQ(cursorrow(), 3);
  EXPECT_EQ(cursorcol(), 4);
  EXPECT_EQ(screentext(3, 78, 1), "Z");
  scriptkey(KEYESC);
}

TEST(inbox, insertmodecarriestothenextbox) {
  static char second[20];
  runboxes([] {
    strcpy(buf, "x");
    inbox("First", buf, 75, nullptr);
    strcpy(second, "yz");
    result = inbox("Second", second, 75, nullptr);
  });
  // Insert mode lives in the global insertmode, so Ins in the first box puts 'a' before 'x'. The
  // second box opens with the insert shape and inserts 'b' before "yz", and the mode is still on
  // afterwards.
  feed({KEYINS, 'a', KEYENTER});
  EXPECT_STREQ(buf, "ax");
  EXPECT_EQ(shapestart(), 2);  // the second box starts in insert mode
  EXPECT_EQ(shapeend(), 7);
  scripttype("b");
  scriptkey(KEYENTER);
  EXPECT_STREQ(second, "byz");
  EXPECT_EQ(insertmode, 1);
}

TEST(inbox, withoutbufferopensonly) {
  static int held;
  runboxes([] {
    keepframe();
    // With no buffer, inbox only draws the box and returns 0. It keeps the covered rows in
    // savedrows, so the caller must call restorerows(0, 5), which puts the frame back and releases
    // them.
    result = inbox("Copy FILE.TXT where?", nullptr, 0, nullptr);
    held = savedrows != nullptr;
    getkey();
    restorerows(0, 5);
  });
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(screentext(1, 29, 20), "Copy FILE.TXT where?");
  EXPECT_EQ(screentext(3, 0, 4), "\xBA > ");
  scriptkey('x');
  EXPECT_FALSE(scriptrunning());
  for (int r = 0; r < 5; r++) EXPECT_EQ(screentext(r), framerows[r]) << r;
  EXPECT_EQ(savedrows, nullptr);
}

TEST(inbox, nomemory) {
  static int saved;
  runboxes([] {
    keepframe();
    strcpy(buf, "old");
    // The first failure hits inbox's own allocation: it shows the memory message, returns 1 after
    // Enter, leaves buf as it was and restores the frame.
    failnothrow = 1;
    result = inbox("Prompt", buf, 75, nullptr);
    // The flag is set again for saverows. Its failure shows a second message, saverows returns 1,
    // and restorerows then has nothing to put back, so the text drawn over row 5 stays.
    failnothrow = 1;
    saved = saverows(0, 25);
    winputs(mainwindow, 5, 0, "drawn over", 0x07);
    restorerows(0, 25);  // nothing held: the screen stays
  });
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(11, 22, 36), " couldn't allocate enough memory for") << screendump();
  EXPECT_EQ(screentext(12, 31, 19), "inputmem in inbox()");
  scriptkey(KEYENTER);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(buf, "old");
  for (int r = 0; r < 5; r++) EXPECT_EQ(screentext(r), framerows[r]) << r;
  EXPECT_EQ(screentext(11, 15, 51), "Unable to allocate enough memory to save the screen")
      << screendump();
  EXPECT_EQ(screentext(12, 22, 37), "(something will probably blow up now)");
  scriptkey(KEYENTER);
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(savedrows, nullptr);
  EXPECT_EQ(screentext(5, 0, 10), "drawn over");
}

TEST(saverows, roundtrip) {
  static std::string before[25], after[25];
  runboxes([] {
    // Row r is filled with its own letter and the attribute r, so the attribute checks below show
    // attributes are saved as well as text.
    for (int r = 0; r < 25; r++)
      winputs(mainwindow, r, 0, std::string(80, (char)('A' + r)).c_str(), r);
    for (int r = 0; r < 25; r++) before[r] = screentext(r);
    // The arguments are the first row and the count: rows 7 to 9 are saved and later restored,
    // rows 6 and 10 keep the overwrite, and savedrows is released afterwards.
    result = saverows(7, 3);
    for (int r = 0; r < 25; r++) winputs(mainwindow, r, 0, std::string(80, '.').c_str(), 0x4F);
    restorerows(7, 3);
    for (int r = 0; r < 25; r++) after[r] = screentext(r);
  });
  EXPECT_EQ(result, 0);
  for (int r = 7; r < 10; r++) EXPECT_EQ(after[r], before[r]) << r;
  EXPECT_EQ(after[6], std::string(80, '.'));
  EXPECT_EQ(after[10], std::string(80, '.'));
  EXPECT_EQ(screenattr(8, 79), 8);
  EXPECT_EQ(screenattr(10, 0), 0x4F);
  EXPECT_EQ(savedrows, nullptr);
}

namespace {

// Each list of end keys is zero-terminated. editline returns when one of its keys is pressed, so
// withhome turns Home into an ending key instead of a move.
const unsigned char enterorescape[] = {KEYENTER, KEYESC, 0};
const unsigned char withhome[] = {KEYENTER, KEYHOME, 0};

}  // namespace

// The field spans row 10, columns 20 to 29, ten cells. Left and Backspace do nothing at its start.
// Tab moves eight cells, from 0 to 8 or from 2 to the last cell 9. A key typed into the last cell,
// or Right pressed there, ends the editor and is returned. Trailing blanks are trimmed and leading
// ones kept, and a 13-character text is cut to 10. A lone "*" starts the cursor after it.
TEST(editline, keys) {
  const struct {
    int insert;
    const char *text;
    const unsigned char *endkeys;
    std::vector<int> keys;
    const char *want;
    int key;
  } rows[] = {
      {0, "abcdef", enterorescape, {KEYLEFT, 'X', KEYENTER}, "Xbcdef", KEYENTER},
      {0, "abcdef", enterorescape, {KEYRIGHT, KEYRIGHT, KEYDEL, KEYESC}, "abdef", KEYESC},
      {0, "abcdef", enterorescape, {KEYRIGHT, KEYRIGHT, KEYBACKSPACE, KEYENTER}, "acdef", KEYENTER},
      {0, "abc", enterorescape, {KEYBACKSPACE, KEYENTER}, "abc", KEYENTER},  // at the start
      {0, "abcdefghij", enterorescape, {KEYEND, KEYDEL, KEYENTER}, "abcdefghi", KEYENTER},
      {0, "abcdefghij", enterorescape, {KEYEND, KEYBACKSPACE, KEYENTER}, "abcdefghj", KEYENTER},
      {0, "abcdefghij", enterorescape, {KEYHOME, KEYDEL, KEYENTER}, "bcdefghij", KEYENTER},
      {0, "abc", enterorescape, {KEYEND, KEYHOME, 'X', KEYENTER}, "Xbc", KEYENTER},
      {0, "", enterorescape, {KEYTAB, 'X', KEYENTER}, "        X", KEYENTER},
      {0, "", enterorescape, {KEYRIGHT, KEYRIGHT, KEYTAB, 'X'}, "         X", 'X'},
      {0, "abc", enterorescape, {KEYEND, 'X'}, "abc      X", 'X'},
      {0, "abc", enterorescape, {KEYEND, KEYRIGHT}, "abc", KEYRIGHT},
      {0, "abc", enterorescape, {KEYF1, 1, 0x7F, KEYDOWN, KEYENTER}, "abc", KEYENTER},
      {0,
       "abc",
       withhome,
       {
           KEYRIGHT,
           KEYHOME,
       },
       "abc",
       KEYHOME},
      {0, "  ab  ", enterorescape, {KEYENTER}, "  ab", KEYENTER},
      {0, "    ", enterorescape, {KEYENTER}, "", KEYENTER},
      {0, "*", enterorescape, {'A', KEYENTER}, "*A", KEYENTER},
      {0, "**", enterorescape, {'A', KEYENTER}, "A*", KEYENTER},
      {1, "abcdefghij", enterorescape, {'X', KEYENTER}, "Xabcdefghi", KEYENTER},
      {1, "abc", enterorescape, {KEYEND, 'X'}, "abc      X", 'X'},
      {0, "abc", enterorescape, {KEYINS, 'X', KEYINS, 'Y', KEYENTER}, "XYbc", KEYENTER},
      {0, "abcdefghijklm", enterorescape, {KEYENTER}, "abcdefghij", KEYENTER},
  };
  for (auto &r : rows) {
    static const char *text;
    static const unsigned char *endkeys;
    static int insert;
    static char field[20];
    text = r.text, endkeys = r.endkeys, insert = r.insert;
    runboxes([] {
      insertmode = insert;
      // snprintf keeps the copy within the 20-byte field whatever the row's text length.
      snprintf(field, sizeof field, "%s", text);
      result = editline(field, 10, 10, 20, 0x1E, endkeys);
    });
    // The attribute reaches column 29 and stops before column 30, which shows the field is ten
    // cells wide.
    EXPECT_EQ(screenattr(10, 20), 0x1E);
    EXPECT_EQ(screenattr(10, 29), 0x1E);
    EXPECT_EQ(screenattr(10, 30), 0x07);
    feed(r.keys);
    EXPECT_FALSE(scriptrunning()) << r.text << " " << r.keys.size();
    EXPECT_STREQ(field, r.want) << r.text << " " << r.keys.size();
    EXPECT_EQ(result, r.key) << r.text << " " << r.keys.size();
  }
}

TEST(editline, cursorshapes) {
  const struct {
    bool mono;
    int over, insert, end;
  } rows[] = {{false, 6, 2, 7}, {true, 12, 8, 13}};
  for (auto &r : rows) {
    static char field[11];
    pcconfig cfg;
    cfg.mono = r.mono;
    runboxes(
        [] {
          strcpy(field, "*");
          editline(field, 10, 10, 20, 0x07, enterorescape);
        },
        cfg);
    EXPECT_EQ(shapestart(), r.over) << r.mono;
    EXPECT_EQ(shapeend(), r.end);
    EXPECT_EQ(cursorrow(), 10);
    EXPECT_EQ(cursorcol(), 21);  // after the star
    scriptkey(KEYINS);
    EXPECT_EQ(shapestart(), r.insert) << r.mono;
    EXPECT_EQ(shapeend(), r.end);
    scriptkey(KEYENTER);
    // On return the start line keeps the insert value with 0x20 added, and insertmode stays on
    // after Ins.
    EXPECT_EQ(shapestart(), r.insert | 0x20) << r.mono;  // hidden at the end
    EXPECT_EQ(insertmode, 1);
  }
}

// Pasted characters never run past the field's end: the last cell takes
// the first one that reaches it and the rest are dropped, where typed ones
// would end the editor (and the input area would start over at the
// field's start). The keys are in the BIOS buffer before the editor runs.
TEST(editline, pastestopsatthefieldsend) {
  const struct {
    std::vector<int> before;  // typed keys
    std::string pasted;
    const char *want;
  } rows[] = {
      {{}, "abcdefghijkl", "abcdefghij"},
      {{KEYEND}, "XYZ", "abc      X"},
      {{KEYRIGHT}, "12345678901", "a123456789"},
  };
  for (auto &r : rows) {
    // The machine is reset directly and editline is called outside the script, because every key,
    // including the final Enter, is queued before it runs.
    pcreset({});
    settingsdefaults();
    insertmode = 0;
    // Codes above 127 are pushed as extended keys; the pasted characters get the third argument
    // set.
    for (int k : r.before) kbdpush(k, k > 127);
    for (char c : r.pasted) kbdpush(c, false, true);
    kbdpush(KEYENTER, false);
    char field[20] = "abc";
    EXPECT_EQ(editline(field, 10, 10, 20, 0x1E, enterorescape), KEYENTER) << r.pasted;
    EXPECT_STREQ(field, r.want) << r.pasted;
  }
}
