// The real zolt binary in tmux: the frame, keys and the mouse decoded to the
// right codes, and the terminal left exactly as it was found.
#include "terminal/tmux.h"

#include <gtest/gtest.h>

static const std::string zolt = ZOLT_BINARY;

// Runs zolt in an 80 x 25 pane from a shell that has printed a marker line.
static void startzolt(tmuxsession &t) {
  t.type("stty -g > before; echo marker-line");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("marker-line\n$")) << t.screen();
  t.type(zolt);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Z O L T")) << t.screen();
}

TEST(terminal, drawsframeandreadskeysandmouse) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  auto rows = t.capture();
  ASSERT_EQ(rows.size(), 25u) << t.screen();
  EXPECT_EQ(
      rows[0], "╔" + [] {
        std::string s;
        for (int i = 0; i < 78; i++) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(rows[4].substr(0, 3), "╟");
  EXPECT_NE(rows[1].find("Total:"), std::string::npos);
  EXPECT_EQ(rows[24].substr(0, 3), "╚");

  t.send("F1");
  EXPECT_TRUE(t.waitfor("Key: 187")) << t.screen();
  t.send("M-c");
  EXPECT_TRUE(t.waitfor("Key: 174")) << t.screen();
  t.send("Down");
  EXPECT_TRUE(t.waitfor("Key: 208")) << t.screen();
  t.sendbytes("\x1b[<0;41;11M");  // left button pressed at column 40, row 10
  EXPECT_TRUE(t.waitfor("Mouse: buttons 1 column 40 row 10")) << t.screen();
  t.sendbytes("\x1b[<0;41;11m");
  EXPECT_TRUE(t.waitfor("Mouse: buttons 0 column 40 row 10")) << t.screen();
  t.sendbytes("\x1b[<1;42;11M");  // the middle button stands for both
  EXPECT_TRUE(t.waitfor("Mouse: buttons 3 column 41 row 10")) << t.screen();
  t.sendbytes("\x1b[<1;42;11m");
  t.send("Escape");
  EXPECT_TRUE(t.waitfor("Key: 27")) << t.screen();
  t.send("C-c");  // an ordinary key, never an interrupt
  EXPECT_TRUE(t.waitfor("Key: 3")) << t.screen();
  t.send("F12");  // Scroll Lock, where the terminal cannot report the lock keys
  EXPECT_TRUE(t.waitfor("[SCROLL]")) << t.screen();
  t.send("F12");
  EXPECT_TRUE(t.waitgone("[SCROLL]")) << t.screen();

  t.send("x");
  ASSERT_TRUE(t.waitgone("Z O L T")) << t.screen();
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  t.type("stty -g > after; cmp before after && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
  rows = t.capture();
  // The shell's screen is back as it was, and the prompt follows the command line.
  EXPECT_EQ(rows[1], "marker-line");
  EXPECT_EQ(rows[2], "$ " + zolt) << t.screen();
  EXPECT_EQ(rows[3].rfind("$ stty -g > after", 0), 0u) << t.screen();
}

TEST(terminal, smallterminalshowsanoticeandrecovers) {
  tmuxsession t(60, 20);
  t.type(zolt);
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("at least 80 x 25")) << t.screen();
  runcommand("tmux -L " + t.socket + " resize-window -x 100 -y 30");
  ASSERT_TRUE(t.waitfor("Z O L T")) << t.screen();
  auto rows = t.capture();
  EXPECT_EQ(rows[0].substr(0, 3), "╔");
  t.send("x");
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  t.type("echo after-exit");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("after-exit\n$")) << t.screen();
}

TEST(terminal, fatalsignalrestoresterminal) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  runcommand("pkill -TERM -f '^" + zolt + "$'");
  ASSERT_TRUE(t.waitgone("Z O L T")) << t.screen();
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  t.type("stty -g > after; cmp before after && echo same-settings");
  t.send("Enter");
  EXPECT_TRUE(t.waitfor("same-settings")) << t.screen();
  EXPECT_TRUE(t.waitfor("marker-line")) << t.screen();
}

TEST(terminal, childprogramgetstheterminalandgivesitback) {
  tmuxsession t(80, 25);
  ASSERT_NO_FATAL_FAILURE(startzolt(t));
  t.send("j");
  ASSERT_TRUE(t.waitgone("Z O L T")) << t.screen();
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  t.type("echo in-child-$((6*7)); exit");
  t.send("Enter");
  ASSERT_TRUE(t.waitfor("Z O L T")) << t.screen();
  t.send("F1");
  EXPECT_TRUE(t.waitfor("Key: 187")) << t.screen();  // raw mode again: keys decode
  t.send("x");
  ASSERT_TRUE(t.waitprompt()) << t.screen();
  EXPECT_NE(t.screen().find("in-child-42"), std::string::npos) << t.screen();
}
