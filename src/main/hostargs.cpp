// Help, version and unknown options of the host entries.
#include "hostargs.h"

#include <cstdio>
#include <cstring>

int hostoptions(const hostcommand &cmd, int argc, char **argv, int *operand) {
  int end = 1;  // the options end at "--" or at the last argument
  while (end < argc && strcmp(argv[end], "--") != 0) end++;
  if (operand) *operand = end < argc ? end + 1 : 1;
  for (int i = 1; i < end; i++) {
    const char *a = argv[i];
    if (!strcmp(a, "-h") || !strcmp(a, "--help")) {
      fputs(cmd.usage, stdout);
      return fflush(stdout) == 0 ? 0 : 1;
    }
    if (!strcmp(a, "-V") || !strcmp(a, "--version")) {
      printf("%s %s\n", cmd.name, cmd.version);
      return fflush(stdout) == 0 ? 0 : 1;
    }
  }
  for (int i = 1; i < end; i++) {
    if (argv[i][0] != '-') continue;
    fprintf(stderr, "%s: unknown option '%s'\n%s", cmd.name, argv[i], cmd.usage);
    return 2;
  }
  return -1;
}
