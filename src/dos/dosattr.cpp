// Packed DOS dates and times of host times, and sizes as DOS shows them.
#include "dosattr.h"

#include <algorithm>
#include <ctime>

// The first and last moments a packed DOS date and time can hold.
static void dosclampmin(unsigned *date, unsigned *time) {
  *date = (0 << 9) | (1 << 5) | 1;
  *time = 0;
}

static void dosclampmax(unsigned *date, unsigned *time) {
  *date = (127u << 9) | (12 << 5) | 31;
  *time = (23u << 11) | (59 << 5) | 29;
}

void dospacktime(time_t t, unsigned *date, unsigned *time) {
  struct tm tm;
  if (!localtime_r(&t, &tm)) {
    if (t < 0)
      dosclampmin(date, time);
    else
      dosclampmax(date, time);
    return;
  }
  int year = tm.tm_year + 1900;
  if (year < 1980) return dosclampmin(date, time);
  if (year > 2107) return dosclampmax(date, time);
  *date = dospackdate(year, tm.tm_mon + 1, tm.tm_mday);
  *time = dospackclock(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59));
}

time_t dosunpacktime(unsigned date, unsigned time) {
  int year = 1980 + (int)((date >> 9) & 127), month = (int)((date >> 5) & 15),
      day = (int)(date & 31);
  int hour = (int)((time >> 11) & 31), minute = (int)((time >> 5) & 63),
      second = (int)(time & 31) * 2;
  // A day past the month's end (DOS stores 02/31 as given) rolls over as
  // the host's calendar has it: 02/31/1989 is 03/03/1989 on the host.
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  if (hour > 23 || minute > 59 || second > 59) return -1;
  struct tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // the system decides whether summer time applies
  return mktime(&tm);
}

uint32_t dosclampsize(int64_t size) {
  if (size < 0) return 0;
  return (uint32_t)std::min<int64_t>(size, 0x7FFFFFFF);
}

unsigned dospackdate(int year, int month, int day) {
  return (unsigned)((year - 1980) << 9 | month << 5 | day);
}

unsigned dospackclock(int hour, int minute, int second) {
  return (unsigned)(hour << 11 | minute << 5 | second / 2);
}
