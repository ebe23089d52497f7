// The DOS environment: path variables in DOS form, names carried past the
// host's shells, the program's changes, and the host form for children.
#include "dos/doserror.h"
#include "dos/dosenv.h"
#include "dos/doshost.h"
#include "dos/dospath.h"
#include "dos/pcboot.h"
#include "support/hostdir.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace {

// A host environment for dosenvinit.
struct fakeenv {
  std::vector<std::string> vars;
  std::vector<char *> ptrs;
  fakeenv(std::vector<std::string> v) : vars(std::move(v)) {
    for (std::string &s : vars) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  char **get() { return ptrs.data(); }
};

}  // namespace

static void drives(const hostdir &h, const std::string &more = "") {
  pcconfig cfg;
  cfg.startdir = h.path;
  cfg.drives = more;
  pcreset(cfg);
}

static bool haschild(const std::string &var) {
  std::vector<std::string> all = dosenvhost();
  return std::find(all.begin(), all.end(), var) != all.end();
}

static std::string canonical(const std::string &p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? buf : "";
}

TEST(dosenv, pathvariablesindosform) {
  hostdir h, other, spare;
  h.dir("bin");
  h.file("bin/file");
  h.dir("cfg");
  h.dir("tools/x");
  other.dir("bin");
  drives(h);
  std::string path = h / "bin" + ":/usr/bin::relative:" + h / "tools/x/../x:" + other / "bin";
  fakeenv env({"PATH=" + path, "ZOLTDIR=" + other.path, "COMSPEC=/bin/bash", "LANG=C.UTF-8"});
  dosenvinit(env.get());
  // Elements on no drive are left out; the empty one stays, for a DOS
  // search along PATH stops there. The drives are those of the start:
  // the spare one mapped for ZOLTDIR holds no element.
  EXPECT_STREQ(dosgetenv("PATH"), "C:\\BIN;;C:\\TOOLS\\X");
  EXPECT_STREQ(dosgetenv("ZOLTDIR"), "Z:\\");  // a spare drive for it
  EXPECT_TRUE(dosdrives[25].mapped);
  EXPECT_EQ(dosdrives[25].root, canonical(other.path));
  EXPECT_EQ(dosdrives[25].cwd, "\\");
  EXPECT_STREQ(dosgetenv("COMSPEC"), "/bin/bash");
  EXPECT_STREQ(dosgetenv("LANG"), "C.UTF-8");
  // Children get the host values back while the program leaves them alone.
  EXPECT_TRUE(haschild("PATH=" + path));
  EXPECT_TRUE(haschild("ZOLTDIR=" + other.path));

  const struct {
    std::string value, drives, dos;
  } rows[] = {
      {h / "cfg", "", "C:\\CFG"},
      {h / "cfg/", "", "C:\\CFG"},
      {h.path, "", "C:\\"},
      {"C:\\CFG", "", "C:\\CFG"},                                    // already DOS form
      {"\\UTIL", "", "\\UTIL"},                                      // already DOS form
      {h / "missing", "", h / "missing"},                            // no directory: stays
      {h / "bin/file", "", h / "bin/file"},                          // a file: stays
      {other.path, "Z=" + spare.path, "Y:\\"},                       // highest free letter
      {other.path, "D=" + other.path + ";Z=" + spare.path, "D:\\"},  // a mapped drive holds it
  };
  for (auto &r : rows) {
    drives(h, r.drives);
    fakeenv e({"ZOLTDIR=" + r.value});
    dosenvinit(e.get());
    EXPECT_STREQ(dosgetenv("ZOLTDIR"), r.dos.c_str()) << r.value << " " << r.drives;
  }
  // A folder typed by the user gets a spare drive before PATH is first
  // asked for: PATH still holds only what lies on the drives of the start.
  drives(h);
  fakeenv typed({"PATH=" + h / "bin" + ":" + other / "bin"});
  dosenvinit(typed.get());
  char dos[128];
  ASSERT_EQ(dosfromhost((other / "bin").c_str(), dos, sizeof dos), 0);
  EXPECT_STREQ(dos, "Z:\\");
  EXPECT_STREQ(dosgetenv("PATH"), "C:\\BIN");
}

// Empty host PATH elements, wherever they stand, stay empty DOS elements.
TEST(dosenv, emptypathelements) {
  hostdir h;
  h.dir("a");
  h.dir("b");
  drives(h);
  const std::string a = h / "a", b = h / "b";
  const struct {
    std::string host;
    const char *dos;
  } rows[] = {
      {a + "::" + b, "C:\\A;;C:\\B"},        {":" + a, ";C:\\A"}, {a + ":", "C:\\A;"},
      {"/usr/bin::" + b, ";C:\\B"},  // the element on no drive goes, the empty one stays
      {a + ":relative:" + b, "C:\\A;C:\\B"},
  };
  for (auto &r : rows) {
    fakeenv e({"PATH=" + r.host});
    dosenvinit(e.get());
    EXPECT_STREQ(dosgetenv("PATH"), r.dos) << r.host;
  }
}

TEST(dosenv, carriednames) {
  hostdir h;
  drives(h);
  const struct {
    std::vector<std::string> host;
    const char *name, *value;
  } rows[] = {
      {{"ZOLTENV_7B5A4F4C547D=1"}, "{ZOLT}", "1"},              // dash dropped "{ZOLT}"
      {{"{ZOLT}=1"}, "{ZOLT}", "1"},                            // bash kept it
      {{"ZOLTENV_7B5A4F4C547D=1", "{ZOLT}=0"}, "{ZOLT}", "0"},  // the plain name is newer
      {{"{ZOLT}=0", "ZOLTENV_7B5A4F4C547D=1"}, "{ZOLT}", "0"},
      {{"ZOLTENV_7B5A4F4C547D=1"}, "ZOLTENV_7B5A4F4C547D", nullptr},  // not shown itself
      {{"ZOLTENV_50415448=x"}, "PATH", nullptr},  // PATH needs no carrying: a plain name
      {{"ZOLTENV_50415448=x"}, "ZOLTENV_50415448", "x"},
      {{"ZOLTENV_7B5A4=x"}, "ZOLTENV_7B5A4", "x"},  // odd length
      {{"ZOLTENV_7b5a=x"}, "ZOLTENV_7b5a", "x"},    // lower-case hex is not ours
      {{"ZOLTENV_=x"}, "ZOLTENV_", "x"},
      {{"ZOLTENV_3D=x"}, "=", nullptr},  // '=' can never be a name
      {{"ZOLTENV_00=x"}, "ZOLTENV_00", "x"},
  };
  for (auto &r : rows) {
    fakeenv e(r.host);
    dosenvinit(e.get());
    const char *got = dosgetenv(r.name);
    EXPECT_EQ(got ? std::string(got) : "(null)", r.value ? r.value : "(null)")
        << r.host[0] << " " << r.name;
  }

  // Carried names reach children under both names, and a nested start
  // reads them back from either.
  fakeenv none({"HOME=/root"});
  dosenvinit(none.get());
  ASSERT_EQ(dossetenv("{ZOLT}", "1"), 0);
  ASSERT_EQ(dossetenv("a-b", "x=y"), 0);
  EXPECT_TRUE(haschild("{ZOLT}=1"));
  EXPECT_TRUE(haschild("ZOLTENV_7B5A4F4C547D=1"));
  EXPECT_TRUE(haschild("ZOLTENV_612D62=x=y"));
  std::vector<std::string> all = dosenvhost();
  for (const char *drop : {"{ZOLT}", "a-b"}) {  // what dash passes on
    std::vector<std::string> kept;
    for (auto &v : all)
      if (v.rfind(std::string(drop) + "=", 0) != 0) kept.push_back(v);
    fakeenv nested(kept);
    dosenvinit(nested.get());
    EXPECT_STREQ(dosgetenv("{ZOLT}"), "1") << drop;
    EXPECT_STREQ(dosgetenv("a-b"), "x=y") << drop;
    EXPECT_STREQ(dosgetenv("HOME"), "/root") << drop;
  }
}

TEST(dosenv, programchanges) {
  hostdir h;
  h.dir("bin");
  drives(h);
  fakeenv env({"A=1", "PATH=" + h / "bin", "B=2", "C=3"});
  dosenvinit(env.get());
  EXPECT_EQ(dossetenv("B", "two"), 0);
  EXPECT_EQ(dossetenv("C", nullptr), 0);
  EXPECT_EQ(dossetenv("NEW", "n"), 0);
  EXPECT_EQ(dossetenv("PATH", "C:\\BIN;D:\\X"), 0);
  EXPECT_EQ(dossetenv("GONE", nullptr), 0);
  EXPECT_EQ(dossetenv("", "x"), DOSEFUNCTION);
  EXPECT_EQ(dossetenv("X=Y", "x"), DOSEFUNCTION);
  EXPECT_STREQ(dosgetenv("B"), "two");
  EXPECT_EQ(dosgetenv("C"), nullptr);
  EXPECT_EQ(dosgetenv("b"), nullptr);  // names are exact
  // Order kept, new ones at the end, changed ones passed on as set.
  std::vector<std::string> want = {"A=1", "PATH=C:\\BIN;D:\\X", "B=two", "NEW=n"};
  EXPECT_EQ(dosenvhost(), want);
  EXPECT_STREQ(dosenvoriginal("C"), "3");  // the host's own environment stays
  EXPECT_EQ(dosenvoriginal("NEW"), nullptr);

  dosenvreset();
  EXPECT_EQ(dosgetenv("A"), nullptr);
  EXPECT_TRUE(dosenvhost().empty());
}

// Without ZOLTDIR from the host, the user's configuration folder stands
// for it while it exists; children never get a value the host did not set.
TEST(dosenv, configurationfolder) {
  hostdir h, home, xdg;
  home.dir(".config/zolt");
  xdg.dir("zolt");
  h.dir("cfg");
  const struct {
    std::vector<std::string> env;
    std::string dos;  // "" = no ZOLTDIR
  } rows[] = {
      {{"HOME=" + home.path}, "Z:\\"},                                 // ~/.config/zolt
      {{"HOME=" + home.path, "XDG_CONFIG_HOME=" + xdg.path}, "Z:\\"},  // $XDG_CONFIG_HOME/zolt
      {{"HOME=" + h.path}, ""},                                        // no such folder
      {{"HOME=" + home.path, "XDG_CONFIG_HOME=" + h.path}, ""},        // XDG says where it is
      {{"HOME=" + home.path, "XDG_CONFIG_HOME=relative"}, "Z:\\"},     // a relative one counts not
      {{"HOME=" + home.path, "ZOLTDIR=" + h / "cfg"}, "C:\\CFG"},      // the host's own wins
      {{"XDG_CONFIG_HOME=" + h.path}, ""},
  };
  for (auto &r : rows) {
    drives(h);
    fakeenv e(r.env);
    dosenvinit(e.get());
    const char *got = dosgetenv("ZOLTDIR");
    EXPECT_STREQ(got ? got : "", r.dos.c_str()) << r.env.back();
    bool hostset = r.env.back().rfind("ZOLTDIR=", 0) == 0;
    for (const std::string &var : dosenvhost())
      EXPECT_TRUE(hostset || var.rfind("ZOLTDIR=", 0) != 0) << var;
  }
  // Which folder: the drive letter's root is the one chosen.
  drives(h);
  fakeenv e({"HOME=" + home.path, "XDG_CONFIG_HOME=" + xdg.path});
  dosenvinit(e.get());
  EXPECT_EQ(dosdrives[25].root, canonical(xdg / "zolt"));
  // A folder on a drive is named by its DOS path.
  home.dir("cfg/zolt");
  drives(home);
  fakeenv inside({"XDG_CONFIG_HOME=" + home / "cfg"});
  dosenvinit(inside.get());
  EXPECT_STREQ(dosgetenv("ZOLTDIR"), "C:\\CFG\\ZOLT");
  EXPECT_FALSE(dosdrives[25].mapped);
}
