// DOS attributes of host entries. Read-only is the owner's write
// permission for files (for directories it lives only in the extended
// attribute); hidden, system and archive live in the extended attribute
// user.DOSATTRIB as the text "0x%x". Without that attribute a file has the
// archive bit.
#pragma once

#include "hostfs.h"

// The DOS attribute byte of dir's entry name, whose stat (following a link
// within the drive) is st. dotfile: its host name starts with '.', which
// makes it hidden. link: it is a link (its target's attributes count).
int dosreadattr(const hostdirref &dir, const char *name, const hostinfo &st, bool dotfile,
                bool link);

// The attribute byte of an entry whose stat is st when it has no stored
// bits: what dosreadattr gives without the extended attribute, asking the
// host nothing.
int dosplainattr(const hostinfo &st, bool dotfile);

// Sets the read-only, hidden, system and archive bits of dir's entry name
// (attr & 0x27). Returns 0, or DOSEACCESS when the host refuses (the old
// value stays), or when the bits cannot be stored.
int doswriteattr(const hostdirref &dir, const char *name, int attr);

// The same for a file being made (open as fd, nothing stored yet).
int doswriteattrfd(int fd, int attr);

// Forgets the write permissions read-only took from files (fresh machine).
void dosattrreset();
