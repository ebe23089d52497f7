// Fuzz target of the terminal input decoder. An input is a flags byte (bit
// 0: a UTF-8 locale), a schedule byte, then the bytes a terminal sends. The
// bytes are decoded three times as the terminal front end decodes them:
// in one read; in reads of sizes the schedule chooses; and in such reads
// with the escape delay running out at points the schedule chooses. Every
// event must be one the decoder's header promises, a call told that no
// more bytes come must always decide, and the first two decodings must
// give the same events: a decision taken on the bytes present never
// changes when more arrive.
#include "frontend/termkeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

constexpr size_t INBUFSIZE = 4096;  // the front end's input buffer: no more bytes wait undecoded

void check(bool ok, const char *what) {
  if (ok) return;
  fprintf(stderr, "termkeys_fuzz: %s\n", what);
  abort();
}

// The reads and escape delays of one decoding: a small generator over the
// schedule byte, so that an input replays the same way.
struct schedule {
  uint32_t state;
  int below(int n) {
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) % (uint32_t)n);
  }
};

// What the header promises of an event decoded with pasting as given.
void checkevent(const termevent &ev, bool pasting) {
  check(ev.kind >= TEVNONE && ev.kind <= TEVCURSORSHAPE, "an event of no known kind");
  if (ev.kind == TEVCURSORSHAPE) check(ev.code >= 0 && ev.code < 1000, "a cursor style out of range");
  if (ev.kind == TEVKEY || ev.kind == TEVWHEEL) {
    check(ev.code >= 1 && ev.code <= 255, "a key code outside 1..255");
    check(!ev.extended || ev.code > 128, "an extended key without a scan code");
  }
  if (ev.kind == TEVWHEEL) check(ev.extended && (ev.code == 200 || ev.code == 208), "a wheel key");
  if (ev.kind == TEVMOUSE) {
    check(ev.button >= 0 && ev.button <= 3, "a mouse button outside 0..3");
    check(ev.action >= 0 && ev.action <= 2, "a mouse action outside 0..2");
  }
  if (ev.kind == TEVMOUSE || ev.kind == TEVWHEEL)
    check(ev.col >= 0 && ev.row >= 0, "a mouse cell before the screen's first");
  if (ev.pasted) {
    check(pasting && ev.kind == TEVKEY, "a pasted mark outside a paste");
    check(!ev.extended && ev.code >= 0x20 && ev.code != 0x7F, "a pasted control or extended key");
  }
}

bool sameevent(const termevent &a, const termevent &b) {
  return a.kind == b.kind && a.code == b.code && a.extended == b.extended && a.pasted == b.pasted &&
         a.button == b.button && a.action == b.action && a.col == b.col && a.row == b.row;
}

// The front end's decoding state: bytes waiting, whether they hold an
// unfinished sequence, whether a paste is under way.
struct decoder {
  std::vector<unsigned char> pending;
  bool partial = false;
  bool pasting = false;
  std::vector<termevent> events;

  // Decodes what waits, as the front end does after each read; expired:
  // the escape delay ran out since the front end found a sequence
  // unfinished. Each call sees a heap copy of exactly the bytes waiting,
  // so that AddressSanitizer reports a read past them.
  void decode(bool utf8, bool expired) {
    size_t len = pending.size(), used = 0;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[len ? len : 1]);
    if (len) memcpy(buf.get(), pending.data(), len);
    while (used < len) {
      bool final = partial && expired;
      termevent ev;
      memset(&ev, 0x5A, sizeof ev);  // whatever the caller's memory held
      size_t n = termdecode(buf.get() + used, len - used, final, utf8, pasting, &ev);
      check(n <= len - used, "used more bytes than it was given");
      check(n > 0 || !final, "no decision once no more bytes came");
      if (n == 0) {
        partial = true;
        check(ev.kind == TEVNONE, "an event from bytes it did not use");
        break;
      }
      partial = false;
      checkevent(ev, pasting);
      used += n;
      pasting = ev.kind == TEVPASTESTART ||
                (pasting && (ev.kind == TEVNONE || (ev.kind == TEVKEY && ev.pasted)));
      events.push_back(ev);
    }
    pending.erase(pending.begin(), pending.begin() + (long)used);
  }

  // Decodes the rest once no more bytes come: each escape delay that runs
  // out must resolve at least the sequence that waited for it.
  void finish(bool utf8) {
    while (!pending.empty()) {
      size_t before = pending.size();
      decode(utf8, true);
      check(pending.size() < before, "bytes left waiting once no more came");
    }
  }
};

// Decodes bytes in the reads the schedule chooses; with delays, the escape
// delay also runs out now and then while a sequence is unfinished. A full
// buffer is read no further until the delay has resolved it.
std::vector<termevent> decodeinreads(const uint8_t *bytes, size_t len, bool utf8, schedule s,
                                     bool delays) {
  decoder d;
  size_t at = 0;
  while (at < len) {
    size_t room = INBUFSIZE - d.pending.size();
    size_t n = 1 + (size_t)s.below(s.below(4) ? 8 : 600);
    n = std::min({n, len - at, room});
    d.pending.insert(d.pending.end(), bytes + at, bytes + at + n);
    at += n;
    d.decode(utf8, false);
    if (d.partial && (d.pending.size() == INBUFSIZE || (delays && s.below(3) == 0)))
      d.decode(utf8, true);
  }
  d.finish(utf8);
  return d.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  bool utf8 = data[0] & 1;
  schedule s = {data[1]};
  const uint8_t *bytes = data + 2;
  size_t len = size - 2;

  decoder whole;
  whole.pending.assign(bytes, bytes + len);
  whole.decode(utf8, false);
  whole.finish(utf8);

  // The same bytes in pieces: a full buffer would force the delay, so the
  // comparison holds for inputs that never fill it.
  if (len <= INBUFSIZE) {
    std::vector<termevent> pieces = decodeinreads(bytes, len, utf8, s, false);
    check(pieces.size() == whole.events.size(), "split reads give another number of events");
    for (size_t i = 0; i < pieces.size(); i++)
      check(sameevent(pieces[i], whole.events[i]), "split reads give another event");
  }

  decodeinreads(bytes, len, utf8, s, true);
  return 0;
}
