// The progress window.
#include "progress.h"

#include "config/settings.h"
#include "console/video.h"
#include "console/window.h"
#include "core/frame.h"
#include "core/state.h"

#include <cstring>

// Keeps at most one progress window open at a time. Mode 1 opens it only when none is open, mode 0
// closes it, and any nonzero mode writes the given title and name into whichever window is open.
static WindowHandle progresswin;  // the open progress window, or null

void progress(int mode, const char *name, const char *title) {
  if (mode == 0) {
    if (progresswin) wn_close(progresswin);
    progresswin = nullptr;
    // With the window gone, the path header is drawn across the full width again.
    showpath(0, 79);
    return;
  }
  if (mode == 1 && !progresswin) {
    static const char *const rows[5] = {
        "\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
        "\xBA                                \xBA",
        "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9",
        "\xBA                                \xBA",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9",
    };
    showpath(0, 46);
    // The window takes columns 46 to 79 (46 + 34 = 80) of rows 0 to 4, which is why the header
    // above stops at column 46.
    progresswin = wn_open(WNPAGEBORDERLESS, 0, 46, 34, 5, settings.normal, settings.normal);
    for (int r = 0; r < 5; r++) winputs(progresswin, r, 0, rows[r], settings.normal);
    if (filepaneactive) winputs(progresswin, 4, 0, "\xCA", settings.normal);
  }
  // A mode 2 call before any mode 1, or after mode 0, writes nothing.
  if (!progresswin) return;
  if (title) winputs(progresswin, 1, 1, title, settings.reverse);
  if (name) {
    // Blanks twelve columns (10 to 21) and then centres the name on column 16; an 8-character name
    // starts at 16 - 4 = 12.
    winputs(progresswin, 3, 10, "            ", settings.normal);
    winputs(progresswin, 3, 16 - (int)strlen(name) / 2, name, settings.normal);
  }
}
