// The host entry of the file manager: starts the terminal front end and the
// virtual PC, runs the program and ends with its exit code.
#include "core/zolt.h"
#include "pc/frontend.h"
#include "dos/pcboot.h"
#include "frontend/terminal.h"

#include <cstdio>

int main(int argc, char **argv) {
  pcreset(pcconfigfromenv());
  if (!termstart(true)) {
    fprintf(stderr, "zolt: standard input and output must be a terminal\n");
    return 1;
  }
  feexit(zoltmain(argc, argv));
}
