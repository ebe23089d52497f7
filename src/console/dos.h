// DOS services: drives, find first / find next, file date and attributes.
#pragma once

#include "dos/dosfind.h"

// The record find first and find next fill; the caller owns it and keeps it
// untouched while a search is under way.
using findrecord = dosfindrec;

int getdrive();              // current drive, 0 = A
int selectdrive(int drive);  // non-zero on success; on failure the drive stays
int findfirst(const char *pattern, int attr, findrecord *rec);  // 0 or the DOS error
int findnext(findrecord *rec);                                  // 0 or the DOS error
// Find first for the names alone (size, date and time left 0, attributes
// only the directory bit and a dot-file's hidden bit), and for the
// subdirectories alone: the DOS world's own searches.
int findnames(const char *pattern, int attr, findrecord *rec);
// As findnames, with the stats of the entries read ahead meanwhile for a
// findstat over the same directory that follows.
int findnamesahead(const char *pattern, int attr, findrecord *rec);
int finddirs(const char *pattern, int attr, findrecord *rec);
// Find first by the stat alone: size, date and time, and the attributes a
// file without stored hidden, system and archive bits has; getattributes
// gives the true ones.
int findstat(const char *pattern, int attr, findrecord *rec);
// The identity of the file the last search returned whole (0 for a
// record of the names alone): a command acts on a listed entry only while
// its name still reaches that file.
uint64_t foundid();
// The identity of the file path names now: 0 with *id, or the DOS error.
int nameid(const char *path, uint64_t *id);
// The host name of an entry of the current directory by its DOS name, as
// the host has it (UTF-8): 0, or the DOS error. Cheap: DOS answers from
// what it listed.
int hostnameof(const char *name, char *out, int size);

// Shows (on 1) or hides (on 0) the host files whose names begin with '.'
// (as hidden entries), a DOS call of our own; on -1 only asks. Returns
// whether they were shown before. What DOS listed before is read again.
int dotfiles(int on);

int setfiletime(const char *path, unsigned time, unsigned date);
int touchfile(const char *path);
int getattributes(const char *path, int *attr);  // 0 or the DOS error
int setattributes(const char *path, int attr);

// Turns every '/' of a typed path into '\\', as DOS itself takes both.
// Every path the user types goes through it once, where it enters.
void pathslashes(char *path);

// Writes text to standard output as a program's text-mode output does:
// each "\n" goes out as CR LF.
void conputs(const char *text);

// Reads a line typed on the console into line (room characters and the
// NUL), echoed, without its line end: Backspace takes back a character,
// other control and extended keys are passed over, a full line refuses
// more with a beep. Returns 0, or -1 when Ctrl-C was typed.
int conreadline(char *line, int room);
