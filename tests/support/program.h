// Fresh program state for scenarios that run parts of the file manager on
// the scripted front end.
#pragma once

// Puts every subsystem's state back to its value before start-up.
void freshstate();

// freshstate, then what start-up leaves for the commands: drive C:, the
// root as current directory, the mask "*.*" and the main window open.
void freshprogram();
