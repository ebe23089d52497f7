// The DOS environment: the program's variables, built from the host's at
// start, and the host form that child programs get back.
//
// PATH shows the host PATH elements that lie on a mapped drive as DOS
// paths; ZOLTDIR given as a host directory shows as a DOS path (through a
// spare drive letter when it lies on no drive); when the host has none,
// the user's configuration folder ($XDG_CONFIG_HOME/zolt, else
// ~/.config/zolt) stands for it while that folder exists (children do not
// get it, as the host never set it). Names that the host's
// shells drop on the way to a grandchild (anything that is no shell
// identifier, such as "{ZOLT}") travel to children under their own name and
// also as "ZOLTENV_" followed by the name's bytes in upper-case hex.
#pragma once

#include <string>
#include <vector>

// Builds the DOS environment from the host's. Called at start, after the
// drives are set up; may map a spare drive letter for ZOLTDIR.
void dosenvinit(char **hostenv);

// The program's environment: value of a variable, or null. The pointer is
// valid until the environment next changes.
const char *dosgetenv(const char *name);

// Sets (value non-null) or removes a variable in the program's
// environment; children inherit it. Returns 0, or DOSEFUNCTION for a name
// that is empty or holds '='.
int dossetenv(const char *name, const char *value);

// The environment a child process gets, as "NAME=value" strings: variables
// the program never changed with their host values, changed ones as set,
// and carried names twice (own name and host-safe name). Used by dosexec.
std::vector<std::string> dosenvhost();

// A variable of the host environment dosenvinit was given (SHELL, PATH),
// or null. Used to find host programs.
const char *dosenvoriginal(const char *name);

void dosenvreset();
