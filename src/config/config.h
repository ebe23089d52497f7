// The configuration file "zolt.cnf": the command records, the field and
// number helpers, the search for the file, its two readers and its writer.
//
// The file has 28 text lines ending in CR LF: the settings line
// "nn,rr,f,S,s,n,m,h,v" (attributes in hex, flicker, sort key, Scroll Lock
// and Num Lock modes, mouse use and the two mouse speeds), then one line
// "reload,pause,ext,dir,command" per record of usrtable, index 0 first.
#pragma once

#include <cstdint>

constexpr int USRRECORDS = 27;   // records in usrtable: 7 utilities, 20 actions
constexpr int USRUTILITIES = 7;  // records 0-6 are the preferred utilities
constexpr int CFGLINEMAX = 254;  // characters of a line the readers take

// One command record: a preferred utility (index 0-6) or a user-defined
// action chosen by extension (index 7-26, actions A to T).
struct usraction {
  uint8_t reload;  // refresh after the command: 0 nothing, 1 directory, 2 target file(s)
  uint8_t pause;   // 1: wait for a key before the manager's screen returns
  char ext[4];     // action: extension without the dot; utility: "1" several files per run
  char dir[80];    // action: the only directory it applies in ("C:\\DIR"), empty = any
  char cmd[80];    // the command line; empty = not configured
};

// The command records; index 0 archiver, 1 dearchiver, 2 archive viewer,
// 3 editor, 4 viewer, 5 file finder, 6 print utility, 7-26 actions A-T.
extern usraction usrtable[USRRECORDS];

// Puts every record of usrtable back to an empty record. Called before a
// program reads the file, and by tests to start from fresh state.
void configreset();

// Copies field n (counted from 1) of text, fields separated by sep, into
// out of outsize bytes, cut to fit and always terminated. A field past the
// end or between two adjacent separators comes out empty. Returns the
// field's whole length, which is outsize or more when it was cut. Used by
// the readers (","), findconfig (";") and to split commands into words (" ").
int getfield(const char *text, char *out, int outsize, char sep, int n);

// Upper-cases text in place (a-z only) and gives its value as one or two
// hexadecimal digits: 16 * digit(first) + digit(second) for exactly two
// characters, else digit(first), where digit is c - '0' for '0'-'9' and
// c - 55 for any other character; nothing is validated. Used by the readers
// and by the configuration program to build attributes.
uint16_t hexbyte(char *text);

// Looks for the configuration file of the file manager: "zolt.cnf" in the
// current directory, then in zoltdir (ZOLTDIR with its trailing backslash)
// when ZOLTDIR is set, then in each
// PATH element up to the first empty one, then the file installed with the
// program, and at last asks on the console for a file name (a DOS or host
// path) until one opens or the answer is empty; Ctrl-C there ends the
// program with exit code 1. Returns the open DOS handle, or -1 for "use
// the defaults". Called once by start-up, after the mouse detection.
int findconfig(const char *zoltdir);

// Reads the settings line and up to 27 records from handle into settings
// and usrtable; the caller closes handle. Records the file does not supply are
// empty. The mouse fields count only when settings.mouseuse is 1 (a mouse
// driver answered). forinstall 0 is the file manager: flicker "0" is off
// and any other character on, the mouse speeds go to the mouse driver, and
// applylocks runs. forinstall 1 is the configuration program: flags are
// digit values. A field that is
// empty or holds no usable value keeps the current value. Returns 1 when the
// first line could be read, 0 for an empty file.
int readconfig(int handle, int forinstall);

// Puts the Scroll Lock and Num Lock modes into the BIOS keyboard flags.
// Called by readconfig and each time the manager's screen comes back after
// an external program.
void applylocks();

// Writes "zolt.cnf" in the current directory from settings and usrtable,
// keeping the previous file as "zolt.old". Shows "Writing file..." on a
// cleared screen. The new file is made whole before it takes the name
// (through the DOS world's own write), and the old one is copied to
// "zolt.old" first. When the new file cannot be created the program ends
// with "ABORT - Unable to open output file"; when it cannot be written or
// the old one kept, with "ABORT - Unable to write output file": exit code
// 6 both, and "zolt.cnf" and "zolt.old" as they were. Returns 0 only when
// "zolt.cnf" holds the new text. Called by the configuration program when
// the user confirms writing.
int writeconfig();
