// The disk changes between the look and the key: another program
// replaces, removes, renames the file under the cursor or turns it into a
// directory or a link after it was listed. Every command that acts on an
// entry says it was not found and changes nothing on the disk, and the
// list then shows what the disk holds.
#include "console/keys.h"
#include "files/filelist.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A change another program makes to c's target.txt.
struct change {
  const char *what;
  std::function<void(hostdir &)> make;
  const char *listed;  // the line's start the list shows afterwards, "" for none
};

const change changes[] = {
    {"replaced",
     [](hostdir &c) {
       c.file("new.tmp", "a newcomer of 25 bytes...");
       std::filesystem::rename(c / "new.tmp", c / "target.txt");  // as an editor saves
     },
     "TARGET   TXT     1K"},
    {"removed", [](hostdir &c) { c.remove("target.txt"); }, ""},
    {"renamed",
     [](hostdir &c) {
       std::filesystem::rename(c / "target.txt", c / "moved.txt");
       c.dir("sub");  // ends the turn
     },
     ""},
    {"a directory now",
     [](hostdir &c) {
       c.remove("target.txt");
       c.dir("target.txt");
     },
     "TARGET   TXT  <dir>"},
    {"a link now",
     [](hostdir &c) {
       c.remove("target.txt");
       ASSERT_EQ(symlink("other.txt", (c / "target.txt").c_str()), 0);
       c.dir("sub");
     },
     "TARGET   TXT     1K"},
};

// A command on the entry under the cursor: its keys up to the point where
// it acts.
struct command {
  const char *what;
  std::function<void()> keys;
};

const command commands[] = {
    {"delete",
     [] {
       scriptkey('d');
       scriptkey('y');
     }},
    {"copy",
     [] {
       scriptkey('c');
       typedest("sub");
     }},
    {"move",
     [] {
       scriptkey('m');
       typedest("sub");
     }},
    {"rename",
     [] {
       scriptkey('r');
       newname("renamed.txt");
     }},
    {"attribute", [] { scriptkey('3'); }},
    {"touch", [] { scriptkey(KEYF4); }},
    {"new date", [] { typeinto(KEYF9, "01/02/93"); }},
    {"enter", [] { scriptkey(KEYENTER); }},
};

}  // namespace

TEST(meanwhile, commandsactonthefilethatwaslisted) {
  for (const change &ch : changes) {
    for (const command &cmd : commands) {
      zoltrun z;
      std::string log = logscript(z.c);
      z.c.file("zolt.cnf", zoltconfig({{7, "0,0,txt,," + log + " {F}"}}));
      z.c.file("target.txt", "listed");
      z.c.file("other.txt", "the other file");
      z.c.dir("sub");
      z.start();
      cursorto("TARGET.TXT");
      ch.make(z.c);
      auto before = snapshot(z.c.path);
      cmd.keys();
      EXPECT_TRUE(shows("TARGET.TXT was not found")) << ch.what << ", " << cmd.what << screendump();
      scriptkey(KEYENTER);
      EXPECT_EQ(snapshot(z.c.path), before) << ch.what << ", " << cmd.what;
      bool listed = false;
      for (int i = 0; i < filelist.count; i++)
        listed |= !strcmp(filelist.entry[i]->name, "TARGET.TXT");
      EXPECT_EQ(listed, ch.listed[0] != 0) << ch.what << ", " << cmd.what;
      if (ch.listed[0]) {
        EXPECT_TRUE(shows(ch.listed)) << ch.what << ", " << cmd.what << screendump();
      }
      scriptstop();
    }
  }
}
