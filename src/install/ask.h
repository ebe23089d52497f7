// The question conventions of the configuration program: screens, single
// keys (Ctrl-C aborts the program at every one), choice and yes/no
// questions, and text answers read as whole lines.
#pragma once

// Clears the screen and puts the cursor at row 0, column 0.
void newscreen();

// Writes text, then a line end.
void say(const char *text);

// Writes formatted text (printf rules), no line end added.
void sayf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Clears the screen, writes "Program aborted (as per your request)" and
// ends the program with exit code 5; nothing is written to disk.
[[noreturn]] void installabort();

// One key (getkey codes); Ctrl-C aborts.
int installkey();

// A choice question whose prompt is on the screen: keys until one of
// allowed comes, Enter standing for shown (when shown is allowed); other
// keys sound the bell character. Returns the key; nothing is echoed.
int askchoice(const char *allowed, int shown);

// A yes/no question whose prompt is on the screen: Enter stands for def,
// lower case counts as upper case, Y or N is echoed and returned, other
// keys sound the bell character.
int askyesno(int def);

// Reads a text answer of at most max characters into out (max + 1 bytes)
// after the prompt. A longer answer, or one with a comma (the
// configuration file's separator), is refused with a line saying why and
// the prompt comes again. Returns false for an empty line.
bool asktext(const char *prompt, char *out, int max);
