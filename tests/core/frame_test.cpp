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
