// Dates, times and attributes through the keys of the main screen; the
// host's modification times and permissions checked, not only the screen.
#include "console/keys.h"
#include "files/filelist.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/zoltrun.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The host file's modification time as local "MM/DD/YYYY HH:MM:SS".
std::string mtime(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "none";
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  char text[32];
  strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &tm);
  return text;
}

// Starts zolt beside A.TXT of a known time (1990-06-15 14:45:37), the
// cursor on it.
void startonstampedfile(zoltrun &z) {
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("a.txt", "a");
  stamp(z.c / "a.txt");
  z.start();
  cursorto("A.TXT");
}

}  // namespace

TEST(dates, newdatevalidation) {
  const struct {
    const char *typed;
    const char *host;  // the file's time afterwards; null: refused with the message
  } rows[] = {
      {"12/25/89", "12/25/1989 14:45:00"},  // the hour and minute kept, seconds 0
      {"12-25-89", "12/25/1989 14:45:00"},
      {"1/5/89", nullptr},
      {"12/25/899", nullptr},  // nine characters
      {"12/25/79", nullptr},
      {"00/10/89", nullptr},
      {"13/01/89", nullptr},
      {"ab/cd/ef", nullptr},
      {"02/31/89", "03/03/1989 14:45:00"},  // accepted; the host's calendar rolls it over
      {"01/01/80", "01/01/1980 14:45:00"},
      {"12/31/99", "12/31/1999 14:45:00"},
  };
  for (auto &r : rows) {
    zoltrun z;
    startonstampedfile(z);
    scriptkey(KEYF9);
    EXPECT_TRUE(shows("Enter a new date for A.TXT in the form MM/DD/YY")) << screendump();
    scripttype(r.typed);
    scriptkey(KEYENTER);
    if (r.host) {
      EXPECT_EQ(mtime(z.c / "a.txt"), r.host) << r.typed;
      std::string shown = std::string(r.host).substr(0, 6) + std::string(r.host).substr(8, 2);
      shown[2] = shown[5] = '-';
      EXPECT_TRUE(shows(shown)) << r.typed << screendump();  // the line shows the disk's date
    } else {
      EXPECT_TRUE(shows("Sorry, that date didn't make any sense to me.")) << r.typed;
      scriptkey(KEYENTER);
      EXPECT_EQ(mtime(z.c / "a.txt"), "06/15/1990 14:45:37") << r.typed;
    }
    scriptstop();
  }
}

TEST(dates, newtimevalidation) {
  const struct {
    const char *typed;
    const char *host;
  } rows[] = {
      {"09:30", "06/15/1990 09:30:00"},
      {"9:30", nullptr},
      {"24:00", nullptr},
      {"12:60", nullptr},
      {"23:59", "06/15/1990 23:59:00"},
      {"00:00", "06/15/1990 00:00:00"},
      {"12.30", "06/15/1990 12:30:00"},
  };
  for (auto &r : rows) {
    zoltrun z;
    startonstampedfile(z);
    typeinto(KEYF10, r.typed);
    if (r.host) {
      EXPECT_EQ(mtime(z.c / "a.txt"), r.host) << r.typed;
    } else {
      EXPECT_TRUE(shows("Sorry, that time didn't make any sense to me.")) << r.typed;
      scriptkey(KEYENTER);
      EXPECT_EQ(mtime(z.c / "a.txt"), "06/15/1990 14:45:37") << r.typed;
    }
    scriptstop();
  }
}

// The date sort moves a file whose date changed; F4 gives now with even
// seconds and does nothing on a directory or on "<current>".
TEST(dates, sortandtouch) {
  zoltrun z;
  z.c.file("zolt.cnf", "07,70,0,D,0,0,1,8,16\n");  // sorted by date
  for (const char *n : {"old.txt", "new.txt"}) {
    z.c.file(n, n);
    stamp(z.c / n);
  }
  z.c.dir("sub/inner");
  stamp(z.c / "sub");
  z.start();
  cursorto("OLD.TXT");
  int before = 0;
  while (before < filelist.count && strcmp(filelist.entry[before]->name, "OLD.TXT")) before++;
  scriptkey(KEYF4);
  int after = 0;
  while (after < filelist.count && strcmp(filelist.entry[after]->name, "OLD.TXT")) after++;
  EXPECT_NE(after, before);  // the newest date sorts elsewhere
  struct stat st;
  ASSERT_EQ(stat((z.c / "old.txt").c_str(), &st), 0);
  EXPECT_LT(time(nullptr) - st.st_mtime, 60);
  EXPECT_EQ(st.st_mtime % 2, 0);
  cursorto("SUB");
  scriptkey(KEYF4);
  EXPECT_EQ(mtime(z.c / "sub"), "06/15/1990 14:45:37");
  scriptkey(KEYENTER);  // into SUB: <current> first
  scriptkey(KEYF9);
  EXPECT_FALSE(shows("Enter a new date"));
  scriptstop();
}

TEST(attributes, togglesonthedisk) {
  zoltrun z;
  z.c.file("zolt.cnf", PLAINCONFIG);
  z.c.file("a.txt", "a");
  z.c.file("b.txt", "b");
  z.c.file("c.txt", "c");
  z.start();
  cursorto("A.TXT");
  scriptkey('3');  // read-only on
  struct stat st;
  stat((z.c / "a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0200, 0u);
  EXPECT_EQ(screenattr(5, 59), 0x0F);  // the bright "r"
  scriptkey('3');                      // and off again
  stat((z.c / "a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0200, 0200u);
  EXPECT_EQ(screenattr(5, 59), 0x07);
  scriptkey('2');  // A.TXT hidden before the tagged toggle
  scriptkey(' ');
  scriptkey(KEYDOWN);
  scriptkey(' ');
  scriptkey('t');
  scriptkey('2');  // in tag mode: each tagged file's own bit flips
  EXPECT_EQ(filelist.entry[0]->attr & 0x02, 0);
  EXPECT_EQ(filelist.entry[1]->attr & 0x02, 0x02);
  scriptkey(KEYALT1);  // archive off on both, tag mode untouched
  EXPECT_EQ(filelist.entry[0]->attr & 0x20, 0);
  EXPECT_EQ(filelist.entry[1]->attr & 0x20, 0);
  EXPECT_EQ(filelist.entry[2]->attr & 0x20, 0x20);
  scriptstop();
}
