// The find command (key F): a name or pattern looked for in every
// directory of the tree.
#pragma once

// Asks for a name (15 characters, wildcards allowed) and offers each entry
// of the tree's directories that matches it, the tree cursor following the
// directory searched: Y goes there (the file under the file cursor), Q
// stops, any other key looks on. Without a Y both panes are put back and
// the number of finds is reported. With an external finder configured
// (record 5), the name goes to it instead.
void findfile();

// Runs the external finder (record 5) with a name, on the screen handed
// to it: the program's child programs do it, so it is given at start-up.
extern void (*findexternal)(const char *name);

// Forgets the find command's recall text (fresh program state).
void findreset();
