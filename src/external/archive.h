// The archive functions of key A: adding files to an archive, extracting
// and viewing archives, each through the utility the configuration names
// (records 0, 1 and 2). The manager knows no archive format; it builds the
// command lines and reads the list again afterwards.
#pragma once

// The menu of key A (Alt-A in tag mode): Add, Extract or View on the
// current entry, or on the tagged files in tag mode. Nothing happens for a
// directory or the volume label outside tag mode.
void arcmenu();

// Asks for the archive's name and runs the archiver with it and the files:
// through the command interpreter a file at a time, or, when the archiver
// takes several files (record 0's flag "1") in tag mode, started directly
// with as many names a run as 49 places and 120 characters allow. An
// archive name DOS cannot give a file is refused with a message. The list,
// or the archive's own entries, are read again as record 0's reload mode
// asks.
void arcadd();

// Runs the extractor on each selected file through the command
// interpreter; the list is always read again.
void arcextract();

// Runs the archive viewer on each selected file through the command
// interpreter, then waits for a key; nothing is read again.
void arcview();

// Forgets the archive name's recall text; used before test scenarios.
void archivereset();
