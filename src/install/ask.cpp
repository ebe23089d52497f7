// The question conventions of the configuration program.
#include "ask.h"

#include "console/dos.h"
#include "console/keys.h"
#include "console/video.h"
#include "dos/dosfile.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int CTRLC = 3;
constexpr int ENTER = 13;
// A DOS line is at most 127 characters. readline asks for two bytes more to allow for the CR LF,
// and its caller's buffer has one byte beyond that for the terminator.
constexpr int LINEMAX = 127;  // characters of a typed DOS line

void bell() { conputs("\a"); }

// One typed line without its line end; "" at the end of the input.
void readline(char *line) {
  unsigned got = 0;
  // A failed read counts as zero bytes, giving "". asktext then takes that as an empty answer.
  if (dosread(DOSSTDIN, line, LINEMAX + 2, &got) != 0) got = 0;
  line[got] = 0;
  // The line is cut at its first CR or LF; anything after that in the same read is dropped.
  line[strcspn(line, "\r\n")] = 0;
}

}  // namespace

void newscreen() {
  clearscreen();
  setcursor(0, 0, 0);
}

void say(const char *text) {
  conputs(text);
  conputs("\n");
}

void sayf(const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  conputs(text);
}

void installabort() {
  newscreen();
  conputs("Program aborted (as per your request)\n");
  dosexit(5);
}

int installkey() {
  int key = getkey();
  // Ctrl-C never returns from here: installabort ends the program, so callers never see key 3.
  if (key == CTRLC) installabort();
  return key;
}

int askchoice(const char *allowed, int shown) {
  for (;;) {
    int key = installkey();
    // Enter is replaced by shown before the check. If shown is not in allowed, Enter is refused
    // with the bell like any other key.
    if (key == ENTER) key = shown;
    // The range test keeps out key 0, which strchr would match against the terminator, and
    // extended keys of 128 and above.
    if (key > 0 && key < 128 && strchr(allowed, key)) return key;
    bell();
  }
}

int askyesno(int def) {
  for (;;) {
    int key = installkey();
    if (key == ENTER) key = def;
    // toupper is applied only below 128, so extended key codes pass through unchanged and are
    // refused.
    key = key < 128 ? toupper(key) : key;
    if (key == 'Y' || key == 'N') {
      sayf("%c", key);
      return key;
    }
    bell();
  }
}

bool asktext(const char *prompt, char *out, int max) {
  for (;;) {
    conputs(prompt);
    char line[LINEMAX + 3];
    readline(line);
    int len = (int)strlen(line);
    if (len == 0) return false;
    // max excludes the terminator, so out must hold max + 1 bytes. The length is checked before
    // the comma.
    if (len > max) {
      sayf("That is %d characters long; at most %d fit.\n", len, max);
    } else if (strchr(line, ',')) {
      say("A comma can't be kept in the configuration file; please leave it out.");
    } else {
      // The copy includes the terminator.
      memcpy(out, line, (size_t)len + 1);
      return true;
    }
  }
}
