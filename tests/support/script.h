// Starting a program on a fresh virtual PC under the scripted front end.
#pragma once

#include "dos/pcboot.h"
#include "frontend/scripted.h"

// Ends a program still running, powers the virtual PC on with cfg, starts
// program and returns when it first asks for input or ends (midwork: or
// pauses between slices of its background work, as scriptmidwork says).
void scriptstart(const pcconfig &cfg, std::function<int()> program, bool midwork = false);
