// A front end for fuzz targets: no terminal and no input. Console output is
// dropped; a program that waits for input or ends is a fault of the target,
// so both stop the run with a message.
#include "pc/frontend.h"

#include <cstdio>
#include <cstdlib>

void fepump() {}

void fewait() {
  fprintf(stderr, "fuzz front end: the program waits for input, which never comes\n");
  abort();
}

void fepause() {}
void feshow() {}
void fetick() {}
void feconsolewrite(const char *, size_t) {}
void febeep() {}
void fehandoff() {}
void fetakeback() {}

void feexit(int code) {
  fprintf(stderr, "fuzz front end: the program ended with exit code %d\n", code);
  abort();
}
