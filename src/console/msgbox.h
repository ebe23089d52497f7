// The message box: one or two centred lines of text that wait for a key,
// and the yes/no and yes/no/go questions built on it.
#pragma once

#include <cstdint>

extern uint8_t answerall;  // 1 after G to a yes/no/go question: later ones answer yes unseen

// What the message box asks the program, which sets both once (null: no):
// whether a mouse is in use, so that a click ends a message of kind 2, and
// whether G ("go": yes to all) is taken now, while a command works on
// tagged files. msgboxreset leaves them.
extern int (*msgboxmouse)();
extern int (*msgboxgo)();

// Shows line1 and line2 (either may be null: empty, not drawn) in a box
// centred on column 40, rows 10 to 13, and waits. kind 1 only clears
// answerall and returns 0; kind 2 waits for a key or a mouse click and
// returns 0; kind 3 returns the key's code as a signed 8-bit value; kind 4
// returns 1 for Y, else 0; kind 5 also takes G as yes to all while
// msgboxgo says so.
// A line longer than 76 characters shows nothing and returns -1. Called
// for every message and question of the program.
int msgbox(int kind, const char *line1, const char *line2);

constexpr int MSGBOXLINE = 76;  // characters of the longest line a box shows

// The text as a message line: one longer than MSGBOXLINE keeps its end
// after "..." ("...\\LEVEL5\\NEW"). Returns text itself when it fits, else
// a static buffer that the next call overwrites. For paths in messages.
const char *msgboxfit(const char *text);

// Puts answerall back to its start value; used before test scenarios.
void msgboxreset();
