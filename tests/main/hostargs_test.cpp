// The built binaries as a Unix user meets them first: their options,
// without a terminal, and the installed manual pages.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ran {
  int code;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command with stdin from /dev/null and stdout a pipe.
ran runshell(const std::string &cmd) {
  std::string err =
      std::filesystem::temp_directory_path() / ("zolt-cli-" + std::to_string(getpid()));
  FILE *p = popen((cmd + " </dev/null 2>'" + err + "'").c_str(), "r");
  ran r{-1, "", ""};
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = slurp(err);
  std::filesystem::remove(err);
  return r;
}

}  // namespace

TEST(hostargs, helpversionandunknownoptions) {
  const std::string zolt = ZOLT_BINARY, zinstall = ZINSTALL_BINARY;
  const struct {
    std::string bin, args;
    int code;
    const char *out, *err;  // the start of standard output, text in standard error
  } rows[] = {
      {zolt, "--help", 0, "Usage: zolt [PATH/MASK]\n", ""},
      {zolt, "-h", 0, "Usage: zolt [PATH/MASK]\n", ""},
      {zolt, "SRC -h", 0, "Usage: zolt", ""},  // wherever it stands
      {zolt, "--version", 0, "zolt 1.1\n", ""},
      {zolt, "-V", 0, "zolt 1.1\n", ""},
      {zinstall, "--help", 0, "Usage: zinstall\n", ""},
      {zinstall, "-V", 0, "zinstall 1.1\n", ""},
      {zolt, "--frobnicate", 2, "", "zolt: unknown option '--frobnicate'\nUsage: zolt"},
      {zolt, "-", 2, "", "unknown option '-'"},
      {zinstall, "-x", 2, "", "zinstall: unknown option '-x'\nUsage: zinstall"},
      // Without an option it wants a terminal: no screen ever reaches the pipe.
      {zolt, "./-name", 1, "", "must be a terminal"},
      {zolt, "-- -h", 1, "", "must be a terminal"},  // after "--" a name, never an option
      {zolt, "-- --frobnicate -x", 1, "", "must be a terminal"},
      {zinstall, "--", 1, "", "must be a terminal"},
  };
  for (auto &r : rows) {
    ran got = runshell("'" + r.bin + "' " + r.args);
    EXPECT_EQ(got.code, r.code) << r.args << "\n" << got.err;
    EXPECT_EQ(got.out.substr(0, strlen(r.out)), r.out) << r.args << "\n" << got.out;
    EXPECT_NE(got.err.find(r.err), std::string::npos) << r.args << "\n" << got.err;
    if (r.code == 0) {
      EXPECT_EQ(got.err, "") << r.args;
    }
  }
  // The help names the keys' help and the configuration folder.
  std::string help = runshell("'" + zolt + "' --help").out;
  EXPECT_NE(help.find("F1"), std::string::npos) << help;
  EXPECT_NE(help.find("ZOLTDIR"), std::string::npos) << help;
  EXPECT_NE(help.find("./-name"), std::string::npos) << help;
}

TEST(hostargs, installedmanualpages) {
  if (runshell("command -v man").code != 0) GTEST_SKIP() << "man is not installed here";
  std::filesystem::path prefix =
      std::filesystem::temp_directory_path() / ("zolt-prefix-" + std::to_string(getpid()));
  ran inst = runshell(std::string("'") + CMAKE_COMMAND + "' --install '" + ZOLT_BUILD_DIR +
                      "' --prefix '" + prefix.string() + "'");
  ASSERT_EQ(inst.code, 0) << inst.out << inst.err;
  const struct {
    const char *page, *name;
  } pages[] = {{"zolt.1", "zolt - full-screen file and directory manager"},
               {"zinstall.1", "zinstall - write the configuration file of zolt"}};
  for (auto &p : pages) {
    std::string file = (prefix / "share/man/man1" / p.page).string();
    ran man = runshell("MANWIDTH=80 man --warnings -l '" + file + "'");
    EXPECT_EQ(man.code, 0) << file << "\n" << man.err;
    EXPECT_EQ(man.err, "") << file;  // roff warnings included
    EXPECT_NE(man.out.find(p.name), std::string::npos) << man.out;
    EXPECT_NE(man.out.find("EXIT STATUS"), std::string::npos) << man.out;
  }
  EXPECT_TRUE(std::filesystem::exists(prefix / "share/zolt/zolt.cnf"));
  std::filesystem::remove_all(prefix);
}
