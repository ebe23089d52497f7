// DOS services of the drives and the machine (interrupt 21h): the current
// drive, disk figures and serial numbers, the clock, the version and the
// program's end.
#pragma once

#include <cstdint>

int dosfreespace(int drive, unsigned *sectorspercluster, unsigned *freeclusters,
                 unsigned *bytespersector, unsigned *totalclusters);  // 36h: drive 0 current, 1 A
// The figures of 36h for a disk of totalbytes with freebytes free: at most
// 65535 clusters, sectors per cluster and bytes per sector each at most
// 32768. Used by dosfreespace.
void dosdiskfigures(uint64_t totalbytes, uint64_t freebytes, unsigned *sectorspercluster,
                    unsigned *freeclusters, unsigned *bytespersector, unsigned *totalclusters);
// 6900h: the serial number of a drive's volume (drive 0 current, 1 A).
// Each drive's number is made from its host directory, so it is the same
// in every run for the same directory and differs between directories.
int dosgetserial(int drive, uint32_t *serial);
int dosgetdrive();                                               // 19h: 0 = A
int dosselectdrive(int drive);                                   // 0Eh: number of logical drives
void dosgetdate(int *year, int *month, int *day, int *weekday);  // 2Ah
void dosgettime(int *hour, int *minute, int *second, int *hundredths);  // 2Ch
int dosversion();                     // 30h: major in the low byte
[[noreturn]] void dosexit(int code);  // 4Ch
