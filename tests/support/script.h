// Starting a program on a fresh virtual PC under the scripted front end.
#pragma once

#include "dos/pcboot.h"
#include "frontend/scripted.h"

// Ends a program still running, powers the virtual PC on with cfg, starts
// program and returns when it first asks for input or ends.
void scriptstart(const pcconfig &cfg, std::function<int()> program);
