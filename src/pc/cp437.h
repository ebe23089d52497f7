// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character the PC's display draws for each CP437 code.
extern const uint16_t cp437unicode[256];

// The CP437 code of a typed Unicode character, or -1 when it has none.
// Control characters (below 0x20) map to themselves.
int cp437fromunicode(uint32_t cp);

// Appends the UTF-8 form of the character the display draws for a CP437
// code.
void cp437utf8(std::string &out, uint8_t ch);

// Decodes the UTF-8 character at s[*at] and moves *at past it; -1 (one
// byte consumed) for a byte that starts no valid, shortest-form sequence.
int32_t utf8decode(const std::string &s, size_t *at);

// Appends the UTF-8 form of a Unicode character.
void utf8append(std::string &out, uint32_t cp);

// The CP437 text of a UTF-8 host text (a file name, a path): each
// character the code page lacks, each control character and each byte
// that is no valid UTF-8 becomes '?'. One byte per character.
std::string cp437fromutf8(const std::string &utf8);
