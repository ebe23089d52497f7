// DOS services over interrupt 21h.
#include "dos.h"

#include "dos/dosattr.h"
#include "dos/dosfile.h"
#include "dos/doshost.h"
#include "keys.h"
#include "pc/keyboard.h"
#include "video.h"

#include <cstring>

int getdrive() { return dosgetdrive(); }

// A letter below the count of logical drives may still name no drive:
// DOS then leaves the current one, which the check afterwards sees.
int selectdrive(int drive) {
  // Kept so that a failed switch can be undone.
  int before = dosgetdrive();
  int count = dosselectdrive(drive);
  // The call returns the count of logical drives. A drive at or past that count, or a current
  // drive that did not change, counts as failure. For example, with a count of 5, drive 7 is
  // rejected.
  if (count <= drive || dosgetdrive() != drive) {
    dosselectdrive(before);
    return 0;
  }
  return 1;
}

void pathslashes(char *path) {
  for (; *path; path++)
    if (*path == '/') *path = '\\';
}

int findfirst(const char *pattern, int attr, findrecord *rec) {
  // DOS writes each found entry through the DTA, so rec is set as the DTA before every search
  // call, find next included.
  dossetdta(rec);
  return dosfindfirst(pattern, attr);
}

int findnext(findrecord *rec) {
  dossetdta(rec);
  return dosfindnext();
}

int findnames(const char *pattern, int attr, findrecord *rec) {
  dossetdta(rec);
  return dosfindnames(pattern, attr);
}

int finddirs(const char *pattern, int attr, findrecord *rec) {
  dossetdta(rec);
  return dosfinddirs(pattern, attr);
}

int findnamesahead(const char *pattern, int attr, findrecord *rec) {
  dossetdta(rec);
  return dosfindnamesahead(pattern, attr);
}

int findstat(const char *pattern, int attr, findrecord *rec) {
  dossetdta(rec);
  return dosfindstat(pattern, attr);
}

uint64_t foundid() { return dosfoundid(); }

int nameid(const char *path, uint64_t *id) {
  // *id is set even when the call fails, so it starts at 0.
  dosfileid now = 0;
  int err = dosnameid(path, &now);
  *id = now;
  return err;
}

int hostnameof(const char *name, char *out, int size) { return doslistedhost(name, out, size); }

int dotfiles(int on) { return dosdotfiles(on); }

int setfiletime(const char *path, unsigned time, unsigned date) {
  int handle;
  // The file is opened only to get a handle for the stamp call, and it is closed whether or not
  // stamping worked.
  int err = dosopen(path, 0, &handle);
  if (err != 0) return err;
  err = dossetftime(handle, time, date);
  int closeerr = dosclose(handle);
  // A stamping error is reported ahead of a close error.
  return err != 0 ? err : closeerr;
}

int touchfile(const char *path) {
  int year, month, day, weekday, hour, minute, second, hundredths;
  dosgetdate(&year, &month, &day, &weekday);
  dosgettime(&hour, &minute, &second, &hundredths);
  // The current clock and date are packed into the directory formats before the stamp is set.
  unsigned time = dospackclock(hour, minute, second);
  unsigned date = dospackdate(year, month, day);
  return setfiletime(path, time, date);
}

int getattributes(const char *path, int *attr) { return dosgetattr(path, attr); }

// 0xFFE7 clears bits 3 and 4 (0x08 volume label, 0x10 directory), so neither reaches the set call.
int setattributes(const char *path, int attr) { return dossetattr(path, attr & 0xFFE7); }

void conputs(const char *text) {
  unsigned put;
  while (*text) {
    // Each run of text without a newline goes out in one write, and each newline becomes CR LF:
    // "a\nb" writes "a", "\r\n" and "b".
    size_t n = strcspn(text, "\n");
    if (n > 0) doswrite(DOSSTDOUT, text, (unsigned)n, &put);
    text += n;
    if (*text == '\n') {
      doswrite(DOSSTDOUT, "\r\n", 2, &put);
      text++;
    }
  }
}

int conreadline(char *line, int room) {
  constexpr int CTRLC = 3;
  int n = 0;
  for (;;) {
    // Ctrl-C is taken here as code 3 and ends the read with -1.
    int c = dosrawkey();
    if (c == 0) {
      dosrawkey();  // the scan code of an extended key
    } else if (c == CTRLC) {
      conputs("^C\n");
      return -1;
    } else if (c == KEYENTER) {
      break;
    } else if (c == KEYBACKSPACE) {
      if (n > 0) n--, conputs("\b \b");
    } else if (c >= 32 && n >= room) {
      beep();
    } else if (c >= 32) {
      line[n++] = (char)c;
      const char echo[2] = {(char)c, 0};
      conputs(echo);
    }
  }
  // n never passes room, so the NUL fits in the room + 1 bytes.
  line[n] = 0;
  conputs("\n");
  return 0;
}
