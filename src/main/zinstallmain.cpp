// The host entry of the configuration program: takes the options, starts
// the terminal front end on the visible screen (a console program, no
// alternate screen) and the virtual PC, runs the program and ends with its
// exit code.
#include "dos/pcboot.h"
#include "frontend/terminal.h"
#include "hostargs.h"
#include "install/zinstall.h"
#include "top/reset.h"
#include "pc/frontend.h"

#include <cstdio>

static const char INSTALLUSAGE[] =
    "Usage: zinstall\n"
    "       zinstall --help | --version\n"
    "Asks, one screen at a time, for the settings of zolt and writes them to\n"
    "zolt.cnf in the current directory (the previous file becomes zolt.old).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Run it in ~/.config/zolt (or $XDG_CONFIG_HOME/zolt, or $ZOLTDIR): zolt\n"
    "finds the file there at every start. Ctrl-C at a question leaves without\n"
    "writing anything. See zinstall(1).\n";

int main(int argc, char **argv) {
  int code = hostoptions({"zinstall", INSTALLUSAGE, "1.1"}, argc, argv);
  if (code >= 0) return code;
  pcconfig cfg = pcconfigfromenv();
  pcreset(cfg);
  if (!termstart(false)) {
    fprintf(stderr, "zinstall: standard input and output must be a terminal\n");
    return 1;
  }
  programreset();
  feexit(zinstallmain());
}
