// The machine as a whole: reset and the polling rule.
#include "machine.h"

#include "frontend.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"

unsigned long pcinputgen;  // input events delivered so far
void (*pcidlehook)();      // the idle interrupt's handler, or null
bool (*pcbackground)();    // the program's work while it waits for input, or null
static bool pcworking;     // the last idle turn ran background work and no input came since
void (*pcfatalhook)();     // DOS's clean-up before a fatal signal ends the process, or null

void machinereset(const machineconfig &cfg) {
  pcinputgen = 0;
  pcidlehook = nullptr;
  pcfatalhook = nullptr;
  pcbackground = nullptr;
  pcworking = false;
  screenreset(cfg.mono);
  kbdreset();
  msdpoweron(cfg.mouse);
}

void pcidle(unsigned long *lastasked) {
  bool again = pcinputgen == *lastasked;  // nothing arrived since the same question found nothing
  *lastasked = pcinputgen;
  if (!again) {
    pcworking = false;
    return;
  }
  if (pcidlehook) pcidlehook();
  if (pcbackground) {
    if (!pcworking) feshow();  // what the program drew is seen before the work begins
    pcworking = pcbackground();
    if (pcworking) {
      fepause();
      return;
    }
  }
  fewait();
}
