// The frame of the main screen and its path header.
#pragma once

// Paints rows 0 to 24 of the frame, row 4 in the form of the active pane.
void drawframe();

// Paints row 4: the active pane gets the double line.
void drawdivider();

// Paints row 0 with the path header centred between columns first and last.
void showpath(int first, int last);
