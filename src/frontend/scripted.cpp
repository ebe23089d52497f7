// The scripted front end. The program runs on a thread of its own; the
// test and the program hand control back and forth through one mutex, so
// exactly one of them runs at a time and every event is taken in the order
// fed. A program ends through feexit, which unwinds its thread.
#include "scripted.h"

#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/screen.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct scriptevent {
  enum { KEY, MOUSE, LOCK } kind;
  int code;               // KEY: code; LOCK: bit
  bool extended;          // KEY
  int buttons, col, row;  // MOUSE
};

struct programend {  // thrown by feexit and by a stop request
  int code;
};

struct scriptstate {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<scriptevent> events;  // fed, not yet taken
  bool waiting = false;            // the program waits for input
  bool done = true;                // the program has ended
  bool stop = false;               // the test asks the program to end
  bool midwork = false;            // control comes back between slices of background work
  bool between = false;            // the program waits between two such slices
  int exitcode = -1;
  std::string console;
  int beeps = 0;
  int handoffs = 0;
  std::string shown;  // screen memory when the background work last began
  std::thread thread;

  ~scriptstate() {  // a program still running when the tests end is stopped
    {
      std::lock_guard<std::mutex> held(lock);
      stop = true;
      changed.notify_all();
    }
    if (thread.joinable()) thread.join();
  }
};

scriptstate script;
std::function<void()> ticks;  // run at every tick (scriptticks)

constexpr auto PROGRAMTIMEOUT = std::chrono::seconds(120);

// Delivers queued events to the machine; the caller holds the lock.
void deliver() {
  while (!script.events.empty()) {
    const scriptevent &ev = script.events.front();
    if (ev.kind == scriptevent::KEY) {
      if (!kbdpush(ev.code, ev.extended)) return;
    } else if (ev.kind == scriptevent::MOUSE) {
      msdinput(ev.buttons, ev.col, ev.row);
    } else {
      kbdtogglelock(ev.code);
    }
    script.events.pop_front();
  }
}

// Waits, on the test's side, until the program waits for input or ends.
void awaitprogram(std::unique_lock<std::mutex> &held) {
  bool ok = script.changed.wait_for(held, PROGRAMTIMEOUT, [] {
    return script.done || (script.waiting && script.events.empty());
  });
  if (!ok) {
    fprintf(stderr, "scripted program did not ask for input within the time limit\n");
    abort();
  }
}

bool feed(const scriptevent &ev) {
  std::unique_lock<std::mutex> held(script.lock);
  if (script.done) return false;
  script.events.push_back(ev);
  script.changed.notify_all();
  awaitprogram(held);
  return true;
}

void runprogram(std::function<int()> program) {
  int code;
  try {
    code = program();
  } catch (const programend &end) {
    code = end.code;
  }
  std::lock_guard<std::mutex> held(script.lock);
  script.exitcode = code;
  script.done = true;
  script.waiting = false;
  script.changed.notify_all();
}

}  // namespace

void scriptrun(std::function<int()> program, bool midwork) {
  scriptstop();
  {
    std::lock_guard<std::mutex> held(script.lock);
    script.midwork = midwork;
    script.between = false;
    script.events.clear();
    script.waiting = false;
    script.done = false;
    script.stop = false;
    script.exitcode = -1;
    script.console.clear();
    script.beeps = 0;
    script.handoffs = 0;
    script.shown.clear();
  }
  script.thread = std::thread(runprogram, std::move(program));
  std::unique_lock<std::mutex> held(script.lock);
  awaitprogram(held);
}

bool scriptkey(int code) { return feed({scriptevent::KEY, code, code >= 128, 0, 0, 0}); }
bool scriptchar(int ch) { return feed({scriptevent::KEY, ch & 0xFF, false, 0, 0, 0}); }

bool scripttype(const char *text) {
  for (; *text; text++)
    if (!scriptchar((unsigned char)*text)) return false;
  return true;
}

bool scriptmouse(int buttons, int col, int row) {
  return feed({scriptevent::MOUSE, 0, false, buttons, col, row});
}

bool scriptlock(int bit) { return feed({scriptevent::LOCK, bit, false, 0, 0, 0}); }

void scriptmidwork(bool on) {
  std::unique_lock<std::mutex> held(script.lock);
  script.midwork = on;
  if (on || script.done || !script.between) return;
  script.waiting = false;  // a program between slices goes on, and is awaited at its next wait
  script.changed.notify_all();
  awaitprogram(held);
}

void scriptstop() {
  {
    std::lock_guard<std::mutex> held(script.lock);
    script.stop = true;
    script.changed.notify_all();
  }
  if (script.thread.joinable()) script.thread.join();
}

bool scriptrunning() {
  std::lock_guard<std::mutex> held(script.lock);
  return !script.done;
}

int scriptexitcode() {
  std::lock_guard<std::mutex> held(script.lock);
  return script.exitcode;
}

const std::string &scriptconsole() { return script.console; }
int scriptbeeps() { return script.beeps; }
int scripthandoffs() { return script.handoffs; }

std::string scriptshown() {
  std::lock_guard<std::mutex> held(script.lock);
  return script.shown;
}

// The front end, on the program's side.

void fepump() {
  std::lock_guard<std::mutex> held(script.lock);
  deliver();
}

// Hands control to the test until it feeds an event or, between slices of
// background work (midwork), turns that mode off; the caller holds the lock.
static void handover(std::unique_lock<std::mutex> &held, bool midwork) {
  script.waiting = true;
  script.between = midwork;
  script.changed.notify_all();
  script.changed.wait(held, [midwork] {
    return !script.events.empty() || script.stop || (midwork && !script.midwork);
  });
  script.waiting = script.between = false;
  if (script.stop) throw programend{-1};
  deliver();
}

void fewait() {
  std::unique_lock<std::mutex> held(script.lock);
  if (script.done) return;  // called by a test directly, not by a running program
  unsigned long before = pcinputgen;
  deliver();
  if (script.stop) throw programend{-1};
  if (pcinputgen != before || !script.events.empty()) return;
  handover(held, false);
}

void fepause() {
  std::unique_lock<std::mutex> held(script.lock);
  if (script.stop && !script.done) throw programend{-1};
  unsigned long before = pcinputgen;
  deliver();
  if (!script.midwork || pcinputgen != before || !script.events.empty()) return;
  handover(held, true);
}

void feshow() {
  std::lock_guard<std::mutex> held(script.lock);
  script.shown.assign((const char *)vram, SCREENBYTES);
}

void fetick() {
  if (ticks) ticks();
}

void scriptticks(std::function<void()> each) { ticks = std::move(each); }

void feconsolewrite(const char *text, size_t len) {
  std::lock_guard<std::mutex> held(script.lock);
  script.console.append(text, len);
}

void febeep() {
  std::lock_guard<std::mutex> held(script.lock);
  script.beeps++;
}

void fehandoff() {
  std::lock_guard<std::mutex> held(script.lock);
  script.handoffs++;
}

void fetakeback() {}

void feexit(int code) { throw programend{code}; }
