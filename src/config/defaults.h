// The command records a configuration starts from on this host: zip and
// unzip for the archive menu, the user's own editor and viewer, and Enter
// showing common text and source files in that viewer.
//
// The editor is $VISUAL, else $EDITOR, else "editor"; the viewer $PAGER,
// else "pager" (Debian's names for the system's choice). A value is the
// command line the user chose, run as any utility is ("code --wait"); one
// that a record cannot hold (longer than 79 characters, a comma, a control
// character) is passed over for the next choice.
#pragma once

#include "config.h"

// The default of record (0-26) on this host, from the program's
// environment: an empty record where there is none (file finder, print
// utility, the actions past the text files).
usraction configdefault(int record);

// The environment variable the default command of record came from
// ("$VISUAL", "$EDITOR", "$PAGER"), or null for a built-in name.
const char *configdefaultfrom(int record);

// Puts every record's default into usrtable. Called by the file manager
// when it starts without a configuration file and by the configuration
// program when it finds no old file.
void configdefaults();
