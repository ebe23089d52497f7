// DOS directory services (interrupt 21h): making, removing and entering
// directories, and the current directory of each drive. Every routine
// returns 0 or a DOS error code (doserror.h).
#pragma once

// The longest directory path, from the root with its leading backslash:
// DOS refuses to enter or make a directory whose path is longer.
constexpr int DOSDIRMAX = 79;

int dosmkdir(const char *path);       // 39h
int dosrmdir(const char *path);       // 3Ah
int doschdir(const char *path);       // 3Bh
int dosgetcwd(int drive, char *buf);  // 47h: drive 0 current, 1 A; DOSDIRMAX bytes, no leading '\\'
