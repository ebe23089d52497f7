// The host entry of the file manager: starts the terminal front end and the
// virtual PC, runs the program and ends with its exit code.
#include "core/zolt.h"
#include "pc/frontend.h"
#include "dos/pcboot.h"
#include "frontend/terminal.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  pcconfig cfg = pcconfigfromenv();
  std::string arg = argc > 1 ? pcstartarg(argv[1], &cfg) : "";
  pcreset(cfg);
  if (!termstart(true)) {
    fprintf(stderr, "zolt: standard input and output must be a terminal\n");
    return 1;
  }
  char *dosargv[] = {argv[0], arg.data(), nullptr};
  feexit(zoltmain(arg.empty() ? 1 : 2, dosargv));
}
