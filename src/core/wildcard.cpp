// The wildcard engine.
#include "core/wildcard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The high bit marks a pattern character; comparisons go through low, so a marked character
// matches as its plain self except where the mark is tested.
constexpr unsigned char MARK = 0x80;

int low(unsigned char c) { return c & 0x7F; }

// Matching with a memory of the answers found for each pair of positions
// in pattern and name, so that patterns of many stars stay linear in their
// number of positions, not exponential.
struct matcher {
  const unsigned char *pattern, *name;
  size_t namelen, cells;                 // cells: (pattern length + 1) * (name length + 1)
  std::unique_ptr<signed char[]> known;  // (pattern position, name position): -1 unknown

  matcher(const char *p, const char *n)
      : pattern((const unsigned char *)p), name((const unsigned char *)n), namelen(strlen(n)),
        cells((strlen(p) + 1) * (namelen + 1)),
        known(std::make_unique_for_overwrite<signed char[]>(cells)) {
    std::fill_n(known.get(), cells, -1);
  }

  bool match(size_t pi, size_t ni) {
    // One row of namelen + 1 entries per pattern position, the extra entry for the name's end.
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
        // A marked ? facing the name's end or a dot takes nothing, so only the pattern moves on;
        // otherwise ? takes any one character, a dot included.
        if (pc & MARK && (nc == 0 || low(nc) == '.')) {
          pi++;
          continue;
        }
        if (nc == 0) return false;
        pi++, ni++;
        continue;
      }
      // A marked dot also matches the end of the name.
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
    // Tries stretches from longest to shortest, so the first that lets the rest match is the
    // longest; positions whose character cannot start the rest skip the recursion. *.TXT against
    // A.B.TXT gives 3.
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

// Each call builds a fresh table of (pattern length + 1) times (name length + 1) entries.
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

// Collapses each run of stars in place to one star, marked only when every star of the run was.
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

namespace {

// The extension of a path's last component: after its last '.', at most 3
// characters ("" without a dot).
void extpart(const char *path, char *ext) {
  const char *base = strrchr(path, '\\');
  base = base ? base + 1 : path;
  const char *dot = strrchr(base, '.');
  snprintf(ext, 4, "%s", dot ? dot + 1 : "");
}

// Removes marked dots from the end of out and clears every mark.
void unmark(char *out) {
  size_t n = strlen(out);
  while (n > 0 && (unsigned char)out[n - 1] == ('.' | MARK)) out[--n] = 0;
  for (char *p = out; *p; p++) *p = (char)(*p & 0x7F);
}

bool iswild(unsigned char c) { return low(c) == '*' || low(c) == '?'; }

// The wildcards of dp, in order, are those of sp (mark included); dp may
// have fewer.
bool correspond(const char *sp, const char *dp) {
  // Skipping literals, the wildcards are compared one by one: sp *.? against dp * holds, ? against
  // * fails.
  for (;;) {
    while (*dp && !iswild(*dp)) dp++;
    while (*sp && !iswild(*sp)) sp++;
    if (!*dp) return true;
    if (*sp != *dp) return false;
    sp++, dp++;
  }
}

}  // namespace

// Accepts 1 to 8 characters without star or dot, then optionally a dot and 1 to 3 more; ? is
// allowed, so A?C.TXT passes while .TXT and A.B.C fail.
bool isplainname(const char *text) {
  int n = 0;
  for (; *text && low(*text) != '.'; text++, n++)
    if (low(*text) == '*') return false;
  if (n < 1 || n > 8) return false;
  if (!*text) return true;
  int m = 0;
  for (text++; *text; text++, m++)
    if (low(*text) == '*' || low(*text) == '.') return false;
  return m >= 1 && m <= 3;
}

int posbuild(const char *s, const char *dp, char *out) {
  char *o = out;
  for (; *dp; dp++) {
    unsigned char d = *dp;
    if (low(d) == '?') {
      if (*s && *s != '.') *o++ = *s++;
    } else {
      *o++ = (char)d;
      if (low(d) == '.') {
        const char *dot = strchr(s, '.');
        s = dot ? dot + 1 : s + strlen(s);
      } else if (*s && *s != '.') {
        s++;
      }
    }
  }
  *o = 0;
  unmark(out);
  return isplainname(out) ? 0 : -1;
}

int wildbuild(const char *sp0, const char *s, const char *dp0, char *out) {
  if (!*dp0) return -1;
  if (isplainname(sp0) && isplainname(s) && isplainname(dp0)) return posbuild(s, dp0, out);
  char sp[96], dp[96];
  snprintf(sp, sizeof sp, "%s", sp0);
  snprintf(dp, sizeof dp, "%s", dp0);
  onestar(sp);
  onestar(dp);
  if (!correspond(sp, dp)) return -1;
  const char *p = sp, *d = dp;
  char *o = out, *end = out + 79;
  for (;;) {
    // n is how far into s the next wildcard of p reaches; p's literals consume their share of it
    // and the rest is that wildcard's stretch, copied when d has a wildcard here.
    int n = wildspan(p, s);
    if (n < 0) return -1;
    for (; *d && !iswild(*d) && o < end; d++)
      *o++ = (char)((unsigned char)*d == ('.' | MARK) ? *d : *d & 0x7F);
    for (; *p && !iswild(*p); p++)
      if (n > 0) s++, n--;
    if (*d)
      for (; n > 0 && *s && o < end; n--) *o++ = (char)(*s++ & 0x7F);
    if (*p) p++;
    if (*d) d++;
    // Ends after d's last wildcard and any literals following it: *.TXT, NOTES.TXT and *.BAK give
    // NOTES.BAK.
    if (!*d) break;
  }
  *o = 0;
  unmark(out);
  return 0;
}

const char *dirof(const char *path) {
  // The prefix up to and including the last backslash, at most 80 characters, in a static buffer;
  // empty without a backslash.
  static char dir[81];
  const char *slash = strrchr(path, '\\');
  size_t n = slash ? (size_t)(slash - path + 1) : 0;
  if (n > 80) n = 80;
  memcpy(dir, path, n);
  dir[n] = 0;
  return dir;
}

const char *baseof(const char *path) {
  // C:\DIR\LONGFILENAME.TEXT gives LONGFILE: the name before its last dot, cut to 8; name83 then
  // gives LONGFILE.TEX.
  static char base[9];
  const char *start = strrchr(path, '\\');
  start = start ? start + 1 : path;
  const char *dot = strrchr(start, '.');
  size_t n = dot ? (size_t)(dot - start) : strlen(start);
  snprintf(base, sizeof base, "%.*s", (int)(n > 8 ? 8 : n), start);
  return base;
}

const char *name83(const char *path) {
  static char name[13];
  char ext[4];
  extpart(path, ext);
  snprintf(name, sizeof name, "%s%s%s", baseof(path), ext[0] ? "." : "", ext);
  return name;
}

int destname(const char *pattern, const char *source, char *out) {
  char dir[81], pname[9], pext[4], sname[9], sext[4], name[96], ext[96];
  snprintf(dir, sizeof dir, "%s", dirof(pattern));
  snprintf(pname, sizeof pname, "%s", baseof(pattern));
  extpart(pattern, pext);
  snprintf(sname, sizeof sname, "%s", baseof(source));
  extpart(source, sext);
  // Literal parts of the pattern are taken as they stand; wildcard parts are filled from the
  // source's by wildbuild.
  if (!haswild(pname))
    snprintf(name, sizeof name, "%s", pname);
  else if (wildbuild("*", sname, pname, name) != 0)
    return 1;
  if (!haswild(pext))
    snprintf(ext, sizeof ext, "%s", pext);
  else if (wildbuild("*", sext, pext, ext) != 0)
    return 1;
  int n = snprintf(out, 96, "%s%.8s.%.3s", dir, name, ext);
  // README under *.* first gives README. with an empty extension, so the trailing dot is dropped.
  if (n > 0 && out[n - 1] == '.') out[n - 1] = 0;
  return 0;
}
