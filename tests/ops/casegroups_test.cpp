// Names that differ only in case, names of an alias's form and typed host
// names as destinations of copies and moves: the file written is the one
// the typed name or the question named, and the list shows each file once.
#include "console/keys.h"
#include "files/filelist.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The DOS names the file list shows, blank-separated, in its order.
std::string listed() {
  std::string all;
  for (int i = 0; i < filelist.count; i++) all += std::string(filelist.entry[i]->name) + " ";
  return all;
}

}  // namespace

TEST(casegroups, destinationstypedandfilesthere) {
  const struct {
    std::vector<const char *> there;  // host files beside s.txt ("source")
    int key;                          // 'c' copy, 'm' move
    const char *typed;
    const char *question;  // the start of the question's first line, "" for none
    std::map<std::string, std::string> after;  // host files afterwards
    const char *list;                          // the list afterwards
  } rows[] = {
      // The all-upper-case name keeps the plain DOS name: typed in any form
      // but the other file's exact host name, it is that file.
      {{"a.txt", "A.TXT"},
       'c',
       "A.TXT",
       "C:\\A.TXT already exists",
       {{"a.txt", "a"}, {"A.TXT", "source"}},
       "A.TXT A~1.TXT S.TXT ZOLT.CNF "},
      {{"a.txt", "A.TXT"},
       'c',
       "a.txt",
       "C:\\A~1.TXT already exists",
       {{"a.txt", "source"}, {"A.TXT", "A.TXT"}},
       "A.TXT A~1.TXT S.TXT ZOLT.CNF "},
      {{"readme.txt", "README.TXT", "Readme.Txt"},
       'c',
       "Readme.Txt",
       "C:\\README~1.TXT already exists",
       {{"readme.txt", "readme.txt"}, {"README.TXT", "README.TXT"}, {"Readme.Txt", "source"}},
       "README.TXT README~1.TXT README~2.TXT S.TXT ZOLT.CNF "},
      // A move onto the member that keeps the plain name replaces it in one
      // step; the other member stays.
      {{"a.txt", "A.TXT"},
       'm',
       "A.TXT",
       "C:\\A.TXT already exists",
       {{"a.txt", "a"}, {"A.TXT", "source"}},
       "A.TXT A~1.TXT ZOLT.CNF "},
      {{"a.txt", "A.TXT"},
       'm',
       "a.txt",
       "C:\\A~1.TXT already exists",
       {{"a.txt", "source"}, {"A.TXT", "A.TXT"}},
       "A.TXT A~1.TXT ZOLT.CNF "},
      // A host name of an alias's form: its own entry, listed once.
      {{"notes~1.txt"},
       'c',
       "notes~1.txt",
       "C:\\NOTES_~1.TXT already exists",
       {{"notes~1.txt", "source"}},
       "NOTES_~1.TXT S.TXT ZOLT.CNF "},
      {{"notes~1.txt"},
       'm',
       "notes~1.txt",
       "C:\\NOTES_~1.TXT already exists",
       {{"notes~1.txt", "source"}},
       "NOTES_~1.TXT ZOLT.CNF "},
      // A new name: made in lower case, listed once.
      {{"a.txt"},
       'c',
       "NEW.TXT",
       "",
       {{"a.txt", "a"}, {"new.txt", "source"}},
       "A.TXT NEW.TXT S.TXT ZOLT.CNF "},
  };
  for (auto &r : rows) {
    zoltrun z;
    z.c.file("zolt.cnf", PLAINCONFIG);
    z.c.file("s.txt", "source");
    for (const char *n : r.there) z.c.file(n, !strcmp(n, "a.txt") ? "a" : n);
    z.start();
    cursorto("S.TXT");
    scriptkey(r.key);
    typedest(r.typed);
    std::string why = std::string(1, (char)r.key) + " " + r.typed;
    if (r.question[0]) {
      EXPECT_TRUE(shows(r.question)) << why << screendump();
      scriptkey('y');
    } else {
      EXPECT_FALSE(shows("already exists")) << why << screendump();
    }
    for (auto &[host, content] : r.after) EXPECT_EQ(z.c.read(host), content) << why << host;
    EXPECT_EQ(z.c.exists("s.txt"), r.key == 'c') << why;
    EXPECT_EQ(listed(), r.list) << why;
    scriptstop();
  }
}

// A name shown in a run stays with its file: a file another program makes
// under the other letter case gets an alias, and a command on the listed
// name acts on the listed file.
TEST(casegroups, ashownnamestayswithitsfile) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("readme.txt", "listed");
  z.start();
  cursorto("README.TXT");
  z.c.file("README.TXT", "a newcomer");
  scriptkey('d');
  scriptkey('y');
  EXPECT_FALSE(z.c.exists("readme.txt"));
  EXPECT_EQ(z.c.read("README.TXT"), "a newcomer");
  scriptkey('u');
  EXPECT_EQ(listed(), "README.TXT ZOLT.CNF ");  // alone again: its plain name
  scriptstop();
}

// A file known by its alias keeps its host name in another directory: the
// alias there belongs to another file, which is neither asked about nor
// touched; where its host name is there, the question names it so.
TEST(casegroups, analiasbelongstoitsdirectory) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("my notes.txt", "notes");
  z.c.file("sub/my notebook.txt", "notebook");
  z.start();
  cursorto("MYNOTE~1.TXT");
  scriptkey('c');
  typedest("sub");
  EXPECT_FALSE(shows("already exists")) << screendump();
  EXPECT_EQ(z.c.read("sub/my notes.txt"), "notes");
  EXPECT_EQ(z.c.read("sub/my notebook.txt"), "notebook");
  z.c.file("my notes.txt", "notes, later");
  cursorto("MYNOTE~1.TXT");
  scriptkey('m');
  typedest("sub");
  EXPECT_TRUE(shows("my notes.txt already exists")) << screendump();
  scriptkey('y');
  EXPECT_EQ(z.c.read("sub/my notes.txt"), "notes, later");
  EXPECT_EQ(z.c.read("sub/my notebook.txt"), "notebook");
  EXPECT_FALSE(z.c.exists("my notes.txt"));
  scriptstop();
}
