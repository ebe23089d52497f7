// The host entry of the configuration program: the terminal front end on
// the visible screen (a console program, no alternate screen), the virtual
// PC, the program, its exit code.
#include "dos/pcboot.h"
#include "frontend/terminal.h"
#include "install/zinstall.h"
#include "pc/frontend.h"

#include <cstdio>

int main() {
  pcconfig cfg = pcconfigfromenv();
  pcreset(cfg);
  if (!termstart(false)) {
    fprintf(stderr, "zinstall: standard input and output must be a terminal\n");
    return 1;
  }
  feexit(zinstallmain());
}
