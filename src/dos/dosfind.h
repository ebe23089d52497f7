// Find first / find next (interrupt 21h functions 1Ah, 4Eh, 4Fh) over the
// DOS names of host directories.
#pragma once

#include <cstdint>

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

void dossetdta(dosfindrec *dta);                  // 1Ah
int dosfindfirst(const char *pattern, int attr);  // 4Eh: 0, DOSENOFILE, DOSENOPATH
int dosfindnext();                                // 4Fh: 0, DOSENOMORE

// Find first for the names first, a service of this DOS's own: every
// entry the pattern and mask admit by what is known without asking the
// host about it (its directory bit, a dot-file's hidden bit), with only
// those and its name filled in, size, date and time 0. The caller asks for the rest by name when it
// needs it. Find next goes on in the same way.
int dosfindnames(const char *pattern, int attr);

// Find first for the names first, as dosfindnames, for a program that
// asks for the rest of the entries by a search by the stat alone over the
// same directory (dosfindstat with a wildcard) soon after: their stats are
// read meanwhile on a thread of the DOS world's own, from the moment the
// directory's listing is read, and that search takes them from there.
int dosfindnamesahead(const char *pattern, int attr);

// Find first for the subdirectories only, a service of this DOS's own:
// the host's own directories (mounted ones included), not links to them,
// without "." and "..", the other entries passed over by their kind
// without asking the host about them; DOSENOFILE at once for a directory
// whose link count says it has none. Where the mask admits hidden and
// system directories, a record holds the name and the directory bit (a
// dot-directory's hidden bit), no date or time, and in its size field how
// many subdirectories the directory's link count tells it has (0: a
// search below would find none), DOSSUBDIRSUNKNOWN where the file system
// does not count them: one host call for each directory listed. Find next
// goes on in the same way.
int dosfinddirs(const char *pattern, int attr);
constexpr uint32_t DOSSUBDIRSUNKNOWN = 0xFFFFFFFF;

// Find first by the stat alone, a service of this DOS's own: as find
// first, one host call for each entry returned, but where the mask admits
// hidden and system entries the attribute byte is the one an entry without
// stored DOS attributes has (dosplainattr: the directory bit, read-only
// from a file's mode, archive for a file, hidden for a dot-file): the
// hidden, system and archive bits an entry may store are not read. The
// caller asks for them (4300h) where they matter. Find next goes on in the
// same way.
int dosfindstat(const char *pattern, int attr);

// The identity of a host file as one number, its device, inode and birth
// time mixed:
// the same for every name that reaches it, another for a file that
// replaced it. 0 stands for none known.
using dosfileid = uint64_t;

// The identity of the entry the last find first or find next returned
// with its record filled in (0 for a names-first record, the dots and the
// label), whichever record it filled. A service of this DOS's own: the
// program keeps it with what it lists, to act only on that file later.
dosfileid dosfoundid();

// The identity of a host file from its device, inode and birth time (0
// where the file system does not tell it): a file made in the place of
// one removed may get its inode number, but not its birth time.
dosfileid dosfileidof(uint64_t dev, uint64_t ino, int64_t btime);

// The 11-byte FCB form of a name or pattern ("*.TXT" → "????????TXT").
void dosfcbtemplate(const char *name, char fcb[11]);

// True when an 11-byte name matches an 11-byte template ('?' matches any
// byte, the blank padding included).
bool dosfcbmatch(const char fcb[11], const char tmpl[11]);

void dosfindreset();
