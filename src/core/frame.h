// The frame of the main screen and its path header.
#pragma once

#include <cstdint>

// Paints rows 0 to 24 of the frame, row 4 in the form of the active pane.
void drawframe();

// Paints row 4: the active pane gets the double line.
void drawdivider();

// Paints row 0 with the path header centred between columns first and last.
void showpath(int first, int last);

// Writes value right-aligned in exactly width columns and a NUL into text
// (at least width + 1 bytes). A value too wide for the field is shown in
// kilobytes, megabytes, gigabytes or terabytes, rounded ("2048K", "240G").
// Used by every figure of the header.
void fmtfigure(char *text, int width, int64_t value);

// Writes a count right-aligned in width columns; one too wide is shown in
// thousands or millions ("100K", "12M"). text: at least width + 1 bytes.
void fmtcount(char *text, int width, int64_t value);

// Writes the entry count of the header, right-aligned at row 1 ending at
// column 77: four columns, as many as eight when the count needs them.
void showfilecount(int count);
