// The read-ahead of a table's stats: a helper thread and a result for
// each entry of the listing. Each result is claimed once, by the helper
// or by the search, whichever reaches it first; the helper publishes what
// it read, and the search waits only for an entry the helper is reading
// at that moment.
#include "dosahead.h"

#include "dosattr.h"
#include "dosfind.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

enum : uint8_t { FREE, CLAIMED, DONE };  // a result's state
constexpr uint8_t FAILED = 0xFF;         // the type of a result whose stat failed

// One entry's stat, kept small (a listing may have millions): the size
// as a DOS record holds it, the error in its place when the stat failed.
struct result {
  int64_t mtime;
  uint64_t ident;
  uint32_t size;  // the error when type is FAILED
  uint16_t mode;
  uint8_t type;
  std::atomic<uint8_t> state{FREE};
};

struct readahead {
  const dosdirtable *table;
  hostdirref dir;     // a duplicate of the directory's descriptor, the helper's own
  const char *names;  // the listing's host names, one after the other (the table's arena)
  uint32_t count;     // entries in the listing
  std::unique_ptr<result[]> results;
  std::atomic<bool> stop{false};
  pthread_t helper{};
  bool running = false;  // helper is a thread to be joined

  readahead(const dosdirtable *t, const hostdirref &d)
      : table(t), dir(d), names(t->arena.data()), count((uint32_t)t->entries.size()),
        results(new result[count]) {}

  // The helper: every entry not claimed yet, in the listing's order.
  void run() {
    const char *name = names;
    for (uint32_t k = 0; k < count && !stop.load(std::memory_order_relaxed);
         k++, name += strlen(name) + 1) {
      result &r = results[k];
      uint8_t state = FREE;
      if (!r.state.compare_exchange_strong(state, CLAIMED)) continue;
      hostinfo st;
      if (int e = hoststat(dir, name, false, &st)) {
        r.type = FAILED;
        r.size = (uint32_t)e;
      } else {
        r.type = (uint8_t)st.type;
        r.mode = (uint16_t)st.mode;
        r.size = dosclampsize((int64_t)std::min<uint64_t>(st.size, INT64_MAX));
        r.mtime = st.mtime;
        r.ident = dosfileidof(st.dev, st.ino, st.btime);
      }
      r.state.store(DONE, std::memory_order_release);
    }
  }

  ~readahead() {
    stop.store(true);
    if (running) pthread_join(helper, nullptr);
    hostclose(dir.fd);
  }
};

std::unique_ptr<readahead> current;  // the read-ahead running, or null

void *runhelper(void *ahead) {
  static_cast<readahead *>(ahead)->run();
  return nullptr;
}

// Starts the helper of ahead. It takes no signals (they stay with the
// program's own thread) and is scheduled as batch work: made or woken, it
// never preempts the program's thread, which is drawing the first page
// meanwhile; it runs on the other core, or when that thread waits. (The
// thread is made under the policy it inherits, set for that moment.)
bool starthelper(readahead *ahead) {
  sigset_t all, was;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &was);
  int policy = sched_getscheduler(0);
  sched_param param{};
  sched_getparam(0, &param);
  sched_param none{};
  bool batch = policy == SCHED_OTHER && sched_setscheduler(0, SCHED_BATCH, &none) == 0;
  ahead->running = pthread_create(&ahead->helper, nullptr, runhelper, ahead) == 0;
  if (batch) sched_setscheduler(0, policy, &param);
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  return ahead->running;
}

}  // namespace

void dosaheadstart(const dosdirtable *table, const hostdirref &dir) {
  if (current && current->table == table) return;
  current.reset();
  if (table->entries.size() < DOSAHEADMIN || table->entries.size() >= UINT32_MAX) return;
  hostdirref own = dir;
  if (hostdup(dir.fd, &own.fd) != 0) return;
  dosnamesreleased = dosaheadend;  // a table's read-ahead ends before the table goes
  auto ahead = std::make_unique<readahead>(table, own);
  if (!starthelper(ahead.get())) ahead.reset();  // the search reads every entry itself
  current = std::move(ahead);
}

bool dosaheadtake(const dosdirtable *table, uint32_t slot, dosaheadstat *out) {
  readahead *a = current.get();
  if (!a || a->table != table || slot >= a->count) return false;
  result &r = a->results[slot];
  // Read first: a result already done is taken without claiming its line
  // from the helper's core.
  uint8_t state = r.state.load(std::memory_order_acquire);
  if (state == FREE && r.state.compare_exchange_strong(state, CLAIMED))
    return false;  // the caller's now
  for (int spins = 0; r.state.load(std::memory_order_acquire) != DONE; spins++)
    if (spins > 64) std::this_thread::yield();  // the helper is reading it
  out->err = r.type == FAILED ? (int)r.size : 0;
  out->st = hostinfo{};
  if (out->err) return true;
  out->st.type = r.type;
  out->st.mode = r.mode;
  out->st.size = r.size;
  out->st.mtime = r.mtime;
  out->ident = r.ident;
  return true;
}

void dosaheadend(const dosdirtable *table) {
  if (current && current->table == table) current.reset();
}

void dosaheadreset() { current.reset(); }
