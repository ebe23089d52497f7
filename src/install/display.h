// The display and input settings of the configuration program: colours,
// flicker prevention, sort key, the lock modes and the mouse.
#pragma once

// The six screens in order: normal colours, reverse colours, flicker
// prevention, sort key, Scroll Lock, Num Lock, then the mouse screen when a
// mouse driver answers. Each value goes into settings when answered.
void displayscreens();
