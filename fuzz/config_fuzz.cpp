// Fuzz target of the configuration file. Each input becomes C:\zolt.cnf on
// a temporary drive and goes through the file manager's reader and the
// configuration program's reader; what the latter read is written back with
// writeconfig and must read back the same. The input also goes through
// getfield with a small output buffer of its own size, so any write past
// the field shows up under AddressSanitizer.
#include "config/config.h"
#include "config/settings.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"

#include <cstdint>
#include "fuzzdrive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzzdriveinit("config_fuzz");
  return 0;
}

static void check(bool ok, const char *what) { fuzzcheck(ok, what); }

// A text of a record: terminated within its field, no comma.
static void checktext(const char *text, size_t size) {
  const char *end = (const char *)memchr(text, 0, size);
  check(end != nullptr, "record text not terminated within its field");
  for (const char *p = text; p < end; p++) {
    check(*p != ',', "comma in a record");
  }
}

static void checkvalues() {
  for (const usraction &rec : usrtable) {
    check(rec.reload <= 2 && rec.pause <= 1, "reload mode or pause out of range");
    checktext(rec.ext, sizeof rec.ext);
    checktext(rec.dir, sizeof rec.dir);
    checktext(rec.cmd, sizeof rec.cmd);
  }
  check(settings.scrollmode <= 2 && settings.nummode <= 2, "lock mode out of range");
  check(settings.flicker <= 1 && settings.mouseuse <= 1, "flag out of range");
  check(settings.hspeed >= 0 && settings.hspeed <= 65535, "horizontal speed out of range");
  check(settings.vspeed >= 0 && settings.vspeed <= 65535, "vertical speed out of range");
}

static void putfile(const uint8_t *data, size_t size) {
  int handle = -1;
  unsigned put = 0;
  check(doscreate("zolt.cnf", 0, &handle) == 0, "cannot create zolt.cnf");
  check(doswrite(handle, data, (unsigned)size, &put) == 0 && put == size, "cannot write zolt.cnf");
  dosclose(handle);
}

// Reads zolt.cnf with the reader of forinstall, from the start-up state of
// that program.
static void readwith(int forinstall, int mouse) {
  if (forinstall) {
    settingsinstalldefaults(mouse);
  } else {
    settingsdefaults();
    mousepresent = mouse;
    settings.mouseuse = (uint8_t)mouse;
  }
  int handle = -1;
  check(dosopen("zolt.cnf", 0, &handle) == 0, "cannot open zolt.cnf");
  readconfig(handle, forinstall);
  dosclose(handle);
  checkvalues();
}

static bool samesettings(const settingsrec &a, const settingsrec &b) {
  return a.normal == b.normal && a.reverse == b.reverse && a.flicker == b.flicker &&
         a.sortkey == b.sortkey && a.scrollmode == b.scrollmode && a.nummode == b.nummode &&
         a.mouseuse == b.mouseuse && a.hspeed == b.hspeed && a.vspeed == b.vspeed;
}

static bool samerecords(const usraction *a, const usraction *b) {
  for (int i = 0; i < USRRECORDS; i++)
    if (a[i].reload != b[i].reload || a[i].pause != b[i].pause || strcmp(a[i].ext, b[i].ext) ||
        strcmp(a[i].dir, b[i].dir) || strcmp(a[i].cmd, b[i].cmd))
      return false;
  return true;
}

// getfield over the input as text, into a heap buffer of exactly outsize.
static void fuzzgetfield(const uint8_t *data, size_t size) {
  if (size < 2) return;
  std::string text((const char *)data + 2, size - 2);
  const char seps[] = {',', ';', ' ', 0};
  int outsize = 1 + data[0] % 16, n = 1 + data[1] / 4 % 8;
  char *out = new char[outsize];
  int len = getfield(text.c_str(), out, outsize, seps[data[1] % 4], n);
  check(strlen(out) < (size_t)outsize && (int)strlen(out) == (len < outsize ? len : outsize - 1),
        "getfield result does not fit its length");
  delete[] out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int mouse = (int)(size & 1);
  fuzzgetfield(data, size);
  putfile(data, size);
  readwith(0, mouse);
  readwith(1, mouse);
  const settingsrec read = settings;
  static usraction records[USRRECORDS];
  memcpy(records, usrtable, sizeof records);
  check(writeconfig() == 0, "writeconfig failed");
  readwith(1, mouse);
  check(samesettings(settings, read), "settings differ after writing and reading back");
  check(samerecords(usrtable, records), "records differ after writing and reading back");
  return 0;
}
