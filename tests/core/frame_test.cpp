// The path header in its full and short forms.
#include "config/settings.h"
#include "console/window.h"
#include "core/frame.h"
#include "core/state.h"
#include "dos/pcboot.h"
#include "support/screentext.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(frame, showpath) {
  const struct {
    const char *path, *mask;
    int first, last, col;
    const char *text;
  } rows[] = {
      {"\\", "*.*", 0, 79, 34, "[ C:\\*.* ]"},  // the root: a single backslash
      {"\\DIR4", "*.*", 0, 79, 32, "[ C:\\DIR4\\*.* ]"},
      {"\\DIR4", "*.*", 34, 79, 49, "[ C:\\DIR4\\*.* ]"},
      // Too long for columns 0-46: cut at the front, exactly n = 45 characters.
      {"\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE", "*.TXT", 0, 46, 1,
       "[ C:...BBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\*.TXT ]"},
  };
  for (auto &r : rows) {
    pcreset({});
    settingsdefaults();
    statereset();
    mainwindow = wn_open(WNPAGEBORDERLESS, 0, 0, 80, 25, 0x07, 0x07);
    strcpy(curpath, r.path);
    strcpy(curmask, r.mask);
    curdrive = 2;
    showpath(r.first, r.last);
    EXPECT_EQ(screentext(0, r.col, (int)strlen(r.text)), r.text) << r.path << screendump();
    EXPECT_EQ(screenattr(0, r.col), 0x0F);
    EXPECT_EQ(screentext(0, r.col + (int)strlen(r.text), 1), "\xCD");  // the frame goes on
    wn_close(mainwindow);
  }
}

// A figure too wide for its field goes up a unit, rounded, and always fills
// the whole field, so no digit of a longer figure is left behind.
TEST(frame, fmtfigure) {
  const struct {
    int width;
    int64_t value;
    const char *text;
  } rows[] = {
      {8, 0, "       0"},
      {8, 99999999, "99999999"},
      {8, 100000000, "  97656K"},
      {8, 4294967294LL, "4194304K"},    // two files clamped to 2 GB each
      {8, 252000000000LL, " 240326M"},  // a 252 GB disk
      {7, 10, "     10"},
      {7, 2147483647, "  2048M"},  // 2097152K would not fit 7 columns
      {8, 81000000000000LL, "  75437G"},
      {8, -5, "       0"},
  };
  for (auto &r : rows) {
    char text[16];
    fmtfigure(text, r.width, r.value);
    EXPECT_STREQ(text, r.text) << r.value;
  }
}
