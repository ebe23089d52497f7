// The wildcard engine.
#include "wildcard.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned char MARK = 0x80;

int low(unsigned char c) { return c & 0x7F; }

// Matching with a memory of the answers found for each pair of positions
// in pattern and name, so that patterns of many stars stay linear in their
// number of positions, not exponential.
struct matcher {
  const unsigned char *pattern, *name;
  size_t namelen;
  std::vector<signed char> known;  // (pattern position, name position): -1 unknown

  matcher(const char *p, const char *n)
      : pattern((const unsigned char *)p), name((const unsigned char *)n), namelen(strlen(n)),
        known((strlen(p) + 1) * (namelen + 1), -1) {}

  bool match(size_t pi, size_t ni) {
    signed char &memo = known[pi * (namelen + 1) + ni];
    if (memo < 0) memo = step(pi, ni);
    return memo;
  }

  // Steps 1 to 4: one character of the pattern at a time up to a star.
  bool step(size_t pi, size_t ni) {
    for (;;) {
      unsigned char pc = pattern[pi], nc = name[ni];
      if (low(pc) == '*') return stars(pi, ni);
      if (low(pc) == '?') {
        if (pc & MARK && (nc == 0 || low(nc) == '.')) {
          pi++;
          continue;
        }
        if (nc == 0) return false;
        pi++, ni++;
        continue;
      }
      if (pc == ('.' | MARK) && nc == 0) {
        pi++;
        continue;
      }
      if (low(pc) != low(nc)) return false;
      if (pc == 0) return true;
      pi++, ni++;
    }
  }

  // The longest stretch of the name the stars at pi can take, or -1.
  long starspan(size_t *pi, size_t ni) {
    bool unmarked = false;
    while (low(pattern[*pi]) == '*') unmarked |= !(pattern[(*pi)++] & MARK);
    size_t k = namelen - ni;
    if (!unmarked) {
      const unsigned char *dot = (const unsigned char *)strchr((const char *)name + ni, '.');
      if (dot) k = dot - (name + ni);
    }
    int q = low(pattern[*pi]);
    for (long j = (long)k; j >= 0; j--) {
      int c = low(name[ni + j]);
      if ((c == q || q == '?' || q == '.') && match(*pi, ni + j)) return j;
    }
    return -1;
  }

  // Steps 5 to 8: the stars take the longest stretch that lets the rest match.
  bool stars(size_t pi, size_t ni) { return starspan(&pi, ni) >= 0; }
};

}  // namespace

bool haswild(const char *text) {
  for (; *text; text++)
    if (low(*text) == '*' || low(*text) == '?') return true;
  return false;
}

bool wildmatch(const char *pattern, const char *name) {
  matcher m(pattern, name);
  return m.match(0, 0);
}

int wildspan(const char *pattern, const char *text) {
  matcher m(pattern, text);
  const unsigned char *p = (const unsigned char *)pattern, *t = (const unsigned char *)text;
  size_t pi = 0, ti = 0;
  for (;;) {
    unsigned char pc = p[pi], tc = t[ti];
    if (low(pc) == '*') {
      long j = m.starspan(&pi, ti);
      return j < 0 ? -1 : (int)(ti + j);
    }
    if (low(pc) == '?') return pc & MARK && (tc == 0 || low(tc) == '.') ? (int)ti : (int)ti + 1;
    if (pc == ('.' | MARK) && tc == 0) {
      pi++;
      continue;
    }
    if (pc == 0) return tc == 0 ? (int)ti : -1;
    if (low(pc) != low(tc)) return -1;
    pi++, ti++;
  }
}

void onestar(char *pattern) {
  char *out = pattern;
  for (const char *in = pattern; *in;) {
    if (low(*in) != '*') {
      *out++ = *in++;
      continue;
    }
    bool unmarked = false;
    while (low(*in) == '*') unmarked |= !((unsigned char)*in++ & MARK);
    *out++ = (char)(unmarked ? '*' : '*' | MARK);
  }
  *out = 0;
}
