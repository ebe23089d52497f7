// The virtual PC as a whole: its configuration, its reset, and the rule
// that turns the program's polling into sleeping.
#pragma once

#include <string>

struct pcconfig {
  bool mouse = true;  // a mouse driver answers function 0
  bool mono = false;  // the BIOS reports video mode 7 (monochrome adapter)
  int dosmajor = 5;   // DOS version reported by function 30h
  int dosminor = 0;
  std::string drives;    // drive letters: "D=/mnt/usb:LABEL;E=/srv" (ZOLT_DRIVES)
  std::string startdir;  // host directory of C: unless drives maps it; "" = the working directory
  bool showdotfiles = false;  // host dot-files appear as hidden entries (ZOLT_SHOWDOT)
  char **hostenv =
      nullptr;  // host environment the DOS environment is built from; null = the process's
};

extern pcconfig pccfg;  // configuration of the running machine

// Puts every part of the virtual PC back to power-on state with the given
// configuration. Called by the host entry and before every test scenario.
void pcreset(const pcconfig &cfg);

// Reads the machine's configuration from the host environment (ZOLT_MONO,
// ZOLT_MOUSE, ZOLT_DOSVER). Used by the host entry of both programs.
pcconfig pcconfigfromenv();

// Input events delivered to the machine so far. Every key, mouse change and
// lock toggle adds one.
extern unsigned long pcinputgen;

// Called by an input query (key waiting? mouse state?) that found nothing
// new. When the same query found nothing before (*lastasked) and no event
// has arrived since, the program is polling: the front end shows the screen
// and sleeps until input arrives. A single question after other work never
// sleeps.
void pcidle(unsigned long *lastasked);
