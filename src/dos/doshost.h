// Host facts, services of this DOS's own: what a DOS name or directory is
// on the host, for showing it beside the DOS one, and the DOS path of a
// host path a user typed. Texts come in code page 437 (characters the code
// page lacks as '?'), cut to the caller's size. Each routine returns 0 or
// a DOS error code.
#pragma once

#include <string>

// The host name of the entry a DOS path names (its last component):
// "my long name.txt" for MY-LON~1.TXT. DOSENOFILE when nothing is there.
int doshostname(const char *path, char *out, int size);

// Where the symbolic link a DOS path names leads when it leads out of the
// drive or nowhere ("/etc", "../../elsewhere"), and whether that is a
// directory: such a link is listed as itself and never followed to change
// anything. DOSENOFILE for anything else.
int doslinkout(const char *path, char *out, int size, bool *todir);

// The host name of an entry of the current directory by its DOS name, as
// the host has it (UTF-8, not converted), from the directory's name table:
// within a turn it asks the host nothing, so a pane of names costs no more
// than one. DOSENOFILE when the directory lists no such entry.
int doslistedhost(const char *name, char *out, int size);

// Shows (on 1) or hides (on 0) the host's dot-files from now on, as
// hidden entries under their aliases; on -1 only asks. A change makes
// every directory's table be read again. Returns whether they were shown
// before.
int dosdotfiles(int on);

// The host path of the directory a DOS path names, as the host has it
// (UTF-8, not converted). DOSENOPATH when it names no directory.
int doshostdirtext(const char *path, char *out, int size);

// The host path of the directory a DOS path names ("\\DOCS", "C:\\"):
// "/home/me/docs". DOSENOPATH when it names no directory.
int doshostdir(const char *path, char *out, int size);

// The DOS path of a host path typed by the user, as the shell would take
// it: absolute, "~/..." or relative with a '/' ("../cfg/zolt.cnf"), whose
// directory exists on the host. A directory on no drive gets a spare drive
// letter. DOSENOPATH when the text is no such host path (it may be a DOS
// path then); DOSEDRIVE when no letter is left.
int dosfromhost(const char *typed, char *out, int size);

// The DOS path of the directory that holds the files installed with the
// program (pccfg.sharedir), through a spare drive letter when it lies on
// no drive. DOSENOPATH when there is none.
int dosshareddir(char *out, int size);

// Maps the highest free letter from Z: down to a host directory. Returns
// the letter's index, or -1 when every letter is taken. Used for the
// DOS environment's ZOLTDIR too.
int dosmapspare(const std::string &dir);
