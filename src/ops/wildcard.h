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
