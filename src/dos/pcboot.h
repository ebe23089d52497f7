// The virtual PC as a whole: the machine powered on and DOS started over
// the host's directories, from one configuration.
#pragma once

#include "pc/machine.h"

#include <string>

struct pcconfig : machineconfig {
  int dosmajor = 5;  // DOS version reported by function 30h
  int dosminor = 0;
  std::string drives;    // drive letters: "D=/mnt/usb:LABEL;E=/srv" (ZOLT_DRIVES)
  std::string startdir;  // host directory of C: unless drives maps it; "" = the working directory
  bool showdotfiles = false;  // host dot-files appear as hidden entries (ZOLT_SHOWDOT)
  std::string sharedir;       // host directory of the files installed with the program; "" none
  char **hostenv =
      nullptr;  // host environment the DOS environment is built from; null = the process's
};

extern pcconfig pccfg;  // configuration of the running machine

// Puts every part of the virtual PC back to power-on state with the given
// configuration and starts DOS. Called by the host entry and before every
// test scenario.
void pcreset(const pcconfig &cfg);

// Reads the machine's configuration from the host environment (ZOLT_MONO,
// ZOLT_MOUSE, ZOLT_DOSVER, ZOLT_DRIVES, ZOLT_SHOWDOT), and finds the
// installed files: "<prefix>/share/zolt" beside the executable's
// "<prefix>/bin", when it holds zolt.cnf. Used by the host entry of both
// programs.
pcconfig pcconfigfromenv();

// Takes the program's argument as the host shell gives it. One that names
// an existing host directory by a host path (it holds '/': "/etc",
// "../src", "~/notes" after the shell's expansion), or such a directory
// followed by a last part ("/usr/include/*.h"), makes that directory the
// start directory of cfg, as if the program had been started there, and
// leaves the last part, if any, as the DOS argument. Any other argument is
// a DOS one and is returned unchanged. Used by the host entry.
std::string pcstartarg(const char *arg, pcconfig *cfg);
