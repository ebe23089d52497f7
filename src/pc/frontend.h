// The front end of the virtual PC: what stands where a PC has its screen,
// keyboard, mouse and speaker. Two implementations exist and the executable
// chooses one by what it links: terminal.cpp (a real terminal) and
// scripted.cpp (tests feed input and read the screen).
#pragma once

#include <cstddef>

// Takes the input that has already arrived (keys, mouse reports, lock
// toggles) into the virtual PC without waiting. Called by every input query.
void fepump();

// Called when the program asks for input and nothing has arrived since it
// last asked: shows the screen, then sleeps until input arrives (the
// terminal), or hands control to the test until it feeds the next event
// (scripted). Returns after input was taken in, or after a spurious wake-up.
void fewait();

// Called between slices of the program's background work while it waits
// for input: shows the screen (the terminal) and takes the input that has
// arrived, without sleeping; the scripted front end hands control to the
// test here only when the test asked for it (scriptmidwork), else a test
// sees the work done.
void fepause();

// Called before the program's background work begins, after it drew what
// its last command changed: shows the screen (the terminal) without taking
// input, so that the user sees it while the work goes on; the scripted
// front end keeps a copy of screen memory for the test.
void feshow();

// Called from long-running services (file copies, directory scans) so that a
// progress display reaches the user although the program is not waiting.
void fetick();

// Writes text to the DOS standard output (the console beside the full-screen
// display): start-up and exit messages, child program prompts.
void feconsolewrite(const char *text, size_t len);

// The speaker.
void febeep();

// Hands the terminal to a child program and takes it back afterwards.
void fehandoff();
void fetakeback();

// Ends the program with a DOS exit code, restoring the terminal first.
[[noreturn]] void feexit(int code);
