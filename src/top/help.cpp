// The help screens (H, ?, F1): a summary of the command keys and, with a
// mouse, a second picture of the mouse actions on a sample screen; and the
// version box (I).
#include "help.h"

#include "config/settings.h"
#include "console/inbox.h"
#include "console/keys.h"
#include "console/msgbox.h"
#include "console/video.h"
#include "core/pane.h"
#include "core/state.h"
#include "files/filepane.h"

#include <cstring>

namespace {

// Centred on row 1 of the main help inside a 78-column bar. It must stay at most 78 bytes so that
// the centring offset in drawmainhelp stays non-negative.
const char TITLE[] = "ZOLT version 1.1  -  a file and directory manager in the manner of DOS";
// The only text of the version box (I). It is not drawn on either help picture.
const char VERSION[] = "ZOLT version 1.1, a file and directory manager for the terminal";
// Centred in the right half of row 23 of the main help, below the "GOT A BUG TO REPORT?" heading
// on row 22.
const char CONTACT[] = "Describe it in the project's issues";

// One line of the key summary: a key and what it does, in each half.
struct helpentry {
  // The screen row, 3 to 23, between the title divider on row 2 and the bottom edge on row 24.
  int row;
  // key and text go at columns 2 and 12 of the left half, key2 and text2 at columns 41 and 51 of
  // the right half. An empty string is skipped, so the frame's blank fill shows there.
  const char *key, *text, *key2, *text2;
};

// One entry per row, rows 3 to 23. The right halves of rows 8 and 9 continue one sentence. Rows 10
// to 12 and 21 to 23 leave their right halves empty, so the dividers and headings that
// drawmainhelp puts there are not painted over.
const helpentry entries[] = {
    {3, "A", "Archive options (A,E,V)", "1,2,3,4", "Toggle arc, hid, r/o, sys"},
    {4, "C", "Copy File", ">", "Enter a DOS command"},
    {5, "D,<Del>", "Delete file/directory", "*", "Wildcard tag (primed with *)"},
    {6, "E", "Edit file", "<Space>", "Toggle tag of current file"},
    {7, "F", "Find a file", "+/-", "Tag/Untag current file"},
    {8, "H,?,F1", "Help (this summary)", "", "(will tag/untag all files"},
    {9, "L,V", "List/View file", "", " if pointing to '<current>'"},
    {10, "I", "Version information", "", ""},
    {11, "<Ins>", "Create a sub-directory", "", ""},
    {12, "J", "Jump to DOS shell", "", ""},
    {13, "M", "Move File", "F3", "Recall last response"},
    {14, "N", "New path/mask", "F4", "'Touch' file(s)"},
    {15, "P", "Print file/directory/tree", "F5", "Tag all"},
    {16, "Q", "Quit, stay in current dir", "F6", "Untag all"},
    {17, "R", "Rename file/directory", "F7", "Refresh screen"},
    {18, "S", "Sort list of files", "F8", "Not used"},
    {19, "T,F2", "Do next on tagged files", "F9", "Alter date stamp(s)"},
    {20, "U", "Update drive/dir (reload)", "F10", "Alter time stamp(s)"},
    {21, "W", "Wildcard tag", "", ""},
    {22, "X,<Esc>", "Exit in original directory", "", ""},
    {23, "<Ret>", "'Execute' current file", "", ""},
};

// The mouse picture, row by row in code page 437:
//
//   ╔═══════════════════════════════[ C:\DIR4\*.* ]════════════════════════════════╗
//   ║                                     ▲                    /  Both = Home/End  ║
//   ║   Click on path to change ──────────┘    ┌── (on lines) <   Left = Up/Dn     ║
//   ║                                          ▼               \ Right = PgUp/PgDn ║
//   ╠═════════════════════════════════╗────────────────────────────────────────────╢
//   ║ C:\                             ║ .             <dir>  ahrs  01-01-80  00:08 ║
//   ║  ╟─ DIR1                        ║ ..            <dir>  ahrs  01-01-80  00:08 ║
//   ║  ╟─ DIR2                        ║ ABCDEFG  EXE     2K  ahrs  09-18-85  13:09 ║
//   ║  ║   ╙─ SUBDIR1                 ║     ▲                 ▲        ▲       ▲   ║
//   ║  ╟─ DIR3                        ║     │                 │        │       │   ║
//   ║  ║   ╙─ SUBDIR2                 ║     │             ┌───┴────┐   │       │   ║
//   ║  ╟─ DIR4                        ║ ┌───┴───────┐     │Click on│   │       │   ║
//   ║  ╙─ DIR5                        ║ │Click left │     │ letter │   │       │   ║
//   ║                                 ║ │  to tag   │     │   to   │   │    ┌──┘   ║
//   ║                                 ║ │           │     │ toggle │   │    │      ║
//   ║                                 ║ │Click right│     └────────┘   │    │      ║
//   ║ * Click both buttons on a dir   ║ │ to untag  │     ┌────────┐   │    │      ║
//   ║   to enter it                   ║ │           │     │Click on├───┘    │      ║
//   ║                                 ║ │Click both │     │  date  │    ┌───┴────┐ ║
//   ║ * Click the left button on the  ║ │    to     │     │   to   │    │Click on│ ║
//   ║   current dir to tag all files  ║ │'execute'  │     │ change │    │  time  │ ║
//   ║                                 ║ └───────────┘     └────────┘    │   to   │ ║
//   ║ * Click the right button on the ║                                 │ change │ ║
//   ║   current dir to untag all files║                                 └────────┘ ║
//   ╚═════════════════════════════════╩════════════════════════════════════════════╝

const char *const mousepicture[25] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[ C:\\DIR4\\*.* "
    "]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA                                     \x1E                    /  Both = Home/End  \xBA",
    "\xBA   Click on path to change \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    \xDA\xC4\xC4 "
    "(on lines) <   Left = Up/Dn     \xBA",
    "\xBA                                          \x1F               \\ Right = PgUp/PgDn \xBA",
    "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
    "\xBA C:\\                             \xBA .             <dir>  ahrs  01-01-80  00:08 \xBA",
    "\xBA  \xC7\xC4 DIR1                        \xBA ..            <dir>  ahrs  01-01-80  00:08 "
    "\xBA",
    "\xBA  \xC7\xC4 DIR2                        \xBA ABCDEFG  EXE     2K  ahrs  09-18-85  13:09 "
    "\xBA",
    "\xBA  \xBA   \xD3\xC4 SUBDIR1                 \xBA     \x1E                 \x1E        \x1E  "
    "     \x1E   \xBA",
    "\xBA  \xC7\xC4 DIR3                        \xBA     \xB3                 \xB3        \xB3     "
    "  \xB3   \xBA",
    "\xBA  \xBA   \xD3\xC4 SUBDIR2                 \xBA     \xB3             "
    "\xDA\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xBF   \xB3       \xB3   \xBA",
    "\xBA  \xC7\xC4 DIR4                        \xBA "
    "\xDA\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF     \xB3"
    "Click on\xB3   \xB3       \xB3   \xBA",
    "\xBA  \xD3\xC4 DIR5                        \xBA \xB3"
    "Click left \xB3     \xB3 letter \xB3   \xB3       \xB3   \xBA",
    "\xBA                                 \xBA \xB3  to tag   \xB3     \xB3   to   \xB3   \xB3    "
    "\xDA\xC4\xC4\xD9   \xBA",
    "\xBA                                 \xBA \xB3           \xB3     \xB3 toggle \xB3   \xB3    "
    "\xB3      \xBA",
    "\xBA                                 \xBA \xB3"
    "Click right\xB3     \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9   \xB3    \xB3      \xBA",
    "\xBA * Click both buttons on a dir   \xBA \xB3 to untag  \xB3     "
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF   \xB3    \xB3      \xBA",
    "\xBA   to enter it                   \xBA \xB3           \xB3     \xB3"
    "Click on\xC3\xC4\xC4\xC4\xD9    \xB3      \xBA",
    "\xBA                                 \xBA \xB3"
    "Click both \xB3     \xB3  date  \xB3    \xDA\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xBF \xBA",
    "\xBA * Click the left button on the  \xBA \xB3    to     \xB3     \xB3   to   \xB3    \xB3"
    "Click on\xB3 \xBA",
    "\xBA   current dir to tag all files  \xBA \xB3'execute'  \xB3     \xB3 change \xB3    \xB3  "
    "time  \xB3 \xBA",
    "\xBA                                 \xBA "
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9     "
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    \xB3   to   \xB3 \xBA",
    "\xBA * Click the right button on the \xBA                                 \xB3 change \xB3 "
    "\xBA",
    "\xBA   current dir to untag all files\xBA                                 "
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
};

// Paints one row of the frame: left end, fill, the mark at column 39 and
// its right half's fill, right end.
void helprow(int row, int left, int fill, int mid, int fill2, int right) {
  char line[SCREENCOLS + 1];
  // Columns 0 to 38 take the left half's fill and columns 40 to 78 the right half's fill. Column
  // 39 and the two ends are set just after.
  memset(line, fill, 39);
  memset(line + 40, fill2, 39);
  // The ends and the mark overwrite single cells of the fills, so the order of memset then
  // assignment matters.
  line[0] = (char)left;
  line[39] = (char)mid;
  line[79] = (char)right;
  line[80] = 0;
  // All 80 columns go out from column 0, so each call repaints the whole row, and anything written
  // on that row before is lost.
  winputs(mainwindow, row, 0, line, settings.normal);
}

void drawmainhelp() {
  // The top edge. The title row, the divider on row 2 and the bottom edge on row 24 follow the
  // same left, fill, mark, fill, right pattern.
  helprow(0, 0xC9, 0xCD, 0xCD, 0xCD, 0xBB);
  // Row 1 is first framed with blanks, then the reverse title bar is laid over columns 1 to 78,
  // leaving the frame's ends at 0 and 79.
  helprow(1, 0xBA, ' ', ' ', ' ', 0xBA);
  char title[79];
  memset(title, ' ', 78);
  title[78] = 0;
  // The title is centred within the 78-column bar. TITLE is 70 bytes, so (78 - 70) / 2 = 4 and the
  // text lands at title[4], which is screen column 5.
  memcpy(title + (78 - (int)strlen(TITLE)) / 2, TITLE, strlen(TITLE));
  winputs(mainwindow, 1, 1, title, settings.reverse);
  // This divider carries the mark at column 39 that starts the vertical line splitting the two
  // halves on rows 3 to 23.
  helprow(2, 0xC7, 0xC4, 0xD2, 0xC4, 0xB6);
  for (int row = 3; row <= 23; row++) {
    // Rows 10 and 12 and row 21 draw a divider across the right half only. They frame the "OTHER
    // FUNCTION KEYS" heading on row 11 and the report box on rows 22 and 23.
    if (row == 10 || row == 12)
      helprow(row, 0xBA, ' ', 0xC7, 0xC4, 0xB6);
    else if (row == 21)
      helprow(row, 0xBA, ' ', 0xCC, 0xCD, 0xB9);
    else
      helprow(row, 0xBA, ' ', 0xBA, ' ', 0xBA);
  }
  // The bottom edge, with its own mark closing the vertical line at column 39.
  helprow(24, 0xC8, 0xCD, 0xCA, 0xCD, 0xBC);
  // The entries go on after the frame, because each helprow call repaints a whole row.
  for (const helpentry &e : entries) {
    winputs(mainwindow, e.row, 2, e.key, settings.normal);
    winputs(mainwindow, e.row, 12, e.text, settings.normal);
    // Skipping empty strings keeps the right-half dividers on rows 10, 12 and 21 intact, since
    // those entries have empty right halves.
    if (*e.key2) winputs(mainwindow, e.row, 41, e.key2, settings.normal);
    if (*e.text2) winputs(mainwindow, e.row, 51, e.text2, settings.normal);
  }
  winputs(mainwindow, 11, 50, "OTHER FUNCTION KEYS", settings.normal);
  winputs(mainwindow, 22, 49, "GOT A BUG TO REPORT?", settings.normal);
  // The right half spans columns 40 to 78, which is 39 columns. CONTACT is 35 bytes, so (39 - 35)
  // / 2 = 2 and it starts at column 42.
  winputs(mainwindow, 23, 40 + (39 - (int)strlen(CONTACT)) / 2, CONTACT, settings.normal);
}

void drawmousehelp() {
  // Each of the 25 rows is written from column 0. The whole picture, frame included, comes from
  // mousepicture.
  for (int row = 0; row < 25; row++)
    winputs(mainwindow, row, 0, mousepicture[row], settings.normal);
  // ORing in 0x08 sets the intensity bit of a PC text attribute. The same text is written again in
  // place, so only its attribute changes.
  int bright = settings.normal | 0x08;
  winputs(mainwindow, 0, 32, "[ C:\\DIR4\\*.* ]", bright);
  winputs(mainwindow, 5, 50, "<dir>", bright);
  winputs(mainwindow, 6, 50, "<dir>", bright);
  // The reverse DIR4 stands in the sample for the current directory, matching the C:\DIR4 path in
  // the title.
  winputs(mainwindow, 11, 6, "DIR4", settings.reverse);
}

// Draws the main (mouse 0) or the mouse picture with the hint for Space.
void drawhelp(int mouse) {
  // The hint on the bottom edge names the other picture, the one Space switches to.
  if (mouse) {
    drawmousehelp();
    // The hint is 23 characters from column 54, so it ends at column 76, clear of the frame's
    // corner at 79.
    winputs(mainwindow, 24, 54, "[<SPACE> for main help]", settings.normal | 0x08);
  } else {
    drawmainhelp();
    // This hint is one character longer, so it starts one column earlier and also ends at column
    // 76.
    winputs(mainwindow, 24, 53, "[<SPACE> for mouse help]", settings.normal | 0x08);
  }
}

}  // namespace

void showhelp() {
  // saved is set only when saverows returns 0. Then the rows are put back with restorerows at the
  // end; on any other result refreshscreen is called instead.
  int saved = saverows(0, 25) == 0;
  // Keys typed before help was asked for are dropped, so they cannot end it at once.
  flushkeys();
  // Without a mouse there is no second picture. The first key to arrive ends the help, and that
  // key is left in place for the flushkeys below.
  if (!mousepresent) {
    drawmainhelp();
    while (!keywaiting()) {
    }
  } else {
    // mouse alternates 0, 1, 0 with each Space through the ^= 1. Any key other than Space ends the
    // loop on whichever picture is showing.
    int mouse = 0;
    drawhelp(mouse);
    while (getkey() == ' ') drawhelp(mouse ^= 1);
  }
  // This drop covers the key that ended the help. In the no-mouse path it was only peeked at, so
  // without this call it would still be read as a command.
  flushkeys();  // the key that ended the help is not a command
  if (saved)
    restorerows(0, 25);
  else
    refreshscreen();
}

// The box shows only VERSION. CONTACT appears on the main help alone.
void versionbox() { msgbox(2, VERSION, nullptr); }
