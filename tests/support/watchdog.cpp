// A limit on how long part of a test may run.
#include "support/watchdog.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

watchdog::watchdog(const char *what, int limit_s) {
  thread = std::thread([this, what, limit_s] {
    std::unique_lock<std::mutex> held(lock);
    if (ended.wait_for(held, std::chrono::seconds(limit_s), [this] { return done; })) return;
    fprintf(stderr, "watchdog: %s still running after %d s: the test fails\n", what, limit_s);
    fflush(stderr);
    _exit(1);  // the watched thread is stuck: nothing else can end the test
  });
}

watchdog::~watchdog() {
  {
    std::lock_guard<std::mutex> held(lock);
    done = true;
  }
  ended.notify_one();
  thread.join();
}
