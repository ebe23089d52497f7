// Starting a program on a fresh virtual PC under the scripted front end.
#include "script.h"

void scriptstart(const pcconfig &cfg, std::function<int()> program, bool midwork) {
  scriptstop();
  pcreset(cfg);
  scriptrun(std::move(program), midwork);
}
