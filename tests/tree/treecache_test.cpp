// The tree cache file: when it is written, its name, and reading sound and
// damaged files, on a temporary drive C:.
#include "core/pane.h"
#include "core/state.h"
#include "dos/pcboot.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "tree/dirtree.h"
#include "tree/treecache.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs body as the program on drive C: over dir with the cache in C:\.
void runcache(const hostdir &c, std::function<void()> body) {
  pcconfig cfg;
  cfg.startdir = c.path;
  scriptstart(cfg, [body] {
    freshprogram();
    treereset();
    strcpy(zoltdirprefix, "C:\\");
    body();
    freetree();
    return 0;
  });
  scriptstop();
}

// One node record of the file: depth and path, name the path's last part.
std::string record(int depth, const std::string &path) {
  dirinfo node{};
  node.depth = (int8_t)depth;
  snprintf(node.path, sizeof node.path, "%s", path.c_str());
  snprintf(node.name, sizeof node.name, "%s", path.substr(path.rfind('\\') + 1).c_str());
  snprintf(node.line, sizeof node.line, " \xD3\xC4 %s", node.name);
  return std::string((const char *)&node, sizeof node);
}

// A sound file of n records: the root and n - 1 subdirectories, in order.
std::string treefile(int n) {
  std::string data = record(0, "\\");
  for (int i = 1; i < n; i++) {
    char name[16];
    snprintf(name, sizeof name, "\\D%03d", i);
    data += record(1, name);
  }
  return data;
}

TEST(treecache, writtenfromsixnodesonly) {
  struct {
    int subdirs;
    bool written;
  } cases[] = {{4, false}, {5, true}};
  for (auto &t : cases) {
    hostdir c;
    for (int i = 0; i < t.subdirs; i++) c.dir("d" + std::to_string(i));
    c.file("ZOLTDIRC.ZLT", "stale");
    runcache(c, [] {
      loadtree();
      writetreefile();
    });
    EXPECT_FALSE(c.exists("ZOLTDIRC.ZLT")) << t.subdirs;
    EXPECT_EQ(c.exists("zoltdirc.zlt"), t.written) << t.subdirs;
    if (t.written) {
      EXPECT_EQ(c.read("zoltdirc.zlt").size(), 780u);
    }
  }
}

TEST(treecache, nofilewithoutprogramdirectoryoronfloppies) {
  for (int floppy : {0, 1}) {
    hostdir c;
    for (int i = 0; i < 6; i++) c.dir("d" + std::to_string(i));
    c.file("zoltdirC.zlt", treefile(7));
    int read = 0;
    runcache(c, [floppy, &read] {
      if (floppy) {
        curdrive = 1;
      } else {
        zoltdirprefix[0] = 0;
      }
      read = readtreefile();
      loadtree();
      writetreefile();
    });
    EXPECT_NE(read, 0);
    EXPECT_EQ(c.read("zoltdirC.zlt").size(), 7 * sizeof(dirinfo)) << "file touched";
  }
}

TEST(treecache, readswholesoundrecords) {
  std::string garbage(3000, '\x5C');
  std::string noends = treefile(2);
  memset(&noends[sizeof(dirinfo) + 3 + 1], 'X', sizeof(dirinfo) - 4);  // path, name, line
  struct {
    const char *what;
    std::string data;
    int result;
    int last;
  } cases[] = {
      {"7 records and 20 bytes", treefile(7) + std::string(20, 'Z'), 0, 6},
      {"short", std::string(100, '\\'), 1, 0},
      {"no terminators", noends, 0, 0},
      {"garbage", garbage, 1, 0},
      {"negative depth", treefile(3) + record(-1, "\\BAD") + treefile(2), 0, 2},
      {"path not from the root", treefile(4) + record(1, "BAD"), 0, 3},
      {"bad root", record(-3, "\\") + treefile(5), 1, 0},
      {"first record no root", record(1, "\\A") + treefile(5), 1, 0},
      {"climbing out", record(0, "\\") + record(1, "\\.."), 0, 0},  // only the dots stop it
      {"a dot", record(0, "\\") + record(1, "\\."), 0, 0},
      {"child without its parent", treefile(2) + record(2, "\\X\\Y"), 0, 1},
      {"depth not the path's", treefile(2) + record(2, "\\Z"), 0, 1},
      {"out of order", record(0, "\\") + record(1, "\\B") + record(1, "\\A"), 0, 1},
      {"200 records", treefile(200), 0, 199},
  };
  for (auto &t : cases) {
    hostdir c;
    c.file("zoltdirC.zlt", t.data);
    int result = -1, last = -1;
    size_t longest = 0;
    runcache(c, [&] {
      result = readtreefile();
      last = treepane.last;
      if (result) return;
      for (int i = 0; i <= last; i++)
        longest = std::max({longest, strlen(dirtree[i]->path), strlen(dirtree[i]->name),
                            strlen(dirtree[i]->line)});
      treepane.bottom = std::min(last, 18);
      paneredraw(&treepane, drawdirline);
      sorttree();
      treelines();
    });
    EXPECT_EQ(result, t.result) << t.what;
    if (!t.result) {
      EXPECT_EQ(last, t.last) << t.what;
    }
    EXPECT_LE(longest, 79u) << t.what;
  }
}

}  // namespace

// Every byte written is defined: whatever a node held after a field's
// text (an older, longer name) is zero in the file. A write the disk
// refuses part-way leaves no file that a later start would take for the
// whole tree.
TEST(treecache, recordsareclean) {
  hostdir c;
  for (int i = 0; i < 6; i++) c.dir("d" + std::to_string(i));
  runcache(c, [] {
    loadtree();
    for (int i = 1; i <= treepane.last; i++) {
      memset(dirtree[i]->path, 'X', sizeof dirtree[i]->path);
      snprintf(dirtree[i]->path, sizeof dirtree[i]->path, "\\D%d", i - 1);
      memset(dirtree[i]->line + 8, 'Y', sizeof dirtree[i]->line - 8);
    }
    writetreefile();
  });
  std::string file = c.read("zoltdirc.zlt");
  ASSERT_EQ(file.size(), 7 * sizeof(dirinfo));
  for (size_t r = 0; r < 7; r++) {
    const dirinfo *node = (const dirinfo *)(file.data() + r * sizeof(dirinfo));
    const struct {
      const char *field;
      size_t size;
    } fields[] = {{node->path, sizeof node->path},
                  {node->name, sizeof node->name},
                  {node->line, sizeof node->line}};
    for (auto &f : fields) {
      size_t len = strnlen(f.field, f.size);
      for (size_t i = len; i < f.size; i++) {
        if (r == 0 && f.field == node->path && i >= 72 && i < 78) continue;  // the volume's serial
        EXPECT_EQ(f.field[i], 0) << "record " << r << " byte " << i;
      }
    }
  }
  struct rlimit old, small;
  getrlimit(RLIMIT_FSIZE, &old);
  small = {3 * sizeof(dirinfo), old.rlim_max};
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  runcache(c, [] {
    loadtree();
    writetreefile();
  });
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(c.exists("zoltdirc.zlt"));
}
