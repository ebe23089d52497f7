// A limit on how long part of a test may run, for code whose only guard
// against waiting forever is the code under test (a deadline, a timeout):
// without that guard the test fails instead of hanging.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// While it lives, a thread watches the clock: when limit_s seconds pass,
// it prints what was still running and ends the test process with a
// failure. The limit is generous; the part watched normally ends long
// before it, on any machine.
struct watchdog {
  explicit watchdog(const char *what, int limit_s = 60);
  ~watchdog();

private:
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::thread thread;
};
