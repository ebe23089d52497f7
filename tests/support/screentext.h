// Reading the virtual PC's screen in tests.
#pragma once

#include <string>

// The characters of len cells of a row from col.
std::string screentext(int row, int col = 0, int len = 80);

// The same as the display shows it, in UTF-8: the Unicode text of cells
// that carry one (the right half of a wide character adds nothing), the
// code page's characters elsewhere.
std::string screenunicode(int row, int col = 0, int len = 80);

// The attribute of one cell.
int screenattr(int row, int col);

// The whole screen as 25 lines of text, for failure messages.
std::string screendump();

// Whether the screen shows text anywhere (rows read as screendump gives them).
bool shows(const std::string &what);
