// The DOS printer device (handle 4): jobs go to a host file or command.
#pragma once

// Writes to the printer device (handle 4): the bytes join the job under
// way. Returns 0.
int dosprinterwrite(const void *buf, unsigned len, unsigned *put);

// Ends the printer job under way now (68h on handle 4): appends it to the
// file, or feeds it to the command, named by ZOLT_PRINTER ("|command";
// default "|lpr" where lpr is on the PATH, else ~/zolt-printer.txt), as
// the bytes the program wrote, or with its code page characters as UTF-8
// when ZOLT_PRINTER_UTF8 is 1. Nothing blocks for long: a FIFO or device
// with no reader, or a printer that takes no data, is given up after
// ZOLT_PRINTER_TIMEOUT milliseconds (default 5000), and a command is not
// waited for once it has its job. Returns 0 (no job, or the job delivered;
// a command still running counts as delivered), DOSENOTREADY when the
// printer was given up, DOSEWRITEFAULT when it could not be opened or
// written or its command failed at once; the job is dropped either way.
// Print commands that ended since are reaped here too.
int dosprintercommit();

// Commits the printer job, if any, without a report. Called when the
// program waits for input (the idle hook) and when it ends.
void dosprinterflush();

// Drops a printer job (fresh machine).
void dosprinterreset();
