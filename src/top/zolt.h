// The file manager program.
#pragma once

// The program entry: runs the file manager and returns its exit code.
int zoltmain(int argc, char **argv);
