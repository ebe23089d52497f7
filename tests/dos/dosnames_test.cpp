// 8.3 names, path resolution, drives and the escape rules.
#include "dos/doserror.h"
#include "dos/dosnames.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "support/hostdir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

static pcconfig drivec(const hostdir &h, const std::string &more = "") {
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.drives = more;
  return cfg;
}

// The DOS names of a host directory, keyed by host name.
static std::map<std::string, std::string> names(const std::string &dir) {
  int err = 0;
  const dosdirtable *t = dosnametable(dir, &err);
  std::map<std::string, std::string> m;
  if (t)
    for (auto &e : t->entries) m[e.host] = e.dos;
  return m;
}

TEST(dosnames, plainnamesandaliases) {
  hostdir h;
  const struct {
    const char *host, *dos;
  } rows[] = {
      {"readme", "README"},
      {"Makefile", "MAKEFILE"},
      {"a-b_c.txt", "A-B_C.TXT"},
      {"longername.txt", "LONGER~1.TXT"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},  // several dots: the last one starts the extension
      {"my file.doc", "MYFILE~1.DOC"},    // spaces dropped
      {"-rf", "_RF~1"},                   // '-' never first
      {"x.html", "X~1.HTM"},
      {"con.txt", "CON~1.TXT"},           // a device name
      {"caf\xC3\xA9.txt", "CAF_~1.TXT"},  // one UTF-8 character, one '_'
      {"a;touch pwned", "A_TOUC~1"},      // shell characters
      {"$(id)", "__ID_~1"},
      {"bad\xFF", "BAD_~1"},  // invalid UTF-8
      {"new\nline", "NEW_LI~1"},
      {"foo~1.txt", "FOO_1~1.TXT"},  // '~' belongs to aliases only
  };
  for (auto &r : rows) h.file(r.host);
  h.file(std::string(255, 'n'));
  pcreset(drivec(h));
  auto m = names(h.path);
  for (auto &r : rows) EXPECT_EQ(m[r.host], r.dos) << r.host;
  EXPECT_EQ(m[std::string(255, 'n')], "NNNNNN~1");
}

TEST(dosnames, casegroupsandcollisions) {
  hostdir h;
  for (const char *n :
       {"Notes.txt", "NOTES.TXT", "notes.txt", "readme", "ReadMe", "longname1.c", "longname2.c"})
    h.file(n);
  pcreset(drivec(h));
  auto m = names(h.path);
  EXPECT_EQ(m["NOTES.TXT"], "NOTES.TXT");  // the all-upper-case name keeps the plain name
  EXPECT_EQ(m["Notes.txt"], "NOTES~1.TXT");
  EXPECT_EQ(m["notes.txt"], "NOTES~2.TXT");
  EXPECT_EQ(m["readme"], "README");  // else the all-lower-case one
  EXPECT_EQ(m["ReadMe"], "README~1");
  EXPECT_EQ(m["longname1.c"], "LONGNA~1.C");
  EXPECT_EQ(m["longname2.c"], "LONGNA~2.C");
}

// Numbers of two and three digits take characters from the stem: names
// of one stem are numbered in host byte order.
TEST(dosnames, aliasnumbersofmoredigits) {
  hostdir h;
  std::vector<std::string> hosts;
  for (int i = 1; i <= 120; i++) hosts.push_back("longname" + std::to_string(i) + ".text");
  for (auto &n : hosts) h.file(n);
  pcreset(drivec(h));
  auto m = names(h.path);
  std::sort(hosts.begin(), hosts.end());
  const struct {
    int nth;
    const char *dos;
  } rows[] = {{1, "LONGNA~1.TEX"},  {9, "LONGNA~9.TEX"},   {10, "LONGN~10.TEX"},
              {99, "LONGN~99.TEX"}, {100, "LONG~100.TEX"}, {120, "LONG~120.TEX"}};
  for (auto &r : rows) EXPECT_EQ(m[hosts[r.nth - 1]], r.dos) << r.nth;
}

// A host name as given always means that file, and no alias is another
// file's host name in some letter case, so a typed name never reaches
// another file.
TEST(dosnames, exacthostnameswinoveraliases) {
  hostdir h;
  const char *hosts[] = {"readme.txt", "README.TXT", "Readme.Txt", "readme~1.txt"};
  for (const char *n : hosts) h.file(n, n);
  pcreset(drivec(h));
  auto m = names(h.path);
  EXPECT_EQ(m["README.TXT"], "README.TXT");
  EXPECT_EQ(m["Readme.Txt"], "README~2.TXT");  // README~1.TXT is a host name here
  EXPECT_EQ(m["readme.txt"], "README~3.TXT");
  EXPECT_EQ(m["readme~1.txt"], "README~4.TXT");
  const struct {
    const char *typed, *host;
  } rows[] = {
      {"readme.txt", "readme.txt"},     {"README.TXT", "README.TXT"},
      {"Readme.Txt", "Readme.Txt"},     {"readme~1.txt", "readme~1.txt"},
      {"README~1.TXT", "readme~1.txt"}, {"rEADME.tXT", "README.TXT"},  // no exact one: the DOS name
  };
  for (auto &r : rows) {
    dosname n;
    ASSERT_EQ(dosresolve(r.typed, &n), 0) << r.typed;
    EXPECT_EQ(n.hostpath, h / r.host) << r.typed;
  }
  for (auto &[host, dos] : m) {  // every DOS name reaches its own file
    dosname n;
    ASSERT_EQ(dosresolve(dos.c_str(), &n), 0) << dos;
    EXPECT_EQ(n.hostpath, h / host) << dos;
  }
  // Two host names of an alias's form that differ only in case: neither
  // gets the other's name as its alias.
  hostdir g;
  g.file("README~2", "upper");
  g.file("readme~2", "lower");
  pcreset(drivec(g));
  auto p = names(g.path);
  EXPECT_EQ(p["README~2"], "README~1");
  EXPECT_EQ(p["readme~2"], "README~3");
}

TEST(dosnames, aliasesdonotdependonlistingorderandstay) {
  std::vector<std::string> hosts = {"zeta long.txt", "alpha long.txt", "Mid Long.txt", "b.c.d.e",
                                    ".hidden",       "same name 1",    "same name 2"};
  std::map<std::string, std::string> first;
  for (int round = 0; round < 2; round++) {
    hostdir h;
    if (round == 1) std::reverse(hosts.begin(), hosts.end());
    for (auto &n : hosts) h.file(n);
    pcreset(drivec(h));
    auto m = names(h.path);
    if (round == 0) {
      first = m;
    } else {
      EXPECT_EQ(m, first);
    }
    // Every alias looks up its own file.
    for (auto &[host, dos] : m) {
      dosname r;
      ASSERT_EQ(dosresolve(dos.c_str(), &r), 0) << dos;
      EXPECT_EQ(r.hostpath, h.path + "/" + host);
    }
    // An alias shown once stays while its file exists, though a new name
    // would now come first in host order.
    std::string shown = m["alpha long.txt"];
    h.file("aaa long.txt");
    EXPECT_EQ(names(h.path)["alpha long.txt"], shown);
  }
}

TEST(dosnames, dotfileshiddenunlessasked) {
  hostdir h;
  h.file(".profile");
  h.file("visible");
  pcreset(drivec(h));
  auto m = names(h.path);
  EXPECT_EQ(m.count(".profile"), 0u);
  pcconfig cfg = drivec(h);
  cfg.showdotfiles = true;
  pcreset(cfg);
  m = names(h.path);
  EXPECT_EQ(m[".profile"], "PROFIL~1");
}

TEST(dospath, resolve) {
  hostdir h, d;
  h.file("Dir One/Sub/file.txt");
  h.file("top.txt");
  d.file("other.bat");
  pcreset(drivec(h, "D=" + d.path + ":BACKUP"));
  std::string sub = names(h.path)["Dir One"];
  ASSERT_EQ(sub, "DIRONE~1");
  const struct {
    const char *path;
    int err;
    const char *dospath;
    const char *host;  // relative to its drive's root; null: not checked
    bool exists;
  } rows[] = {
      {"TOP.TXT", 0, "\\TOP.TXT", "top.txt", true},
      {"top.txt", 0, "\\TOP.TXT", "top.txt", true},
      {"C:\\DIRONE~1\\SUB\\FILE.TXT", 0, "\\DIRONE~1\\SUB\\FILE.TXT", "Dir One/Sub/file.txt", true},
      {"c:/dirone~1/sub/", 0, "\\DIRONE~1\\SUB", "Dir One/Sub", true},
      {"\\DIRONE~1\\..\\..\\..\\TOP.TXT", 0, "\\TOP.TXT", "top.txt", true},  // no way out
      {"NEW.TXT", 0, "\\NEW.TXT", "new.txt", false},  // created names are lower case
      {"C:\\NOPE\\NEW.TXT", DOSENOPATH, nullptr, nullptr, false},
      {"TOP.TXT\\X", DOSENOPATH, nullptr, nullptr, false},
      {"*.TXT", DOSENOPATH, nullptr, nullptr, false},
      {"NINECHARS.TXTX", 0, "\\NINECHAR.TXT", "ninechar.txt", false},  // cut to 8.3 as DOS does
      {"ABCDEFGHIJKLMNOP", 0, "\\ABCDEFGH", "abcdefgh", false},
      {"A B", DOSENOPATH, nullptr, nullptr, false},
      {"Q:\\X", DOSEDRIVE, nullptr, nullptr, false},
      {"D:OTHER.BAT", 0, "\\OTHER.BAT", nullptr, true},
      {"\\", 0, "\\", "", true},
  };
  for (auto &r : rows) {
    dosname n;
    EXPECT_EQ(dosresolve(r.path, &n), r.err) << r.path;
    if (r.err) continue;
    EXPECT_EQ(n.dospath, r.dospath) << r.path;
    if (r.host) {
      EXPECT_EQ(n.hostpath, *r.host ? h.path + "/" + r.host : h.path) << r.path;
    }
    EXPECT_EQ(n.exists, r.exists) << r.path;
  }
}

TEST(dospath, symlinksleavingarootarenotfollowed) {
  hostdir h, outside;
  outside.file("secret.txt", "x");
  h.dir("in");
  ASSERT_EQ(symlink(outside.path.c_str(), (h.path + "/out").c_str()), 0);
  ASSERT_EQ(symlink((outside.path + "/secret.txt").c_str(), (h.path + "/sec").c_str()), 0);
  ASSERT_EQ(symlink((h.path + "/in").c_str(), (h.path + "/inner").c_str()), 0);
  ASSERT_EQ(symlink((h.path + "/gone").c_str(), (h.path + "/dangling").c_str()), 0);
  pcreset(drivec(h));
  dosname n;
  // Links that lead out, or nowhere, are there as themselves: never a way
  // out of the drive.
  EXPECT_EQ(dosresolve("OUT\\SECRET.TXT", &n), DOSENOPATH);
  for (const char *link : {"SEC", "OUT", "DANGLING"}) {
    ASSERT_EQ(dosresolve(link, &n), 0) << link;
    EXPECT_TRUE(n.exists && n.islink && n.outside && !n.isdir) << link;
  }
  EXPECT_EQ(dosresolve("INNER", &n), 0);  // a link within the drive is followed
  EXPECT_TRUE(n.isdir && !n.outside);
  EXPECT_EQ(names(h.path), (std::map<std::string, std::string>{{"dangling", "DANGLING"},
                                                               {"in", "IN"},
                                                               {"inner", "INNER"},
                                                               {"out", "OUT"},
                                                               {"sec", "SEC"}}));
}

TEST(dospath, drivesandhostpaths) {
  hostdir h, d;
  h.file("Some Dir/x");
  pcreset(drivec(h, "E=" + d.path));
  EXPECT_EQ(doslogicaldrives(), 5);
  std::string dos;
  ASSERT_TRUE(doshostpath(h.path + "/Some Dir", &dos));
  EXPECT_EQ(dos, "C:\\SOMEDI~1");
  ASSERT_TRUE(doshostpath(d.path, &dos));
  EXPECT_EQ(dos, "E:\\");
  EXPECT_FALSE(doshostpath("/proc", &dos));
  EXPECT_FALSE(dosdrivesetup("Q=/no/such/dir;bad", h.path));
  EXPECT_TRUE(dosdrives[2].mapped);
}
