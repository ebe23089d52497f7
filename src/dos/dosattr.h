// DOS attributes and dates of host files.
//
// Read-only is the owner's write permission for files (for directories it
// lives only in the extended attribute); hidden, system and archive live in
// the extended attribute user.DOSATTRIB as the text "0x%x". Without that
// attribute a file has the archive bit. Dates are the host modification
// time in local time, packed as DOS does and clamped to 1980-2107.
#pragma once

#include "hostfs.h"

#include <cstdint>
#include <ctime>

constexpr int DOSARDONLY = 0x01, DOSAHIDDEN = 0x02, DOSASYSTEM = 0x04, DOSAVOLUME = 0x08,
              DOSADIR = 0x10, DOSAARCHIVE = 0x20;

// The DOS attribute byte of dir's entry name, whose stat (following a link
// within the drive) is st. dotfile: its host name starts with '.', which
// makes it hidden. link: it is a link (its target's attributes count).
int dosreadattr(const hostdirref &dir, const char *name, const hostinfo &st, bool dotfile,
                bool link);

// Sets the read-only, hidden, system and archive bits of dir's entry name
// (attr & 0x27). Returns 0, or DOSEACCESS when the host refuses (the old
// value stays), or when the bits cannot be stored.
int doswriteattr(const hostdirref &dir, const char *name, int attr);

// The same for a file being made (open as fd, nothing stored yet).
int doswriteattrfd(int fd, int attr);

// Forgets the write permissions read-only took from files (fresh machine).
void dosattrreset();

// Packs a host time into a DOS date and time (local time, seconds halved,
// clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58).
void dospacktime(time_t t, unsigned *date, unsigned *time);

// Packs a date and time as DOS does (years from 1980, seconds halved),
// without a range check: the one packing the program's fields share.
unsigned dospackdate(int year, int month, int day);
unsigned dospackclock(int hour, int minute, int second);

// The host time of a packed DOS date and time (local time, DST resolved
// by the system); -1 for a month, day or time out of range. A day past
// the end of its month rolls over into the next (02/31 is 03/03, or 03/02
// in a leap year).
time_t dosunpacktime(unsigned date, unsigned time);

// A host file size as DOS shows it: at most 0x7FFFFFFF.
uint32_t dosclampsize(int64_t size);
