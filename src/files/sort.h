// Sorting the file list by the current sort key (settings.sortkey).
#pragma once

// Sorts the file list and redraws the visible lines of the file pane; with
// ask = 1 the "Choose sort key" window asks for the key first.
void sortfiles(int ask);

// Sorts the list by key ('D', 'E', 'N', 'S' or 'T') without drawing; the
// leading "." and ".." entries stay on top and any other key leaves the
// order as it is.
void sortlist(int key);
