// Child programs and the directory-on-exit file of the DOS world.
//
// The command interpreter is the host shell. A command line reaches it
// with every word that names an existing DOS entry, or a new one by a path
// with a drive or a backslash, replaced by that entry's host path in
// single quotes, and its first word found on the host
// PATH without regard to case; every other word passes unchanged, so the
// user's own shell syntax works and no file name can change what a command
// does (DOS names hold only characters that are plain to a shell).
#pragma once

#include "dosenv.h"  // the environment children inherit

#include <string>
#include <vector>

// Load and execute (4B00h): runs program with the command tail, in the host
// directory of the current drive's current directory, with the host form
// of the program's environment, and waits for it; the terminal is handed
// to the child meanwhile. program is a DOS path, a bare name found on the
// host PATH, or COMMAND.COM naming no file: the command interpreter, which
// runs "/c LINE" through /bin/sh and starts the user's $SHELL for an empty
// tail. A host shell given "/c LINE" gets "-c" and the translated line
// (so COMSPEC may name the user's shell); any other program gets the tail's
// words as arguments, DOS entries as host paths. Returns 0 with *exitcode
// set (128 + the signal for a child killed by one), DOSENOFILE when the
// program cannot be found or started, DOSENOPATH when the current
// directory is gone, DOSEMEMORY when no process can be made.
int dosexec(const char *program, const char *tail, int *exitcode);

// The same with an argument vector instead of a tail, and no shell: each
// argument that names an existing DOS entry reaches the child as its host
// path. Used for utilities started directly. COMMAND.COM gets the
// arguments joined by blanks as its tail.
int dosexecargs(const char *program, const std::vector<std::string> &args, int *exitcode);

// The words of a command line or tail: what runs of blanks and tabs
// separate. A program started directly gets them as its arguments; the
// program splits its utilities' command lines the same way.
std::vector<std::string> doswords(const char *line);

// The line the host shell runs for a DOS command line (word translation
// above). fish: quote for fish instead of a POSIX shell. Used by dosexec.
std::string dosexecline(const char *line, bool fish = false);

// Leaving the program in the directory shown: writes the host path of the
// current drive's current directory to the file named by ZOLT_CWD_FILE
// (nothing when it is not set). Called when the user quits.
void dosleavehere();

// Forgets the environment and drops a printer job (fresh machine).
void dosexecreset();
