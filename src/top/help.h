// The help screens and the version box.
#pragma once

// Covers the screen with the key summary until a key is pressed; with a
// mouse, Space switches to the picture of the mouse actions and back. The
// key that ends the help is dropped, and the screen comes back as it was.
// Called by the main loop (H, ?, F1).
void showhelp();

// The version box: a message box naming the program and its version.
// Called by the main loop (I).
void versionbox();
