// The DOS services the program calls: drive selection, find, file date and
// attributes.
#include "console/dos.h"
#include "dos/dosattr.h"
#include "dos/doserror.h"
#include "dos/dosfile.h"
#include "dos/pcboot.h"
#include "support/hostdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct dosservices : ::testing::Test {
  hostdir c, e;
  void SetUp() override {
    c.file("file.txt", "abc");
    c.dir("sub");
    pcconfig cfg;
    cfg.startdir = c.path;
    cfg.drives = "E=" + e.path;
    pcreset(cfg);
  }
};
}  // namespace

TEST_F(dosservices, selectdrive) {
  EXPECT_EQ(getdrive(), 2);
  EXPECT_NE(selectdrive(4), 0);  // E:
  EXPECT_EQ(getdrive(), 4);
  EXPECT_EQ(selectdrive(5), 0);  // beyond the count: refused, the drive stays
  EXPECT_EQ(getdrive(), 4);
  EXPECT_EQ(selectdrive(25), 0);
  EXPECT_EQ(getdrive(), 4);
  EXPECT_EQ(selectdrive(3), 0);  // D: is below the count but unmapped: refused
  EXPECT_EQ(getdrive(), 4);
}

TEST_F(dosservices, setattributesneversetsdirectoryorlabel) {
  EXPECT_EQ(setattributes("FILE.TXT", 0x10 | 0x08 | 0x01), 0);
  int attr = 0;
  ASSERT_EQ(dosgetattr("FILE.TXT", &attr), 0);
  EXPECT_EQ(attr & (0x10 | 0x08), 0);
  EXPECT_EQ(attr & 0x01, 0x01);
  struct stat st;
  ASSERT_EQ(stat((c / "file.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);  // read-only is the write permission
  EXPECT_EQ(setattributes("MISSING.TXT", 0), DOSENOFILE);
  EXPECT_EQ(setattributes("NOWHERE\\X.TXT", 0), DOSENOPATH);
}

TEST_F(dosservices, touchandsetfiletime) {
  EXPECT_EQ(touchfile("MISSING.TXT"), DOSENOFILE);
  int handle = -1;
  ASSERT_EQ(dosopen("FILE.TXT", 0, &handle), 0);  // the failed touch closed nothing
  EXPECT_EQ(dosclose(handle), 0);

  unsigned time = 13 * 2048 + 9 * 32 + 30 / 2, date = (1985 - 1980) * 512 + 9 * 32 + 18;
  ASSERT_EQ(setfiletime("FILE.TXT", time, date), 0);
  findrecord rec;
  ASSERT_EQ(findfirst("FILE.TXT", 0, &rec), 0);
  EXPECT_EQ(rec.time, time);
  EXPECT_EQ(rec.date, date);
  EXPECT_EQ(rec.size, 3u);
  EXPECT_STREQ(rec.name, "FILE.TXT");

  ASSERT_EQ(touchfile("FILE.TXT"), 0);
  ASSERT_EQ(findfirst("FILE.TXT", 0, &rec), 0);
  EXPECT_GT(rec.date, date);
  EXPECT_EQ(findnext(&rec), DOSENOMORE);
}
