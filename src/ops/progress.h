// The progress window of copy, move, rename and delete: a box at the top
// right with the command's title and the name of the file in work.
#pragma once

// Mode 1 opens the window (and writes title, when given); mode 2 writes
// title and/or name into it; mode 0 closes it and redraws the path header.
// name and title may be null.
void progress(int mode, const char *name, const char *title);
