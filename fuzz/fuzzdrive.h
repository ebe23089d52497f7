// A temporary drive C: for fuzz targets, and their failure check.
#pragma once

// Makes a temporary host directory drive C: of a fresh machine with an
// empty DOS environment; the directory is removed at exit. name is the
// target's name for messages.
void fuzzdriveinit(const char *name);

// Stops the run with a message when ok is false.
void fuzzcheck(bool ok, const char *what);
