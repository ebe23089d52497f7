// The host entry of the file manager: takes the options, starts the
// terminal front end and the virtual PC, runs the program and ends with its
// exit code.
#include "top/zolt.h"
#include "hostargs.h"
#include "pc/frontend.h"
#include "dos/pcboot.h"
#include "frontend/terminal.h"

#include <cstdio>
#include <malloc.h>
#include <string>

static const char ZOLTUSAGE[] =
    "Usage: zolt [PATH/MASK]\n"
    "       zolt --help | --version\n"
    "A full-screen file and directory manager in the manner of DOS.\n"
    "\n"
    "PATH/MASK   where to start: a drive, directory and/or mask the DOS way\n"
    "            (D:, \\SRC, SRC\\*.C, *.H), or a host directory with an optional\n"
    "            mask (/etc, ../src, ~/notes, '/usr/include/*.h'); without it,\n"
    "            the current directory. Write a name that begins with '-' as\n"
    "            ./-name, or after --.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Inside zolt, F1 (or H or ?) shows the keys.\n"
    "\n"
    "Environment:\n"
    "  ZOLTDIR        folder of zolt.cnf and the tree cache (default:\n"
    "                 $XDG_CONFIG_HOME/zolt or ~/.config/zolt, when it exists)\n"
    "  ZOLT_DRIVES    more drive letters: D=/mnt/usb:LABEL;E=/srv\n"
    "  ZOLT_CWD_FILE  a file that receives the directory zolt quits in\n"
    "  ZOLT_SHOWDOT   1: list host files whose names begin with '.'\n"
    "  ZOLT_PRINTER   a file, or |command, for printed listings\n"
    "  COMSPEC        the shell that runs DOS command lines (default /bin/sh)\n"
    "\n"
    "zinstall, run in the folder of zolt.cnf, writes the configuration.\n"
    "See zolt(1) for the rest.\n";

int main(int argc, char **argv) {
  // A big directory's tables and read-ahead are mapped blocks given back
  // to the host when freed. Left to itself, the C library raises its
  // threshold for mapping a block to the size of the first one freed, and
  // keeps the next ones in its heap for good, so a folder of 100,000 files
  // kept 3 MB it no longer used.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  int first;
  int code = hostoptions({"zolt", ZOLTUSAGE, "1.1"}, argc, argv, &first);
  if (code >= 0) return code;
  pcconfig cfg = pcconfigfromenv();
  // A name that begins with '-' can only follow "--": it is the host's
  // ./-name, never a DOS name. Further arguments are ignored.
  std::string start = first < argc ? argv[first] : "";
  if (start[0] == '-') start = "./" + start;
  std::string arg = first < argc ? pcstartarg(start.c_str(), &cfg) : "";
  pcreset(cfg);
  if (!termstart(true)) {
    fprintf(stderr, "zolt: standard input and output must be a terminal\n");
    return 1;
  }
  char *dosargv[] = {argv[0], arg.data(), nullptr};
  feexit(zoltmain(arg.empty() ? 1 : 2, dosargv));
}
