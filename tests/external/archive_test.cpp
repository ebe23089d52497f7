// The archive functions: the menu and its messages, the batching of names
// with a logging script standing in for the archiver, the reload modes, and
// the real zip and unzip on names a shell would read as syntax.
#include "console/keys.h"
#include "core/pane.h"
#include "files/filelist.h"
#include "frontend/scripted.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int ALTA = 158;

// Drive C: with bin/log.sh on the PATH and zolt.cnf there too, so that the
// list holds only the test's own files (and BIN).
struct arcfixture {
  zoltrun z;
  explicit arcfixture(const std::vector<std::pair<int, std::string>> &records) {
    logscript(z.c, "bin");
    z.c.file("bin/zolt.cnf", zoltconfig(records));
    z.env = {"PATH=" + z.c.path + "/bin:/usr/bin:/bin"};
  }
  // The runs logged so far, a line each.
  std::vector<std::string> runs() {
    std::vector<std::string> lines;
    std::string all = z.c.exists("log") ? z.c.read("log") : "";
    for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(all.substr(at, nl - at));
    return lines;
  }
};

// The names of a logged run that follow its first skip words.
size_t names(const std::string &run, size_t skip) {
  return std::count(run.begin(), run.end(), '[') - skip;
}

void addas(const char *archive) { typeinto('a', archive); }

}  // namespace

TEST(archive, menuandmessages) {
  arcfixture f({{1, "0,0,,,log.sh x"}, {2, "0,0,,,log.sh v"}});
  f.z.c.file("one.txt", "1");
  f.z.c.file("two.txt", "2");
  f.z.start();
  cursorto("BIN");
  scriptkey('a');  // a directory outside tag mode: no menu
  EXPECT_FALSE(shows("Archive function?"));
  cursorto("ONE.TXT");
  std::string before = screendump();
  scriptkey('a');
  EXPECT_EQ(screentext(1, 47, 32), "       Archive function?        ") << screendump();
  EXPECT_EQ(screentext(3, 46, 34), "\xBA   Add   \xBA  Extract  \xBA   View   \xBA");
  scriptkey('x');  // another key closes it
  EXPECT_EQ(screendump(), before);
  EXPECT_TRUE(f.runs().empty());

  scriptkey('a');
  scriptkey('a');  // Add, with no archiver in the configuration
  EXPECT_TRUE(shows("I don't know what archiver you use!")) << screendump();
  scriptkey(KEYENTER);
  scriptkey('a');
  scriptkey('e');  // lower case works as upper case
  cursorto("ONE.TXT");
  scriptkey('a');
  scriptkey('v');
  EXPECT_NE(scriptconsole().find("*** Hit any key to return to ZOLT ***"), std::string::npos);
  scriptkey(' ');
  EXPECT_EQ(f.runs(), (std::vector<std::string>{"[x][one.txt]", "[v][one.txt]"}));

  cursorto("BIN");
  scriptkey(KEYF5);
  scriptkey(ALTA);  // tag mode: the menu opens whatever the cursor is on
  EXPECT_EQ(screentext(1, 47, 32), "    Tagged archive function?    ") << screendump();
  scriptkey('e');  // each tagged file (LOG too), the directory passed over
  std::vector<std::string> runs = f.runs();
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(runs.begin() + 2, runs.end()),
            (std::vector<std::string>{"[x][log]", "[x][one.txt]", "[x][two.txt]"}));
  scriptstop();

  arcfixture none({});
  none.z.c.file("one.txt", "1");
  none.z.start();
  cursorto("ONE.TXT");
  const struct {
    int key;
    const char *message;
  } rows[] = {{'e', "I don't know what ARC extractor program you use!"},
              {'v', "I don't know what ARC directory program you use!"}};
  for (auto &r : rows) {
    scriptkey('a');
    scriptkey(r.key);
    EXPECT_TRUE(shows(r.message)) << screendump();
    EXPECT_TRUE(shows("Use the install utility to tell me."));
    scriptkey(KEYENTER);
  }
  scriptstop();
}

// Several names a run: 30 tagged files of 7 characters after a base line of
// 40 go 11, 11 and 8 a run (40 + 11 * 7 = 117); two blanks in a row in the
// command drop no word; 49 places close a run and the rest follow.
TEST(archive, batching) {
  std::string cmd31 = "log.sh -" + std::string(23, 'o');  // + " C:\A.ZIP" = 40
  arcfixture f({{0, "0,0,1,," + cmd31}});
  for (int i = 1; i <= 30; i++) f.z.c.file("f" + std::to_string(100 + i).substr(1) + ".txt", "");
  f.z.start();
  scriptkey(KEYF5);  // every file tagged but BIN, and the tagged archive function
  cursorto("BIN");
  scriptkey(' ');
  scriptkey(ALTA);
  addas("a.zip");
  std::vector<std::string> runs = f.runs();
  ASSERT_EQ(runs.size(), 3u);
  const size_t want[] = {11, 11, 8};
  for (int r = 0; r < 3; r++) {
    EXPECT_EQ(runs[r].rfind("[-" + std::string(23, 'o') + "][a.zip][f", 0), 0u) << runs[r];
    EXPECT_EQ(names(runs[r], 2), want[r]) << runs[r];
  }
  EXPECT_NE(runs[2].find("[f30.txt]"), std::string::npos);
  scriptstop();

  arcfixture places({{0, "0,0,1,,log.sh  -x"}});
  for (char a = 'a'; a <= 'c'; a++)
    for (char b = 'a'; b <= 't'; b++) places.z.c.file(std::string{a, b}, "");
  places.z.start();
  scriptkey(KEYF5);  // every file tagged but BIN, and the tagged archive function
  cursorto("BIN");
  scriptkey(' ');
  scriptkey(ALTA);
  addas("b");
  runs = places.runs();
  ASSERT_EQ(runs.size(), 2u);  // 60 names: 3 words and 46 names, then 14
  EXPECT_EQ(runs[0].rfind("[-x][b][aa][ab]", 0), 0u) << runs[0];
  EXPECT_EQ(names(runs[0], 2), 46u);
  EXPECT_EQ(names(runs[1], 2), 14u);
  scriptstop();
}

// Reload mode 2: only the archive's own entries are read again, by its
// name and any extension when it has none, by the name alone otherwise.
TEST(archive, reloadarchiveentry) {
  arcfixture f({{0, "2,0,0,,zip -q"}});
  f.z.c.file("data.txt", "some data");
  f.z.start();
  cursorto("DATA.TXT");
  f.z.c.file("other.txt", "made outside");  // not read again
  scriptkey('a');
  addas("arcfile");
  EXPECT_TRUE(f.z.c.exists("arcfile.zip"));
  EXPECT_TRUE(shows("ARCFILE  ZIP")) << screendump();
  EXPECT_FALSE(shows("OTHER")) << screendump();
  cursorto("DATA.TXT");
  scriptkey('a');
  addas("arcfile.zip");
  EXPECT_TRUE(shows("ARCFILE  ZIP")) << screendump();
  f.z.c.file("arcfile.bak", "");
  cursorto("DATA.TXT");
  scriptkey('a');
  addas("ARCFILE.ZIP");  // ARCFILE.BAK is not looked up
  EXPECT_FALSE(shows("ARCFILE  BAK")) << screendump();
  scriptstop();
}

// The real zip and unzip: three tagged files, one of them named with
// blanks and shell characters, into an archive the list then shows; the
// archive extracted into another directory gives the same bytes.
TEST(archive, zipandunzip) {
  arcfixture f({{0, "1,0,1,,zip -q"}, {1, "0,0,,,unzip -q -o -d C:\\OUT"}});
  f.z.c.file("my file;1.txt", "first file\n");
  f.z.c.file("$(touch pwned).txt", "second\n");
  f.z.c.file("plain.dat", std::string("\0\x01\xff binary", 10));
  f.z.c.dir("out");
  f.z.start();
  for (int i = 0; i < filelist.count; i++)
    if (!(filelist.entry[i]->attr & 0x10)) {
      cursorto(filelist.entry[i]->name);
      scriptkey(' ');
    }
  ASSERT_EQ(filelist.taggedcount, 3);
  scriptkey(ALTA);
  addas("backup");
  ASSERT_TRUE(f.z.c.exists("backup.zip"));
  EXPECT_EQ(filelist.taggedcount, 0);  // reload mode 1: the list is new
  cursorto("BACKUP.ZIP");
  ASSERT_STREQ(filelist.entry[filepane.top + filepane.cursor]->name, "BACKUP.ZIP");
  scriptkey('a');
  scriptkey('e');
  for (const char *name : {"my file;1.txt", "$(touch pwned).txt", "plain.dat"})
    EXPECT_EQ(f.z.c.read(std::string("out/") + name), f.z.c.read(name)) << name;
  EXPECT_FALSE(f.z.c.exists("pwned"));
  EXPECT_FALSE(f.z.c.exists("out/pwned"));
  scriptstop();
}

// Archive names a DOS archiver could not be given are refused before
// anything runs; a missing or failing archiver leaves the screen whole.
TEST(archive, badinput) {
  arcfixture f({{0, "1,0,0,,log.sh"}, {1, "0,0,,,nosuchunzip"}, {2, "0,0,,,false"}});
  f.z.c.file("one.txt", "1");
  f.z.start();
  cursorto("ONE.TXT");
  for (const char *name : {"a;touch pwned", "x|y", "\\NOPE\\A.ZIP", "*.ZIP", "A B"}) {
    scriptkey('a');
    addas(name);
    EXPECT_TRUE(shows("That is no name DOS can give an archive:")) << name << screendump();
    scriptkey(KEYENTER);
  }
  EXPECT_EQ(scripthandoffs(), 0);
  EXPECT_TRUE(f.runs().empty());
  EXPECT_FALSE(f.z.c.exists("pwned"));
  scriptkey('a');
  addas(std::string(75, 'n').c_str());  // cut to a DOS name, as DOS cuts it
  EXPECT_EQ(f.runs(), std::vector<std::string>{"[nnnnnnnn][one.txt]"});
  // A missing extractor, then a viewer that fails: each is handed the
  // terminal, and the screen comes back whole.
  int handoffs = scripthandoffs();
  cursorto("ONE.TXT");  // the add read the list again
  scriptkey('a');
  scriptkey('e');
  cursorto("ONE.TXT");  // and so did the extract
  scriptkey('a');
  scriptkey('v');
  scriptkey(' ');  // the view waits for a key before the screen comes back
  EXPECT_EQ(scripthandoffs(), handoffs + 2);
  EXPECT_TRUE(shows("[ C:\\*.* ]")) << screendump();
  EXPECT_TRUE(shows("ONE      TXT"));
  EXPECT_FALSE(shows("I don't know what")) << screendump();
  scriptstop();
}
