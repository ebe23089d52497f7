// The machine as a whole: reset and the polling rule.
#include "machine.h"

#include "frontend.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"

unsigned long pcinputgen;  // input events delivered so far
void (*pcidlehook)();      // the idle interrupt's handler, or null
bool (*pcbackground)();    // the program's work while it waits for input, or null
void (*pcfatalhook)();     // DOS's clean-up before a fatal signal ends the process, or null

void machinereset(const machineconfig &cfg) {
  pcinputgen = 0;
  pcidlehook = nullptr;
  pcfatalhook = nullptr;
  pcbackground = nullptr;
  screenreset(cfg.mono);
  kbdreset();
  msdpoweron(cfg.mouse);
}

void pcidle(unsigned long *lastasked) {
  bool again = pcinputgen == *lastasked;  // nothing arrived since the same question found nothing
  *lastasked = pcinputgen;
  if (again) {
    if (pcidlehook) pcidlehook();
    if (pcbackground && pcbackground()) {
      fepause();
      return;
    }
    fewait();
  }
}
