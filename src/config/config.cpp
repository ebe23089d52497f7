// The configuration file "zolt.cnf": the command records, the search for
// the file, the readers of the file manager and of the configuration
// program, and the writer with its backup. Everything goes through DOS.
#include "config.h"

#include "console/dos.h"

#include "settings.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/video.h"
#include "dos/doserror.h"
#include "dos/dosenv.h"
#include "dos/dosfile.h"
#include "dos/doshost.h"

#include <cstdio>
#include <cstring>

usraction usrtable[USRRECORDS];  // the command records; empty until a file supplies them

static const char CFGNAME[] = "zolt.cnf";  // the configuration file
static const char CFGOLD[] = "zolt.old";   // the backup writeconfig keeps
constexpr int CFGSPEEDMAX = 65535;         // mouse speeds are 16-bit

// A buffered reader of text lines over a DOS handle.
struct cfgreader {
  int handle;
  unsigned pos, len;  // next byte and bytes held in buf
  bool eof;           // the handle gave no more bytes
  char buf[512];
};

void configreset() {
  for (usraction &rec : usrtable) rec = usraction{};
}

int getfield(const char *text, char *out, int outsize, char sep, int n) {
  for (; n > 1 && *text; text++)
    if (*text == sep) n--;
  int len = 0;
  for (; text[len] && text[len] != sep; len++)
    if (len < outsize - 1) out[len] = text[len];
  if (outsize > 0) out[len < outsize ? len : outsize - 1] = 0;
  return len;
}

// Upper-cases the letters a to z of text in place.
static void cfgupper(char *text) {
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

static int cfghexdigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c - 55; }

uint16_t hexbyte(char *text) {
  cfgupper(text);
  if (strlen(text) == 2) return (uint16_t)(16 * cfghexdigit(text[0]) + cfghexdigit(text[1]));
  return (uint16_t)cfghexdigit(text[0]);
}

// Opens path for reading: the handle, or -1.
static int cfgtry(const char *path) {
  int handle = -1;
  return dosopen(path, 0, &handle) == 0 ? handle : -1;
}

// Tries "zolt.cnf" in each PATH element up to the first empty one. An
// element too long for a DOS path is passed over rather than cut, since a
// cut path names some other directory.
static int cfgtrypath() {
  const char *path = dosgetenv("PATH");
  if (!path) return -1;
  char elem[128], name[sizeof elem + sizeof CFGNAME + 1];
  for (int n = 1;; n++) {
    int len = getfield(path, elem, sizeof elem, ';', n);
    if (len == 0) return -1;
    if (len >= (int)sizeof elem) continue;
    snprintf(name, sizeof name, "%s%s%s", elem, elem[len - 1] == '\\' ? "" : "\\", CFGNAME);
    int handle = cfgtry(name);
    if (handle >= 0) return handle;
  }
}

// Asks on the console for the file until a name opens or the answer is
// empty: the handle, or -1. A host path ("/home/me/zolt.cnf", "~/cfg/x")
// is taken as the starting argument takes one. Ctrl-C ends the program.
// How to stop the question for good is said before it, while the user
// reads the console: the full screen takes over as soon as it is answered.
static int cfgask() {
  char answer[128], dos[DOSPATHMAX];  // a typed DOS line: up to 127 characters
  conputs("\nTo configure zolt once for every start, run zinstall in ~/.config/zolt\n"
          "(scripts/configure-zolt does that).");
  for (;;) {
    conputs("\nUnable to find configuration file.  Enter file path & name\n"
            "or hit <return> to use defaults: ");
    if (conreadline(answer, sizeof answer - 1) != 0) dosexit(1);
    if (answer[0] == 0) return -1;
    int handle = cfgtry(dosfromhost(answer, dos, sizeof dos) == 0 ? dos : answer);
    if (handle >= 0) return handle;
  }
}

// Tries the file installed with the program, when there is one.
static int cfgtryshared() {
  char dir[DOSPATHMAX], name[DOSPATHMAX + sizeof CFGNAME + 1];
  if (dosshareddir(dir, sizeof dir) != 0) return -1;
  size_t n = strlen(dir);
  snprintf(name, sizeof name, "%s%s%s", dir, n && dir[n - 1] == '\\' ? "" : "\\", CFGNAME);
  return cfgtry(name);
}

int findconfig(const char *zoltdir) {
  int handle = cfgtry(CFGNAME);
  if (handle >= 0) return handle;
  if (dosgetenv("ZOLTDIR")) {
    char name[DOSPATHMAX + sizeof CFGNAME];
    snprintf(name, sizeof name, "%s%s", zoltdir, CFGNAME);
    handle = cfgtry(name);
    if (handle >= 0) return handle;
  }
  handle = cfgtrypath();
  if (handle < 0) handle = cfgtryshared();
  return handle >= 0 ? handle : cfgask();
}

// The next byte of the file, or -1 at its end.
static int cfggetc(cfgreader *r) {
  if (r->pos == r->len) {
    unsigned got = 0;
    if (r->eof || dosread(r->handle, r->buf, sizeof r->buf, &got) != 0 || got == 0) {
      r->eof = true;
      return -1;
    }
    r->pos = 0;
    r->len = got;
  }
  return (unsigned char)r->buf[r->pos++];
}

// Reads the next line into line (size bytes) without its line end; the
// characters beyond the room are skipped up to the line end, and a last
// line without one counts. Returns 1, or 0 at the end of the file.
static int cfgreadline(cfgreader *r, char *line, int size) {
  int c = cfggetc(r), len = 0;
  if (c < 0) return 0;
  for (; c >= 0 && c != '\n'; c = cfggetc(r))
    if (len < size - 1) line[len++] = (char)c;
  if (len > 0 && line[len - 1] == '\r') len--;
  line[len] = 0;
  return 1;
}

// The digit value of a flag's first character when it lies in 0..max, else -1.
static int cfgflag(const char *field, int max) {
  int value = field[0] - '0';
  return value >= 0 && value <= max ? value : -1;
}

// The value of the leading decimal digits of field, at most CFGSPEEDMAX,
// or -1 when it starts with none.
static int cfgnumber(const char *field) {
  if (*field < '0' || *field > '9') return -1;
  int value = 0;
  for (; *field >= '0' && *field <= '9'; field++) {
    value = value * 10 + (*field - '0');
    if (value > CFGSPEEDMAX) value = CFGSPEEDMAX;
  }
  return value;
}

// Fields 7 to 9 of the settings line: mouse use and the two speeds, read
// only when a mouse driver answered. The manager hands the speeds to it.
static void cfgreadmouse(const char *line, int forinstall) {
  char field[CFGLINEMAX + 1];
  if (!settings.mouseuse) return;
  if (getfield(line, field, sizeof field, ',', 7) == 0) return;
  int use = cfgflag(field, 1);
  if (use < 0) return;
  settings.mouseuse = (uint8_t)use;
  if (use == 0) return;
  int speed;
  getfield(line, field, sizeof field, ',', 8);
  if ((speed = cfgnumber(field)) >= 0) settings.hspeed = speed;
  getfield(line, field, sizeof field, ',', 9);
  if ((speed = cfgnumber(field)) >= 0) settings.vspeed = speed;
  if (!forinstall) mousesetspeed(settings.hspeed, settings.vspeed);
}

// The settings line, upper-cased in place. Empty fields and flags out of
// their range keep the current values.
static void cfgreadsettings(char *line, int forinstall) {
  char field[CFGLINEMAX + 1];
  int value;
  cfgupper(line);
  if (getfield(line, field, sizeof field, ',', 1) > 0) settings.normal = (uint8_t)hexbyte(field);
  if (getfield(line, field, sizeof field, ',', 2) > 0) settings.reverse = (uint8_t)hexbyte(field);
  if (getfield(line, field, sizeof field, ',', 3) > 0) {
    if (!forinstall)
      settings.flicker = field[0] != '0';
    else if ((value = cfgflag(field, 1)) >= 0)
      settings.flicker = (uint8_t)value;
  }
  if (getfield(line, field, sizeof field, ',', 4) > 0) settings.sortkey = field[0];
  getfield(line, field, sizeof field, ',', 5);
  if ((value = cfgflag(field, 2)) >= 0) settings.scrollmode = (uint8_t)value;
  getfield(line, field, sizeof field, ',', 6);
  if ((value = cfgflag(field, 2)) >= 0) settings.nummode = (uint8_t)value;
  cfgreadmouse(line, forinstall);
  settingsapply();
}

// One record line, taken as written: commands keep the letter case the
// user gave them (on this system "unzip -l" and "UNZIP -L" differ), and
// extensions and directories are compared without regard to case where
// they are used. A text longer than its field leaves the record empty: a
// cut command, directory or extension would run or apply where the user
// never meant it to.
static void cfgreadrecord(char *line, usraction *rec) {
  *rec = usraction{};
  int extlen = getfield(line, rec->ext, sizeof rec->ext, ',', 3);
  int dirlen = getfield(line, rec->dir, sizeof rec->dir, ',', 4);
  int cmdlen = getfield(line, rec->cmd, sizeof rec->cmd, ',', 5);
  if (extlen >= (int)sizeof rec->ext || dirlen >= (int)sizeof rec->dir ||
      cmdlen >= (int)sizeof rec->cmd) {
    *rec = usraction{};
    return;
  }
  if (line[0] >= '0' && line[0] <= '2') rec->reload = (uint8_t)(line[0] - '0');
  if (line[0] && line[1] && (line[2] == '0' || line[2] == '1'))
    rec->pause = (uint8_t)(line[2] - '0');
}

int readconfig(int handle, int forinstall) {
  cfgreader r = {handle, 0, 0, false, {}};
  char line[CFGLINEMAX + 1];
  configreset();
  if (!cfgreadline(&r, line, sizeof line)) return 0;
  cfgreadsettings(line, forinstall);
  if (!forinstall) applylocks();
  for (int i = 0; i < USRRECORDS && cfgreadline(&r, line, sizeof line); i++)
    cfgreadrecord(line, &usrtable[i]);
  return 1;
}

// The bit of one lock for the mask of applylocks. Mode 2 ("remains as is")
// takes the bit from the current shift state, so the lock stays as the
// user has it, at start-up and after every external program alike.
static int cfglockbit(int mode, int bit) {
  if (mode == 1) return bit;
  if (mode == 2) return shiftstate() & bit;
  return 0;
}

void applylocks() {
  setlocks(cfglockbit(settings.scrollmode, 0x10) | cfglockbit(settings.nummode, 0x20));
}

// Writes len bytes of text to handle: 0, or the DOS error (a short count
// is a full disk).
static int cfgwrite(int handle, const char *text, int len) {
  unsigned put = 0;
  int err = doswrite(handle, text, (unsigned)len, &put);
  return err ? err : put != (unsigned)len ? DOSEFULL : 0;
}

// Writes the settings line and the 27 record lines to handle; 0 or the
// DOS error of the first failed write.
static int cfgwritelines(int handle) {
  char line[CFGLINEMAX + 1];
  int len = snprintf(line, sizeof line, "%02x,%02x,%d,%c,%d,%d,%d,%d,%d\r\n", settings.normal,
                     settings.reverse, settings.flicker, settings.sortkey, settings.scrollmode,
                     settings.nummode, settings.mouseuse, settings.hspeed, settings.vspeed);
  int err = cfgwrite(handle, line, len);
  for (const usraction &rec : usrtable) {
    if (err) break;
    len = snprintf(line, sizeof line, "%d,%d,%.3s,%.79s,%.79s\r\n", rec.reload, rec.pause, rec.ext,
                   rec.dir, rec.cmd);
    err = cfgwrite(handle, line, len);
  }
  return err;
}

// Ends the configuration program after a failed write: the new file
// (when one is being made) is dropped, the message says what failed,
// exit code 6.
[[noreturn]] static void cfgabort(int handle, const char *message) {
  if (handle >= 0) dosdiscard(handle);
  conputs(message);
  dosexit(6);
}

// Keeps the configuration file as it is now as zolt.old (none is no
// error). The copy is written whole before it takes the name, so an old
// zolt.old stays until then. Returns 0 or the DOS error.
static int cfgbackup() {
  int in, out;
  int err = dosopen(CFGNAME, 0, &in);
  if (err == DOSENOFILE) return 0;
  if (err) return err;
  err = doscreate(CFGOLD, 0, &out);
  if (err) {
    dosclose(in);
    return err;
  }
  char buf[CFGLINEMAX + 1];
  unsigned got = 0, put = 0;
  do {
    err = doscopy(in, out, 1u << 20, buf, sizeof buf, &got, &put);
  } while (!err && got > 0 && put == got);
  dosclose(in);
  if (err || put < got) {
    dosdiscard(out);
    return err ? err : DOSEFULL;
  }
  return dosclose(out);
}

int writeconfig() {
  clearscreen();
  setcursor(0, 0, 0);
  conputs("Writing file...");
  // The new file is made whole before it takes zolt.cnf's place, and the
  // old one is kept as zolt.old first: a failure (a full disk) or an end at
  // any moment leaves zolt.cnf and zolt.old as they were, or both new.
  int handle = -1;
  if (doscreate(CFGNAME, 0, &handle) != 0) cfgabort(-1, "ABORT - Unable to open output file\n");
  if (cfgwritelines(handle) != 0 || doscommit(handle) != 0 || cfgbackup() != 0)
    cfgabort(handle, "ABORT - Unable to write output file\n");
  if (dosclose(handle) != 0) cfgabort(-1, "ABORT - Unable to write output file\n");
  return 0;
}
