// The file pane and the figures of the header: the pane's line painter,
// the list's, the current entry's and the disk's figures, switching the
// active pane, and drawing the whole main screen anew.
#pragma once

#include <cstdint>

// The file pane's line painter: paints the entry at index on a screen
// row, reverse when tagged, the letters of set attribute bits and the
// <dir> / <vol> marks in bright.
void paintfile(int index, int row);

// Repaints a file-list line when it is in view. Called after an entry
// changed.
void repaintfile(int index);

// Switches the file pane between DOS names and host names (key O): in
// the host name view each line shows its entry's host name over the name
// and extension columns. Everything else stays: the entries, their order,
// the cursor and what every command acts on.
void togglehostview();

// Make the tree or the file pane active: the markers and the double line
// of row 4 (and for the file pane its figures). Called by the main loop,
// the mouse handling, the list loaders and the destination picking.
void activatetree();
void activatefiles();

// Writes the size of the file under the file cursor and its host name
// where it has an alias and, with counts (the list is new), the number of
// files and the bytes of the directory.
void showheader(int counts);

// Writes the disk total, free and used figures, asking DOS for them first
// when recalc is set (or when the current directory shows nothing but "."
// and "..": something may just have been deleted).
void showdisk(int recalc);

// Takes bytes off the disk's free figure and adds them to its used figure
// (negative bytes give them back), as copies and deletions change the disk
// without a new question to DOS. Shown at the next showdisk.
void diskspend(int64_t bytes);

// Repaints the whole main screen (F7, and after a child program when
// nothing was saved).
void refreshscreen();

// Forgets the disk figures and gives the pane engine the header figures
// (fresh program state).
void filepanereset();
