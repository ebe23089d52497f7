// DOS error codes, as the DOS services return them.
#pragma once

enum : int {
  DOSOK = 0,
  DOSEFUNCTION = 1,       // invalid function
  DOSENOFILE = 2,         // file not found
  DOSENOPATH = 3,         // path not found
  DOSENOHANDLES = 4,      // too many open files
  DOSEACCESS = 5,         // access denied
  DOSEHANDLE = 6,         // invalid handle
  DOSEMEMORY = 8,         // not enough memory
  DOSEFORMAT = 11,        // invalid format (a program that cannot be started)
  DOSEDRIVE = 15,         // invalid drive
  DOSECURDIR = 16,        // attempt to remove the current directory
  DOSENOTSAME = 17,       // not the same device
  DOSENOMORE = 18,        // no more files
  DOSEWRITEPROTECT = 19,  // disk write-protected
  DOSENOTREADY = 21,      // device not ready (a printer that takes no data)
  DOSEWRITEFAULT = 29,    // write fault (a printer that cannot be written)
  DOSESHARING = 32,       // sharing violation (the file is open)
  DOSEFULL = 39,          // disk full (returned by writes as a short count)
  DOSEEXISTS = 80,        // file exists
};
