// The machine of the virtual PC: its configuration, its reset, and the rule
// that turns the program's polling into sleeping.
#pragma once

struct machineconfig {
  bool mouse = true;  // a mouse driver answers function 0
  bool mono = false;  // the BIOS reports video mode 7 (monochrome adapter)
};

// Puts the screen, keyboard and mouse driver back to power-on state.
// Called by pcreset (the whole virtual PC, DOS included).
void machinereset(const machineconfig &cfg);

// Input events delivered to the machine so far. Every key, mouse change and
// lock toggle adds one.
extern unsigned long pcinputgen;

// The idle interrupt (28h): called when the program starts waiting for
// input. DOS hooks it to end a printer job; null when nothing is hooked.
extern void (*pcidlehook)();

// Background work of the program, run while it waits for input, as a
// program on a PC hooks the idle interrupt: returns true while more
// remains, and the machine then shows the screen and takes the input that
// arrived without sleeping; before the first slice after the program drew,
// the screen is shown. Null when there is none.
extern bool (*pcbackground)();

// Called by the front end when a fatal signal is about to end the process:
// DOS removes the files it was still writing under temporary names. Runs
// inside a signal handler, so it does only async-signal-safe things; null
// when nothing is hooked.
extern void (*pcfatalhook)();

// Called by an input query (key waiting? mouse state?) that found nothing
// new. When the same query found nothing before (*lastasked) and no event
// has arrived since, the program is polling: the idle interrupt runs, and
// the front end shows the screen and sleeps until input arrives. A single
// question after other work never sleeps.
void pcidle(unsigned long *lastasked);
