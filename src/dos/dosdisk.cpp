// The drives and the machine: disk figures from the host's file system,
// serial numbers, the current drive, the clock, the version, the end.
#include "dosdisk.h"

#include "doserror.h"
#include "doshandle.h"
#include "dospath.h"
#include "dosprinter.h"
#include "hostfs.h"
#include "pc/frontend.h"
#include "pcboot.h"

#include <algorithm>
#include <ctime>

constexpr unsigned DOSSECTOR = 512;         // bytes per sector reported by 36h
constexpr unsigned DOSMAXFIELD = 32768;     // largest sectors per cluster and bytes per sector
constexpr uint64_t DOSMAXCLUSTERS = 65535;  // most clusters a drive reports

void dosdiskfigures(uint64_t totalbytes, uint64_t freebytes, unsigned *sectorspercluster,
                    unsigned *freeclusters, unsigned *bytespersector, unsigned *totalclusters) {
  // Clusters grow (sectors per cluster, then bytes per sector, each to at
  // most 32768) until the disk fits in 65535 of them: each field stays 16
  // bits while their product reaches 64 TB.
  unsigned spc = 1, bps = DOSSECTOR;
  while (totalbytes / ((uint64_t)bps * spc) > DOSMAXCLUSTERS) {
    if (spc < DOSMAXFIELD)
      spc *= 2;
    else if (bps < DOSMAXFIELD)
      bps *= 2;
    else
      break;
  }
  uint64_t cluster = (uint64_t)bps * spc;
  uint64_t total = std::min(totalbytes / cluster, DOSMAXCLUSTERS);
  *sectorspercluster = spc;
  *bytespersector = bps;
  *totalclusters = (unsigned)total;
  *freeclusters = (unsigned)std::min(freebytes / cluster, total);
}

int dosfreespace(int drive, unsigned *sectorspercluster, unsigned *freeclusters,
                 unsigned *bytespersector, unsigned *totalclusters) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  uint64_t total, free;
  if (hostspace(dosdrives[d].rootfd, &total, &free) != 0) return DOSEDRIVE;
  dosdiskfigures(total, free, sectorspercluster, freeclusters, bytespersector, totalclusters);
  return 0;
}

int dosgetserial(int drive, uint32_t *serial) {
  int d = drive == 0 ? doscurdrive : drive - 1;
  if (d < 0 || d >= DOSDRIVES || !dosdrives[d].mapped) return DOSEDRIVE;
  uint32_t hash = 2166136261u;  // FNV-1a of the root's host path
  for (unsigned char c : dosdrives[d].root) hash = (hash ^ c) * 16777619u;
  *serial = hash;
  return 0;
}

int dosgetdrive() { return doscurdrive; }

int dosselectdrive(int drive) {
  int count = doslogicaldrives();
  if (drive >= 0 && drive < count && dosdrives[drive].mapped) doscurdrive = drive;
  return count;
}

// The host clock as local time, with the hundredths of its second.
static struct tm dosnow(int *hundredths) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm = {};
  localtime_r(&ts.tv_sec, &tm);
  if (hundredths) *hundredths = (int)(ts.tv_nsec / 10000000);
  return tm;
}

void dosgetdate(int *year, int *month, int *day, int *weekday) {
  struct tm tm = dosnow(nullptr);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  *weekday = tm.tm_wday;
}

void dosgettime(int *hour, int *minute, int *second, int *hundredths) {
  struct tm tm = dosnow(hundredths);
  *hour = tm.tm_hour;
  *minute = tm.tm_min;
  *second = std::min(tm.tm_sec, 59);
}

int dosversion() { return pccfg.dosmajor | pccfg.dosminor << 8; }

void dosexit(int code) {
  dosfilereset();  // the program's files are closed, their dates applied
  dosprinterflush();
  feexit(code);
}
