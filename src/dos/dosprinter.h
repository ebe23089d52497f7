// The DOS printer device (handle 4): jobs go to a host file or command.
#pragma once

// Writes to the printer device (handle 4): the bytes join the job under
// way. Returns 0.
int dosprinterwrite(const void *buf, unsigned len, unsigned *put);

// 68h, commit file, for the devices: the printer handle (4) ends the job
// under way now, appending it to the file, or feeding it to the command,
// named by ZOLT_PRINTER ("|command"; default "|lpr" where lpr is on the
// PATH, else ~/zolt-printer.txt), as the bytes the program wrote, or with
// its code page characters as UTF-8 when ZOLT_PRINTER_UTF8 is 1. Nothing
// blocks for long: a FIFO or device with no reader, or a printer that
// takes no data, is given up after ZOLT_PRINTER_TIMEOUT milliseconds
// (default 5000), and a command is not waited for once it has its job.
// Returns 0 (no job, or the job delivered; a command still running counts
// as delivered), DOSENOTREADY when the printer was given up, DOSEWRITEFAULT
// when it could not be opened or written or its command failed at once;
// the job is dropped either way. The console and aux handles hold nothing
// (0); files are committed when they are closed (DOSEFUNCTION). Print
// commands that ended since are reaped here too.
int doscommit(int handle);

// Commits the printer job, if any, without a report. Called when the
// program waits for input (the idle hook) and when it ends.
void dosprinterflush();

// Drops a printer job (fresh machine).
void dosprinterreset();
