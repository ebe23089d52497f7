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

// What every tree the reader accepts holds: the root first; then nodes in
// the table's order, each one level below its parent and named as its
// path's last component of 1 to 12 characters, none "." or "..".
static void checktree() {
  check(dirtree[0]->depth == 0 && !strcmp(dirtree[0]->path, "\\"), "the root is not first");
  for (int i = 1; i <= treepane.last; i++) {
    const dirinfo *node = dirtree[i];
    check(treepathcmp(dirtree[i - 1]->path, node->path) < 0, "nodes out of order");
    int parts = 0;
    const char *last = node->path;
    for (const char *p = node->path; *p; p++) {
      if (*p != '\\') continue;
      size_t len = strcspn(p + 1, "\\");
      check(len >= 1 && len <= 12, "a path component of a bad length");
      check(strncmp(p + 1, ".", len) != 0 && strncmp(p + 1, "..", len) != 0, "a dot component");
      parts++;
      last = p + 1;
    }
    check(node->path[0] == '\\' && parts == node->depth, "depth is not the path's");
    check(!strcmp(last, node->name), "name is not the path's last component");
    int parent = i - 1;
    while (parent > 0 && dirtree[parent]->depth >= node->depth) parent--;
    check(dirtree[parent]->depth == node->depth - 1, "a node without its parent");
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  freshprogram();
  strcpy(zoltdirprefix, "C:\\");
  putfile(data, size);
  if (readtreefile() == 0) {
    check(dirtree[treepane.last + 1] == nullptr, "no end to the tree after its last node");
    for (int i = 0; i <= treepane.last; i++) {
      check(dirtree[i] != nullptr, "missing node within the tree");
      drawdirline(i, 5);
    }
    checktree();
    markcurdir(1);
  }
  treereset();
  return 0;
}
