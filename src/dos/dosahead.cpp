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
#include <system_error>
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
  std::thread helper;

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
    if (helper.joinable()) helper.join();
    hostclose(dir.fd);
  }
};

std::unique_ptr<readahead> current;  // the read-ahead running, or null

}  // namespace

void dosaheadstart(const dosdirtable *table, const hostdirref &dir) {
  if (current && current->table == table) return;
  current.reset();
  if (table->entries.size() < DOSAHEADMIN || table->entries.size() >= UINT32_MAX) return;
  hostdirref own = dir;
  if (hostdup(dir.fd, &own.fd) != 0) return;
  dosnamesreleased = dosaheadend;  // a table's read-ahead ends before the table goes
  auto ahead = std::make_unique<readahead>(table, own);
  // The helper takes no signals: they stay with the program's own thread.
  sigset_t all, was;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &was);
  try {
    ahead->helper = std::thread([r = ahead.get()] { r->run(); });
  } catch (const std::system_error &) {
    ahead.reset();  // no thread to be had: the search reads every entry itself
  }
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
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
