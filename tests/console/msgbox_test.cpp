// The message box: its geometry, the answers of each kind, answer-all,
// over-long lines, and the end of a message by a mouse click.
#include "config/settings.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/state.h"
#include "pc/keyboard.h"
#include "support/script.h"
#include "support/program.h"
#include "support/screentext.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Starts body on the scripted machine after the start-up the boxes rely on.
void runboxes(std::function<void()> body, const pcconfig &cfg = {}) {
  // Unlike the input-box helper, this one draws no frame, so rows 10 to 13 start blank, which the
  // linestoolong rows check.
  scriptstart(cfg, [body] {
    freshprogram();
    body();
    return 0;
  });
}

int result;  // what the last msgbox in a scenario returned

}  // namespace

TEST(msgbox, geometryandrestore) {
  runboxes([] {
    winputs(mainwindow, 11, 30, "under", 0x1E);
    // The box is 34 columns wide, the 30-character second line plus a blank and a border on each
    // side. It sits at column 23, since (80 - 34) / 2 = 23, on rows 10 to 13, with the
    // 28-character first line centred by two blanks.
    result = msgbox(2, "Sorry, I can't use that mask", "(it doesn't contain wildcards)");
  });
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(10, 23, 34), "\xC9" + std::string(32, '\xCD') + "\xBB") << screendump();
  EXPECT_EQ(screentext(11, 23, 34), "\xBA  Sorry, I can't use that mask  \xBA");
  EXPECT_EQ(screentext(12, 23, 34), "\xBA (it doesn't contain wildcards) \xBA");
  EXPECT_EQ(screentext(13, 23, 1), "\xC8");
  EXPECT_EQ(screenattr(10, 23), 0x07);
  EXPECT_EQ(screenattr(11, 24), 0x70);
  EXPECT_EQ(screenattr(12, 25), 0x70);
  EXPECT_TRUE(scriptkey('x'));
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(result, 0);
  // Any key ends a kind 2 message with 0, and the covered text and its attribute come back.
  EXPECT_EQ(screentext(11, 23, 34), std::string(7, ' ') + "under" + std::string(22, ' '));
  EXPECT_EQ(screenattr(11, 30), 0x1E);
  EXPECT_EQ(screentext(10, 0), std::string(80, ' '));
}

TEST(msgbox, answers) {
  const struct {
    int kind, tagmode, key, want, answerall;
  } rows[] = {
      {2, 0, 'y', 0, 0},      {3, 0, 'a', 'a', 0}, {3, 0, KEYF3, -67, 0}, {3, 0, KEYDEL, -45, 0},
      {4, 0, 'Y', 1, 0},      {4, 0, 'y', 1, 0},   {4, 0, 'N', 0, 0},     {4, 1, 'G', 0, 0},
      {4, 0, KEYENTER, 0, 0}, {5, 0, 'G', 0, 0},   {5, 1, 'G', 1, 1},     {5, 1, 'g', 1, 1},
      {5, 1, 'y', 1, 0},      {5, 1, 'n', 0, 0},
  };
  for (auto &r : rows) {
    runboxes([r] {
      tagmode = r.tagmode;
      result = msgbox(r.kind, "Delete FILE.TXT?", nullptr);
    });
    ASSERT_TRUE(scriptrunning()) << r.kind << " " << r.key;
    // The 16-character question plus two blanks fills 18 columns from 31, inside a 20-column box
    // at column 30.
    EXPECT_EQ(screentext(11, 31, 18), " Delete FILE.TXT? ");
    EXPECT_EQ(screentext(12, 31, 18), std::string(18, ' '));  // an absent line is empty
    scriptkey(r.key);
    EXPECT_FALSE(scriptrunning());
    EXPECT_EQ(result, r.want) << r.kind << " " << r.key;
    EXPECT_EQ(answerall, r.answerall) << r.kind << " " << r.key;
  }
}

TEST(msgbox, typeaheadisdropped) {
  runboxes([] {
    // The queued 'y' is dropped when the box opens, so only the later 'n' answers it.
    kbdpush('y', false);  // a key typed before the question must not answer it
    result = msgbox(4, "Overwrite?", nullptr);
  });
  EXPECT_TRUE(scriptrunning());
  scriptkey('n');
  EXPECT_EQ(result, 0);
}

TEST(msgbox, answerallholdsuntilthenextcommand) {
  static int first, second, third;
  runboxes([] {
    tagmode = 1;
    first = msgbox(5, "Delete A?", nullptr);
    second = msgbox(5, "Delete B?", nullptr);
    // G answers A and sets answerall, so B returns 1 without being shown. The kind 1 call with no
    // lines takes no key and ends answer-all, so C is asked again.
    msgbox(1, nullptr, nullptr);
    third = msgbox(5, "Delete C?", nullptr);
  });
  scriptkey('G');
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(11, 35, 11), " Delete C? ") << screendump();  // B was never shown
  scriptkey('n');
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(answerall, 0);
}

TEST(msgbox, linestoolong) {
  const std::string s76(76, 'a'), s77(77, 'b');
  const struct {
    int kind;
    const char *line1, *line2;
    bool shown;
  } rows[] = {{2, s76.c_str(), "x", true},
              {2, s77.c_str(), nullptr, false},
              {4, "Sure?", s77.c_str(), false},
              {3, nullptr, s77.c_str(), false}};
  for (auto &r : rows) {
    runboxes([r] { result = msgbox(r.kind, r.line1, r.line2); });
    EXPECT_EQ(scriptrunning(), r.shown) << r.kind;
    if (r.shown) {
      EXPECT_EQ(screentext(11, 0), "\xBA " + s76 + " \xBA");  // c = 78: the corner at column 0
      scriptkey(KEYESC);
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_EQ(result, -1);
      for (int row = 10; row <= 13; row++) EXPECT_EQ(screentext(row), std::string(80, ' '));
    }
  }
}

TEST(msgbox, mouseclickendsamessage) {
  static int buttons, col, row;
  runboxes([] {
    mousereset();
    mousepresent = 1;
    // This loop waits for the scripted press that opens the message, so that press is already down
    // when the box appears.
    do mousestate(&mousebuttons, &mousecol, &mouserow);  // the click that led to the message
    while (!mousebuttons);
    result = msgbox(2, "Drive not ready", nullptr);
    buttons = mousebuttons, col = mousecol, row = mouserow;
  });
  scriptmouse(1, 3, 3);
  ASSERT_TRUE(scriptrunning());
  EXPECT_EQ(screentext(11, 32, 17), " Drive not ready ");
  scriptmouse(0, 3, 3);
  // Releasing the button that was down before the box opened does not end it. A new press ends it
  // only on its release, and the mouse globals keep that click's button and cell.
  EXPECT_TRUE(scriptrunning());  // the held button's release ends nothing
  scriptmouse(2, 20, 6);
  EXPECT_TRUE(scriptrunning());  // the box waits for the release
  EXPECT_EQ(screentext(11, 32, 17), " Drive not ready ");
  scriptmouse(0, 20, 6);
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(col, 20);
  EXPECT_EQ(row, 6);
}

TEST(msgbox, clicksdonotanswerquestionsorunusedmice) {
  // Clicks end only a kind 2 message and only while mousepresent is set; kinds 4 and 3 and an
  // absent mouse ignore them.
  const struct { int kind, present; } rows[] = {{4, 1}, {3, 1}, {2, 0}};
  for (auto &r : rows) {
    runboxes([r] {
      mousereset();
      mousepresent = r.present;
      result = msgbox(r.kind, "Sure?", nullptr);
    });
    scriptmouse(1, 10, 10);
    scriptmouse(0, 10, 10);
    EXPECT_TRUE(scriptrunning()) << r.kind;
    scriptkey('y');
    EXPECT_FALSE(scriptrunning());
  }
}

// A press whose release never comes (a terminal or multiplexer lost it)
// must not keep a box from taking its key.
TEST(msgbox, keysaretakenwhileabuttonstaysdown) {
  for (int kind : {2, 4}) {
    runboxes([kind] {
      mousereset();
      mousepresent = 1;
      do mousestate(&mousebuttons, &mousecol, &mouserow);
      while (!mousebuttons);
      result = msgbox(kind, "Sure?", nullptr);
    });
    scriptmouse(1, 3, 3);  // pressed, never released
    ASSERT_TRUE(scriptrunning()) << kind;
    scriptkey('y');
    EXPECT_FALSE(scriptrunning()) << kind;
    // A key still ends the box while the button stays down: kind 2 gives 0 for any key and kind 4
    // gives 1 for 'y'.
    EXPECT_EQ(result, kind == 2 ? 0 : 1) << kind;
  }
}

TEST(msgbox, msgboxfitkeepstheend) {
  std::string fits(76, 'a'), longer = "\\" + std::string(70, 'b') + "\\LEVEL5\\NEW";
  EXPECT_EQ(msgboxfit(fits.c_str()), fits);
  // The 82-character path is cut to 76 characters: "..." followed by its last 73, so the final
  // \LEVEL5\NEW survives.
  std::string cut = msgboxfit(longer.c_str());
  EXPECT_EQ(cut.size(), 76u);
  EXPECT_EQ(cut.substr(0, 3), "...");
  EXPECT_EQ(cut.substr(cut.size() - 11), "\\LEVEL5\\NEW");
}
