// The file list: the entry line, the packed date and time, extensions,
// loading (the 500-entry limit), refreshing and dropping single entries,
// and entries whose files are gone before they are read whole.
#include "config/settings.h"
#include "console/keys.h"
#include "console/window.h"
#include "core/pane.h"
#include "core/state.h"
#include "dos/dospath.h"
#include "files/filelist.h"
#include "files/filepane.h"
#include "support/script.h"
#include "support/hostdir.h"
#include "support/program.h"
#include "support/screentext.h"
#include "support/zoltrun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// A find record as DOS fills it.
findrecord record(const char *name, uint32_t size, int year, int month, int day, int hour,
                  int minute, int second = 0, int attr = 0x20) {
  findrecord rec{};
  rec.attr = (uint8_t)attr;
  rec.date = (uint16_t)(((year - 1980) << 9) | (month << 5) | day);
  rec.time = (uint16_t)((hour << 11) | (minute << 5) | (second / 2));
  rec.size = size;
  strcpy(rec.name, name);
  return rec;
}

// Starts body on the scripted machine over a fresh C: at dir with an empty
// list and a full-screen main window.
void runlist(const std::string &dir, std::function<void()> body) {
  pcconfig cfg;
  cfg.startdir = dir;
  scriptstart(cfg, [body] {
    freshprogram();
    body();
    return 0;
  });
}

// The sum of the sizes of the tagged entries, counted afresh.
int32_t taggedsum() {
  int32_t sum = 0;
  for (int i = 0; i < filelist.count; i++)
    if (filelist.entry[i]->tagged) sum += filelist.entry[i]->size;
  return sum;
}

int entryindex(const char *name) {
  for (int i = 0; i < filelist.count; i++)
    if (strcmp(filelist.entry[i]->name, name) == 0) return i;
  return -1;
}

// Tags the entry with that name as the tag commands do.
void tag(const char *name) {
  fileinfo *f = filelist.entry[entryindex(name)];
  f->tagged = 1;
  filelist.taggedcount++;
  filelist.taggedbytes += f->size;
}

}  // namespace

// Each row goes through makeentry, so the packed forms are decoded too (the
// seconds are dropped).
TEST(filelist, entryline) {
  const struct {
    findrecord rec;
    const char *line;
  } rows[] = {
      {record("ABCDEFG.EXE", 2000, 1985, 9, 18, 13, 9, 58),
       "ABCDEFG  EXE     2K  ahrs  09-18-85  13:09"},
      {record("EMPTY", 0, 1980, 1, 1, 0, 0), "EMPTY            0K  ahrs  01-01-80  00:00"},
      {record("A.B", 1, 1999, 12, 31, 23, 59), "A        B       1K  ahrs  12-31-99  23:59"},
      {record("X.C", 511, 2000, 2, 29, 12, 0), "X        C       1K  ahrs  02-29-00  12:00"},
      {record("X.C", 512, 2107, 12, 31, 1, 1), "X        C       1K  ahrs  12-31-07  01:01"},
      {record("X.C", 1535, 1990, 1, 1, 0, 0), "X        C       1K  ahrs  01-01-90  00:00"},
      {record("X.C", 1536, 1990, 1, 1, 0, 0), "X        C       2K  ahrs  01-01-90  00:00"},
      {record("X.C", 9999 * 1024, 1990, 1, 1, 0, 0), "X        C    9999K  ahrs  01-01-90  00:00"},
      // From 10,000K on the size goes up a unit to stay within four digits.
      {record("X.C", 10000 * 1024, 1990, 1, 1, 0, 0), "X        C      10M  ahrs  01-01-90  00:00"},
      {record("X.C", 12345 * 1024, 1990, 1, 1, 0, 0), "X        C      12M  ahrs  01-01-90  00:00"},
      {record("X.C", 12800 * 1024, 1990, 1, 1, 0, 0), "X        C      13M  ahrs  01-01-90  00:00"},
      {record("X.C", 0xFFFFFFFF, 1990, 1, 1, 0, 0), "X        C    4096M  ahrs  01-01-90  00:00"},
      {record(".", 0, 1990, 1, 1, 0, 0, 0, 0x10), "<current>        0K  ahrs  01-01-90  00:00"},
      {record("..", 0, 1990, 1, 1, 0, 0, 0, 0x10), "<parent>         0K  ahrs  01-01-90  00:00"},
      {record("LONGNAME.TX", 3072, 1990, 1, 1, 0, 0), "LONGNAME TX      3K  ahrs  01-01-90  00:00"},
  };
  for (const auto &r : rows) {
    filelistreset();
    ASSERT_EQ(makeentry(&r.rec, 0, 1), 0);
    filelist.count = 1;
    char line[ENTRYLINE + 1];
    memset(line, '#', sizeof line);
    fmtentry(filelist.entry[0], line);
    EXPECT_EQ(std::string(line), r.line) << r.rec.name << " " << r.rec.size;
    EXPECT_EQ(filelist.totalbytes, (int32_t)r.rec.size);
  }
  filelistreset();
}

TEST(filelist, extof) {
  const struct {
    const char *name, *ext;
  } rows[] = {
      {"A.TXT", "TXT"},   {"README", ""},        {".", ""},
      {"..", ""},         {"A.B.CD", "CD"},      {"X.LONG", "LON"},
      {"D.IR\\FILE", ""}, {"C:\\D.E\\F.G", "G"}, {"NAME.", ""},
  };
  for (const auto &r : rows) EXPECT_STREQ(extof(r.name), r.ext) << r.name;
}

// At 500 entries loading stops with a message, whether or not DOS has more;
// a file made later finds no room and leaves the list as it is.
// The classic capacities hold 500 entries, with their message; without
// them every entry is listed.
TEST(filelist, limit) {
  const struct {
    int files;
    bool classicmode;
    bool message;
    int want;  // entries after a new file was refreshed into the list
  } rows[] = {{499, true, false, 500},
              {500, true, true, 500},
              {501, true, true, 500},
              {620, false, false, 621}};
  for (const auto &r : rows) {
    hostdir h;
    for (int i = 0; i < r.files; i++) h.file("F" + std::to_string(i) + ".DAT", "x");
    static int refreshed;
    static bool mode;
    static std::string extra;
    extra = h / "NEW.TXT";
    mode = r.classicmode;
    runlist(h.path, [] {
      classic = mode;
      loadfiles();
      filecomplete();  // what the main loop reads while it waits
      FILE *f = fopen(extra.c_str(), "w");
      if (f) fclose(f);
      dosnewturn();  // made by someone else while the program waited
      refreshed = refreshfile("NEW.TXT", -1, 1);
    });
    ASSERT_EQ(scriptrunning(), r.message) << r.files;
    if (r.message) {
      EXPECT_NE(screendump().find("Too many files!  ZOLT is currently"), std::string::npos)
          << screendump();
      EXPECT_NE(screendump().find("limited to 500 files per directory"), std::string::npos);
      scriptkey('x');
    }
    EXPECT_FALSE(scriptrunning());
    bool full = r.classicmode && r.files >= 500;
    EXPECT_EQ(refreshed, full ? 1 : 0) << r.files;
    EXPECT_EQ(filelist.count, r.want) << r.files;
    EXPECT_EQ(filelist.totalbytes, full ? 500 : r.files);
    EXPECT_EQ(filepane.last, r.want - 1);
    EXPECT_EQ(filepane.bottom, 18);
    char field[16];
    snprintf(field, sizeof field, "%4d", r.want);
    EXPECT_EQ(screentext(1, 74, 4), field);
  }
  filelistreset();
}

TEST(filelist, nofiles) {
  hostdir h;
  runlist(h.path, [] { loadfiles(); });
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(filelist.count, 0);
  EXPECT_EQ(screentext(10, 49, 16), " ** No files ** ") << screendump();
  EXPECT_EQ(screenattr(10, 49), 0x0F);
}

// Loading shows the sorted list; refreshing keeps tags and the counters
// right, appends unknown names in sorted place and changes nothing for
// names DOS cannot find.
TEST(filelist, refresh) {
  hostdir h;
  h.file("B.TXT", std::string(3000, 'b'));
  h.file("D.TXT", std::string(100, 'd'));
  static std::string dir;
  static int results[4];
  static int32_t total[4], taggedbytes[4];
  static int count[4];
  dir = h.path;
  runlist(h.path, [] {
    loadfiles();
    tag("B.TXT");
    auto note = [](int i, int r) {
      results[i] = r;
      total[i] = filelist.totalbytes;
      taggedbytes[i] = filelist.taggedbytes;
      count[i] = filelist.count;
    };
    FILE *f = fopen((dir + "/B.TXT").c_str(), "a");
    fputs(std::string(2000, 'b').c_str(), f);
    fclose(f);
    dosnewturn();  // each change made by someone else while the program waited
    note(0, refreshfile("B.TXT", -1, 0));
    fclose(fopen((dir + "/C.TXT").c_str(), "w"));
    dosnewturn();
    note(1, refreshfile("C.TXT", -1, 1));
    unlink((dir + "/D.TXT").c_str());
    dosnewturn();
    note(2, refreshfile("D.TXT", entryindex("D.TXT"), 1));
    note(3, refreshfile("GONE.TXT", -1, 1));
  });
  EXPECT_FALSE(scriptrunning());
  const struct {
    int result, count;
    int32_t total, taggedbytes;
  } want[] = {{0, 2, 5100, 5000}, {0, 3, 5100, 5000}, {1, 3, 5100, 5000}, {1, 3, 5100, 5000}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(results[i], want[i].result) << i;
    EXPECT_EQ(count[i], want[i].count) << i;
    EXPECT_EQ(total[i], want[i].total) << i;
    EXPECT_EQ(taggedbytes[i], want[i].taggedbytes) << i;
  }
  EXPECT_EQ(filelist.entry[entryindex("B.TXT")]->tagged, 1);
  EXPECT_EQ(filelist.entry[entryindex("C.TXT")]->tagged, 0);
  EXPECT_EQ(taggedsum(), filelist.taggedbytes);
  EXPECT_EQ(filelist.taggedcount, 1);
  EXPECT_EQ(screentext(5, 36, 19), "B        TXT     5K") << screendump();
  EXPECT_EQ(screentext(6, 36, 19), "C        TXT     0K");
  EXPECT_EQ(screentext(7, 36, 19), "D        TXT     1K");
  EXPECT_EQ(screentext(1, 74, 4), "   3");
  EXPECT_EQ(screentext(2, 70, 8), "    5100");
  filelistreset();
}

// Dropping entries keeps the counters right and pulls a scrolled pane back
// inside the shorter list.
TEST(filelist, drop) {
  hostdir h;
  for (int i = 10; i < 35; i++) h.file("F" + std::to_string(i), std::string(i, 'x'));
  static int32_t before;
  runlist(h.path, [] {
    loadfiles();
    filecomplete();  // what the main loop reads while it waits
    before = filelist.totalbytes;
    tag("F12");
    tag("F20");
    filepane.top = 6;
    filepane.bottom = 24;
    filepane.cursor = 18;
    dropentry(entryindex("F12"));
    dropentry(entryindex("F30"));
  });
  EXPECT_FALSE(scriptrunning());
  EXPECT_EQ(before, 10 * 25 + 24 * 25 / 2);
  EXPECT_EQ(filelist.count, 23);
  EXPECT_EQ(filelist.totalbytes, before - 42);
  EXPECT_EQ(filelist.taggedcount, 1);
  EXPECT_EQ(filelist.taggedbytes, 20);
  EXPECT_EQ(entryindex("F12"), -1);
  EXPECT_EQ(entryindex("F30"), -1);
  EXPECT_EQ(entryindex("F31"), 19);
  EXPECT_EQ(filepane.last, 22);
  EXPECT_EQ(filepane.bottom, 22);
  EXPECT_EQ(filepane.top, 4);
  filelistreset();
}

// A list is read by names first: the entries drawn are read whole at once,
// the rest while the program waits; the directory's bytes show when all
// are read.
TEST(filelist, namesfirst) {
  hostdir h;
  for (int i = 0; i < 40; i++) h.file("F" + std::to_string(100 + i), std::string(10, 'x'));
  static int unreadbefore, unreadafter;
  static std::string sizebefore, sizeafter;
  runlist(h.path, [] {
    loadfiles();
    unreadbefore = 0;
    for (int i = 0; i < filelist.count; i++) unreadbefore += filelist.entry[i]->unread;
    sizebefore = screentext(2, 70, 8);
    filecomplete();
    unreadafter = 0;
    for (int i = 0; i < filelist.count; i++) unreadafter += filelist.entry[i]->unread;
    sizeafter = screentext(2, 70, 8);
  });
  scriptstop();
  EXPECT_EQ(unreadbefore, 40 - 19);  // the first page is drawn, so read
  EXPECT_EQ(sizebefore, "        ");
  EXPECT_EQ(unreadafter, 0);
  EXPECT_EQ(sizeafter, "     400");
  EXPECT_EQ(filelist.totalbytes, 400);
}

// Entries made and released in any order across many blocks keep their
// own memory: none is handed out twice, none is disturbed by releasing
// another.
TEST(filelist, entrymemory) {
  std::vector<std::pair<fileinfo *, std::string>> live;  // each entry and the name it holds
  int made = 0;
  auto make = [&](int n) {
    for (int i = 0; i < n; i++) {
      fileinfo *f = new (std::nothrow) fileinfo{};
      ASSERT_NE(f, nullptr);
      std::string name = "E" + std::to_string(made++);
      strcpy(f->name, name.c_str());
      live.emplace_back(f, name);
    }
  };
  make(3000);
  for (size_t i = 0; i < live.size(); i++)  // the first block whole, then every other
    if (i < 1024 || i % 2) {
      delete live[i].first;
      live[i].first = nullptr;
    }
  std::erase_if(live, [](const auto &e) { return e.first == nullptr; });
  make(2500);
  std::vector<fileinfo *> sorted;
  for (auto &[f, name] : live) {
    EXPECT_EQ(f->name, name);
    sorted.push_back(f);
  }
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (fileinfo *f : sorted) delete f;
}

namespace {

// F100 to F139, 10 bytes each, listed by names: the first page is drawn,
// so read; the rest is not read yet. body runs after the listing.
void fortyfiles(hostdir &h, std::function<void()> body) {
  for (int i = 0; i < 40; i++) h.file("F" + std::to_string(100 + i), std::string(10, 'x'));
  runlist(h.path, [&h, body] {
    loadfiles();
    body();
  });
  EXPECT_FALSE(scriptrunning());
}

// Removes files of the list on the host, as another program does while
// this one waits.
void vanish(hostdir &h, std::initializer_list<const char *> names) {
  for (const char *name : names) unlink((h / name).c_str());
  dosnewturn();
}

std::string undercursor() { return filelist.entry[filepane.top + filepane.cursor]->name; }

}  // namespace

// An entry found gone as a scroll draws it leaves the list: the entry after
// it comes in its place under the cursor, and nothing made up is drawn.
TEST(filelist, entrygonewhenscrolledintoview) {
  const struct {
    const char *how;
    int top, cursor;  // the page drawn before the file goes
    void (*move)(paneinfo *, painter);
    int wanttop;
  } rows[] = {
      {"Down on the last row", 0, 18, panedown, 1},
      {"Up on the first row", 20, 0, paneup, 19},
  };
  for (const auto &r : rows) {
    hostdir h;
    fortyfiles(h, [&h, &r] {
      filepane.top = r.top;
      filepane.bottom = r.top + 18;
      paneredraw(&filepane, paintfile);
      panemoveto(&filepane, r.cursor);
      vanish(h, {"F119"});  // between the two pages, not read yet
      r.move(&filepane, paintfile);
    });
    EXPECT_EQ(filelist.count, 39) << r.how;
    EXPECT_EQ(entryindex("F119"), -1) << r.how;
    EXPECT_EQ(undercursor(), "F120") << r.how;
    EXPECT_EQ(filepane.top, r.wanttop) << r.how;
    EXPECT_EQ(screentext(PANETOP + filepane.cursor, 36, 4), "F120") << r.how << screendump();
    EXPECT_FALSE(shows("00-00-80")) << r.how << screendump();
    EXPECT_EQ(screentext(1, 74, 4), "  39") << r.how;
    filelistreset();
  }
}

// Reading every entry before a command drops those whose files are gone,
// the figures with them; the entry under the cursor stays under it while
// the list is long enough, and an index handed in follows its entry, or
// becomes -1 when that entry itself is gone (its neighbour is not it).
TEST(filelist, completedropsgoneentriesandfollowsthecursor) {
  const struct {
    std::initializer_list<const char *> gone;
    int top, cursor;  // the window set, not drawn: its entries are not read
    int wantkeep;     // the index handed in, the entry under the cursor
    const char *wantunder;
    int wanttop;
  } rows[] = {
      {{"F121"}, 20, 5, 24, "F125", 19},          // above the cursor
      {{"F125"}, 20, 5, -1, "F126", 20},          // under it
      {{"F130"}, 20, 5, 25, "F125", 20},          // below it
      {{"F138", "F139"}, 21, 4, 25, "F125", 19},  // the list's end, in the last page
  };
  for (const auto &r : rows) {
    hostdir h;
    int keep = 0;
    fortyfiles(h, [&h, &r, &keep] {
      filepane.top = r.top;
      filepane.bottom = r.top + 18;
      filepane.cursor = (int8_t)r.cursor;
      keep = r.top + r.cursor;
      vanish(h, r.gone);
      filecomplete(&keep);
    });
    const char *first = *r.gone.begin();
    EXPECT_EQ(keep, r.wantkeep) << first;
    EXPECT_EQ(undercursor(), r.wantunder) << first;
    EXPECT_EQ(filepane.top, r.wanttop) << first;
    EXPECT_EQ(filepane.bottom, filepane.top + 18) << first;
    int count = 40 - (int)r.gone.size();
    EXPECT_EQ(filelist.count, count) << first;
    EXPECT_EQ(filepane.last, count - 1) << first;
    EXPECT_EQ(filelist.totalbytes, 10 * count) << first;
    EXPECT_EQ(screentext(2, 70, 8), "     " + std::to_string(10 * count)) << first;
    EXPECT_EQ(screentext(PANETOP + filepane.cursor, 36, 4), r.wantunder) << first;
    filelistreset();
  }
}

// The whole program, the list read in the background while keys come:
// files of the last page go before it is drawn, then files above it before
// the background read reaches them. None is ever shown; the figures leave
// them out; the cursor stays on its entry and the page does not move.
TEST(filelist, filesgonebeforethebackgroundreaddropout) {
  zoltrun z;
  z.c.file("zolt.cnf", zoltconfig());
  for (int i = 0; i < 3000; i++) {
    char name[16];
    snprintf(name, sizeof name, "f%04d.dat", i);
    z.c.file(name, "x");
  }
  z.midwork = true;
  z.start();
  unlink((z.c / "f2990.dat").c_str());
  unlink((z.c / "zolt.cnf").c_str());  // the last entry, where End goes
  scriptkey(KEYEND);
  scriptkey(KEYEND);
  ASSERT_FALSE(filesread());
  EXPECT_EQ(filelist.count, 2999);
  EXPECT_EQ(undercursor(), "F2999.DAT");
  EXPECT_EQ(screentext(PANEBOTTOM, 36, 12), "F2999    DAT") << screendump();
  EXPECT_EQ(screentext(PANEBOTTOM - 9, 36, 12), "F2989    DAT") << screendump();
  EXPECT_EQ(screentext(PANEBOTTOM - 8, 36, 12), "F2991    DAT");
  EXPECT_EQ(screentext(1, 74, 4), "2999");
  EXPECT_FALSE(shows("00-00-80")) << screendump();
  std::string page;
  for (int row = PANETOP; row <= PANEBOTTOM; row++) page += screentext(row, 35, 44) + "\n";
  unlink((z.c / "f2000.dat").c_str());
  unlink((z.c / "f2500.dat").c_str());
  scriptmidwork(false);
  ASSERT_TRUE(filesread());
  EXPECT_EQ(filelist.count, 2997);
  EXPECT_EQ(entryindex("F2000.DAT"), -1);
  EXPECT_EQ(filelist.totalbytes, 2997);
  EXPECT_EQ(screentext(1, 74, 4), "2997");
  EXPECT_EQ(screentext(2, 70, 8), "    2997");
  EXPECT_EQ(undercursor(), "F2999.DAT");
  std::string now;
  for (int row = PANETOP; row <= PANEBOTTOM; row++) now += screentext(row, 35, 44) + "\n";
  EXPECT_EQ(now, page);
  scriptstop();
  filelistreset();
}

// The background read steps along the order the directory was listed in,
// which the list itself keeps until something reorders, drops or holes
// it. Whatever happened before the read went on (the list sorted by
// extension as it was loaded, an entry a command dropped, a walk that
// dropped one, nothing), files then gone before the read reaches them
// leave, and every other entry is read whole once, with its own size.
TEST(filelist, backgroundreadafterthelistchanges) {
  auto dropone = [](zoltrun &z, bool walk) {
    unlink((z.c / "f0700.b").c_str());
    if (walk) filewalkbegin();
    dropentry(entryindex("F0700.B"));
    if (walk) filewalkend();
  };
  const struct {
    const char *what;
    char sortkey;
    std::function<void(zoltrun &)> change;
  } rows[] = {
      {"nothing", 'N', [](zoltrun &) {}},
      {"sorted by extension", 'E', [](zoltrun &) {}},
      {"an entry dropped", 'N', [&](zoltrun &z) { dropone(z, false); }},
      {"an entry dropped in a walk", 'N', [&](zoltrun &z) { dropone(z, true); }},
  };
  for (const auto &r : rows) {
    zoltrun z;
    std::string config = zoltconfig();
    config[config.find(",N,") + 1] = r.sortkey;
    z.c.file("zolt.cnf", config);
    static const char *const exts[] = {"a", "b", "c"};
    for (int i = 0; i < 2000; i++) {
      char name[16];
      snprintf(name, sizeof name, "f%04d.%s", i, exts[i % 3]);
      z.c.file(name, std::string((size_t)(i % 5 + 1), 'x'));
    }
    z.midwork = true;
    z.start();
    ASSERT_FALSE(filesread()) << r.what;
    r.change(z);
    for (const char *late : {"f1990.b", "f1500.a", "f0999.a"}) unlink((z.c / late).c_str());
    scriptmidwork(false);
    ASSERT_TRUE(filesread()) << r.what;
    int64_t bytes = 0;
    int count = 0;
    for (const auto &e : std::filesystem::directory_iterator(z.c.path)) {
      count++;
      bytes += (int64_t)e.file_size();
    }
    EXPECT_EQ(filelist.count, count) << r.what;
    EXPECT_EQ(filelist.totalbytes, bytes) << r.what;
    for (int i = 0; i < filelist.count; i++) {
      const fileinfo *f = filelist.entry[i];
      EXPECT_FALSE(f->unread) << r.what << " " << f->name;
      int n = 0;
      if (sscanf(f->name, "F%d.", &n) == 1) {
        EXPECT_EQ(f->size, n % 5 + 1) << r.what << " " << f->name;
      }
    }
    scriptstop();
    filelistreset();
  }
}

// The background read asks each entry's stat alone; the bits an entry
// stores beside it are read when it is drawn or a command uses it, so the
// line and the command see what the disk holds.
TEST(filelist, storedbitswhendrawnorused) {
  hostdir h;
  static const struct {
    const char *name, *value;
    int attr;  // once read
  } rows[] = {
      {"F130", "0x6", 0x06},  // hidden and system, no archive
      {"F131", "0x0", 0x00},
      {"F132", "0x21", 0x20},  // a file's read-only is its mode's
      {"F133", nullptr, 0x20},
  };
  static int before[4], after[4], drawn[4];
  static bool plainbefore, asked;
  static std::string line;
  fortyfiles(h, [&h] {
    for (const auto &r : rows)
      if (r.value) setxattr((h / r.name).c_str(), "user.DOSATTRIB", r.value, strlen(r.value), 0);
    dosnewturn();
    filecomplete();
    plainbefore = filelist.entry[entryindex("F130")]->plain;
    for (int i = 0; i < 4; i++) before[i] = filelist.entry[entryindex(rows[i].name)]->attr;
    fileattrs(entryindex("F131"));  // a command's use
    asked = !filelist.entry[entryindex("F131")]->plain;
    filepane.top = 21;
    filepane.bottom = 39;
    paneredraw(&filepane, paintfile);
    line = screentext(PANETOP + 9, 36, 42);
    for (int i = 0; i < 4; i++) drawn[i] = filelist.entry[entryindex(rows[i].name)]->attr;
    for (int i = 0; i < 4; i++) after[i] = filelist.entry[entryindex(rows[i].name)]->plain;
  });
  EXPECT_TRUE(plainbefore);
  EXPECT_TRUE(asked);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(before[i], 0x20) << rows[i].name;  // as a file without stored bits has
    EXPECT_EQ(drawn[i], rows[i].attr) << rows[i].name;
    EXPECT_EQ(after[i], 0) << rows[i].name;
  }
  EXPECT_EQ(line.substr(0, 4), "F130") << line;
  EXPECT_EQ(line.substr(21, 4), "ahrs") << line;
  filelistreset();
}
