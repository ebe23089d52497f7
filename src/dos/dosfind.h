// Find first / find next (interrupt 21h functions 1Ah, 4Eh, 4Fh) over the
// DOS names of host directories.
#pragma once

#include <cstdint>
#include <string>

// The 43-byte record find first and find next fill. Bytes 0-20 carry the
// search between calls: the caller keeps the record untouched meanwhile,
// and each search has its own record, so searches never disturb each other.
struct dosfindrec {
  uint8_t reserved[21];
  uint8_t attr;
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];
} __attribute__((packed));
static_assert(sizeof(dosfindrec) == 43);

// A search mask with bit 0x40 set and bit 0x80 clear (bits DOS itself
// passes over) asks for the subdirectories only: the host's own
// directories (mounted ones included), not links to them, the rest passed
// over by their type without asking the host about the other entries, and
// without "." and "..". A DOS that
// does not know the bit returns everything, so a caller still checks the
// directory bit and the dots.
constexpr int DOSFINDDIRSMASK = 0xC0, DOSFINDDIRS = 0x40;

// A mask with bit 0x80 set and bit 0x40 clear asks for the names first:
// every entry the name matches (whatever its attributes), with only its
// name, its directory bit and its hidden bit for a host dot-file known;
// such a record has DOSFINDUNREAD in its attribute byte, and size, date
// and time 0. The caller asks for the rest by name when it needs it. A DOS
// that does not know the bit fills every record, as always.
constexpr int DOSFINDNAMES = 0x80, DOSFINDUNREAD = 0x40;

void dossetdta(dosfindrec *dta);                  // 1Ah
int dosfindfirst(const char *pattern, int attr);  // 4Eh: 0, DOSENOFILE, DOSENOPATH
int dosfindnext();                                // 4Fh: 0, DOSENOMORE

// The 11-byte FCB form of a name or pattern ("*.TXT" → "????????TXT").
void dosfcbtemplate(const char *name, char fcb[11]);

// True when an 11-byte name matches an 11-byte template ('?' matches any
// byte, the blank padding included).
bool dosfcbmatch(const char fcb[11], const char tmpl[11]);

// A descriptor of a host directory a search looked into in this turn, or
// -1: other services ask about and remove its entries by name alone,
// without the host walking the whole path again.
int dossearchedfd(const std::string &hostdir);

void dosfindreset();
