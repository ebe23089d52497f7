// The host facts on the bottom frame line (row 24), where the frame is
// free: under the tree (columns 1-33) the host directory the current
// directory stands for, under the files (columns 35-64, up to the lock
// indicators at 65) the host name of the entry under the file cursor when
// that entry goes by an alias. A drive of plain 8.3 names shows no name.
#pragma once

// Shows the host path of the current directory, cut at the front when
// long. Asks DOS only when the drive or directory changed since it last
// asked. Called by the file list loader and the refresh.
void showhostdir();

// Shows the host name of the entry under the file cursor, or the plain
// frame when it has none to show. Asks DOS at most once a call, and only
// for an alias, when the entry or directory differs from the last one
// asked about or fresh is set (the list was read again). Called with the
// file size field, on every move of the file cursor.
void showhostname(int fresh);

void hostlinereset();
