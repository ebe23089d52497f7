// Fuzz target of the tree cache file reader. Each input becomes the cache
// file of drive C: in a temporary directory that is both C:'s root and the
// program's directory; when the reader takes it, every node is drawn, the
// current directory is marked and the tree released, so any read past a
// field or a node shows up under AddressSanitizer.
#include "core/pane.h"
#include "core/state.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"
#include "support/program.h"
#include "tree/dirtree.h"
#include "tree/treecache.h"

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
  fuzzdriveinit("treecache_fuzz");
  return 0;
}

static void check(bool ok, const char *what) { fuzzcheck(ok, what); }

static void putfile(const uint8_t *data, size_t size) {
  int handle = -1;
  unsigned put = 0;
  check(doscreate("zoltdirc.zlt", 0, &handle) == 0, "cannot create zoltdirc.zlt");
  check(doswrite(handle, data, (unsigned)size, &put) == 0 && put == size,
        "cannot write zoltdirc.zlt");
  dosclose(handle);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  freshprogram();
  strcpy(zoltdirprefix, "C:\\");
  putfile(data, size);
  if (readtreefile() == 0) {
    check(treepane.last < TREEMAX, "tree pane's last node past the table");
    for (int i = 0; i <= treepane.last; i++) {
      check(dirtree[i] != nullptr, "missing node within the tree");
      drawdirline(i, 5);
    }
    markcurdir(1);
  }
  treereset();
  return 0;
}
