// Helpers of the DOS world's child processes, shared by the child programs
// and the printer's commands.
#pragma once

#include <string>

// Finds a program on a host PATH value: the exact name anywhere on the
// PATH first, then the name without regard to case, directory by
// directory. Used for commands and by the printer.
bool dosexecfindonpath(const char *pathvalue, const std::string &word, std::string *host);

// In a new child process: every signal to its default action, none
// blocked. Only async-signal-safe calls (the parent may have threads).
void dosexecdefaultsignals();
