// Changing the date, time and attributes of the current or tagged files.
#pragma once

// F9: asks for a date MM/DD/YY and gives it to the current file or to the
// tagged files, keeping each one's time. Called by the main loop.
void newdate();

// F10: asks for a time HH:MM and gives it, keeping each file's date.
void newtime();

// F4: the date and time of now for the current file or the tagged files.
void touch();

// Flips one attribute (letter A, H, R or S) of the entry at index, the
// entry read again from the disk and, with redraw, its line repainted.
// Returns 0 when the change was made, else DOS's error (or 1 for an entry
// that cannot change). Called by the keys 1 to 4 and the mouse.
int toggleattr(int redraw, int index, int letter);

// Flips one attribute of every tagged entry, each from its own state.
void toggleattrs(int letter);

// Forgets the recall texts of the date and time prompts; before tests.
void datesreset();
