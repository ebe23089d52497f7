// The options a Unix user expects of a command, taken by the host entries
// before the virtual PC starts: help, version, and the refusal of any other.
#pragma once

struct hostcommand {
  const char *name;     // "zolt"
  const char *usage;    // the help text, ending in a line end
  const char *version;  // "1.1"
};

// Looks at every argument before "--" (which ends the options): -h or
// --help prints the usage on standard output, -V or --version the
// version; any other argument that begins with '-' prints an error and
// the usage on standard error. Returns the exit code the entry ends with
// then (0, or 2 for an unknown option), or -1 when the program is to run.
// *operand (when given): the index of the first argument that is no
// option, the one after "--" when there is one (argc when none follows).
// Needs no terminal.
int hostoptions(const hostcommand &cmd, int argc, char **argv, int *operand = nullptr);
