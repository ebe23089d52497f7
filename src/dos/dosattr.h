// DOS attributes and dates: the attribute bits, packed dates and times of
// host times (the host modification time in local time, packed as DOS
// does and clamped to 1980-2107), sizes as DOS shows them.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int DOSARDONLY = 0x01, DOSAHIDDEN = 0x02, DOSASYSTEM = 0x04, DOSAVOLUME = 0x08,
              DOSADIR = 0x10, DOSAARCHIVE = 0x20;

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
