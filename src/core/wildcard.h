// The wildcard engine: '*' and '?' in patterns, matching names against a
// pattern. Characters are compared on their low seven bits; bit 7 of a
// pattern character marks a '?', '.' or '*' with a meaning of its own: a
// marked '?' takes nothing at the end of the name or before a '.', a
// marked '.' also matches the end of the name, a marked '*' never runs
// across a '.' (a run of stars with one unmarked star is unmarked).
#pragma once

// True when some character of text, on its low seven bits, is '*' or '?'.
// Used by the mask check of the new path command and by copy, move, rename.
bool haswild(const char *text);

// True when the whole name matches the whole pattern; a star takes the
// longest stretch that lets the rest match. Used by the wildcard tag.
bool wildmatch(const char *pattern, const char *name);

// The number of characters of text taken by pattern up to and including
// its first wildcard, or -1 when text does not match. Used to build
// destination names.
int wildspan(const char *pattern, const char *text);

// Collapses, in place, every run of stars into one star, unmarked when any
// star of the run was unmarked.
void onestar(char *pattern);

// True when text has the form of a DOS name without '*': 1 to 8
// characters other than '.' and '*', optionally a '.' and 1 to 3 more.
bool isplainname(const char *text);

// Builds into out (at least 80 bytes) the text that destination pattern dp
// gives for source text s taken by source pattern sp: each wildcard of dp
// receives what the wildcard of sp in the same place took from s. Returns
// 0, or -1 when it cannot be built (dp has a wildcard sp has not there).
int wildbuild(const char *sp, const char *s, const char *dp, char *out);

// wildbuild's form for plain names, character by character: '?' copies the
// source's character in that place. Returns 0, or -1.
int posbuild(const char *s, const char *dp, char *out);

// The destination name or path for one source: pattern's directory part,
// then its name and extension, where a wildcard part takes the source's
// part through wildbuild ("*.BAK" and "FOO.TXT" give "FOO.BAK"). out holds
// at least 96 bytes. Returns 0, or 1 when it cannot be built. Used by copy,
// move and rename.
int destname(const char *pattern, const char *source, char *out);

// The directory part of a path, up to and including its last backslash
// ("" when it has none); at most 80 characters. Static buffer.
const char *dirof(const char *path);

// The name part of a path's last component, before its last '.', at most 8
// characters. Static buffer.
const char *baseof(const char *path);

// The last component as a DOS name: name part, '.', extension, without a
// trailing '.'. Static buffer.
const char *name83(const char *path);
