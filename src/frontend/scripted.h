// The scripted front end: tests run a program on its own thread, feed it
// keys and mouse events one at a time, and read the virtual PC after the
// program has asked for input again. Screen memory, the BIOS data area and
// the mouse driver are read directly (the program waits meanwhile).
#pragma once

#include <functional>
#include <string>

// Ends a program still running, then starts program on its own thread and
// returns when it first asks for input or ends; midwork as scriptmidwork
// sets it. The caller has reset the machine (tests/support/script.h does
// both).
void scriptrun(std::function<int()> program, bool midwork = false);

// Off (the default), the program hands control back only when its
// background work is done, so a test sees that work finished. On, it also
// hands control back between two slices of that work: the next event fed
// arrives while work remains, and each feed returns after at most one more
// slice. Turned off while the program is between slices, the work runs to
// its end before this returns.
void scriptmidwork(bool on);

// Feeds one event and returns when the program asks for input again or
// ends. Return false when the program did not take it (it has ended).
bool scriptkey(int code);           // a PC key code; 128 and above are extended keys
bool scriptchar(int ch);            // a typed character, also 128 and above
bool scripttype(const char *text);  // typed characters, one event each
bool scriptmouse(int buttons, int col, int row);
bool scriptlock(int bit);  // a lock key: 0x10 Scroll Lock, 0x20 Num Lock

// Ends a running program (its wait for input unwinds it) and waits for it.
void scriptstop();

bool scriptrunning();
int scriptexitcode();                // -1 while running
const std::string &scriptconsole();  // what the program wrote to standard output
int scriptbeeps();                   // speaker beeps so far
int scripthandoffs();                // times the terminal was handed to a child

// Runs each at every tick of the program's long services (a copy between
// its pieces), on the program's side: tests interrupt a copy there. An
// empty function stops it.
void scriptticks(std::function<void()> each);

// Screen memory (character and attribute of each cell) as the program
// showed it before its background work last began; empty before that.
std::string scriptshown();
