// Printing: the menu, the listing and the tree as the printer gets them,
// byte for byte, and the print utility.
#include "console/keys.h"
#include "support/hostdir.h"
#include "support/screentext.h"
#include "support/script.h"
#include "support/watchdog.h"
#include "support/zoltrun.h"

#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/xattr.h>

namespace {

constexpr int ALTP = 153;

// Drive C: with a labelled root, a directory of known entries, and a
// printer file outside the drive. Every date is 06-15-90 14:45.
struct printfixture {
  zoltrun z;
  hostdir printer;
  hostvar destination;
  explicit printfixture(const char *dest = nullptr)
      : destination("ZOLT_PRINTER", dest ? dest : (printer / "prn.txt").c_str()) {
    z.c.file("zolt.cnf", zoltconfig({{6, "0,0,0,," + logscript(printer)}}));
    z.c.file("dir/a.txt", std::string(100, 'a'));
    z.c.file("dir/hid.txt", std::string(3000, 'h'));
    z.c.dir("dir/sub");
    setxattr((z.c / "dir/a.txt").c_str(), "user.DOSATTRIB", "0x20", 4, 0);
    setxattr((z.c / "dir/hid.txt").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    chmod((z.c / "dir/hid.txt").c_str(), 0444);
    for (const char *p : {"dir/a.txt", "dir/hid.txt", "dir/sub", "dir", "zolt.cnf", ""})
      stamp(z.c / p);
    z.drives = "C=" + z.c.path + ":LABEL";
  }
  // What the printer got so far; the job ends when the program waits.
  std::string printed() { return printer.exists("prn.txt") ? printer.read("prn.txt") : ""; }
};

}  // namespace

TEST(print, listingbytes) {
  printfixture f;
  f.z.start("\\DIR");
  scriptkey('p');
  EXPECT_EQ(screentext(1, 1, 32), "   What do you want to print?   ") << screendump();
  EXPECT_EQ(screentext(3, 0, 34), "\xBA  File  \xBA  Directory  \xBA  Tree   \xBA");
  scriptkey('d');
  EXPECT_EQ(f.printed(), "<current>     <dir>  ahrs  06-15-90  14:45\r\n"
                         "<parent>      <dir>  ahrs  06-15-90  14:45\r\n"
                         "A        TXT     1K  Ahrs  06-15-90  14:45\r\n"
                         "HID      TXT     3K  aHRs  06-15-90  14:45\r\n"
                         "SUB           <dir>  ahrs  06-15-90  14:45\r\n"
                         "\x0c");
  scriptstop();
}

TEST(print, tagsandtheroot) {
  printfixture f;
  f.z.start();
  scriptkey('p');
  scriptkey('d');  // the root: the label as <vol>
  EXPECT_EQ(f.printed(), "DIR           <dir>  ahrs  06-15-90  14:45\r\n"
                         "LABEL         <vol>  ahrs  06-15-90  14:45\r\n"
                         "ZOLT     CNF     1K  Ahrs  06-15-90  14:45\r\n"
                         "\x0c");
  cursorto("ZOLT.CNF");
  scriptkey(' ');
  scriptkey(ALTP);
  EXPECT_EQ(screentext(3, 0, 10), "\xBA  File  \xBA") << screendump();  // one tagged
  scriptkey('d');
  EXPECT_EQ(f.printed().substr(f.printed().size() - 46),
            "\x0cZOLT     CNF     1K  Ahrs  06-15-90  14:45\r\n\x0c");
  cursorto("DIR");
  scriptkey(' ');
  scriptkey(ALTP);
  EXPECT_EQ(screentext(3, 0, 10), "\xBA  Files \xBA") << screendump();
  scriptkey(KEYESC);
  typeinto('n', "*.QQQ");
  size_t before = f.printed().size();
  scriptkey('p');
  scriptkey('d');  // an empty list: the form feed alone
  EXPECT_EQ(f.printed().substr(before), "\x0c");
  scriptstop();
}

TEST(print, tree) {
  printfixture f;
  f.z.c.dir("dir/sub/deep");
  f.z.c.dir("other");
  f.z.start("\\DIR\\SUB");
  scriptkey('p');
  scriptkey('t');
  EXPECT_EQ(f.printed(), "C:\\\r\n"
                         " \xC7\xC4 DIR\r\n"
                         " \xBA   \xD3\xC4 SUB\r\n"
                         " \xBA       \xD3\xC4 DEEP\r\n"
                         " \xD3\xC4 OTHER\r\n"
                         "\x0c");
  scriptstop();
}

// File: the print utility on the current file or the tagged files, with
// its messages; a printer that fails or cannot be written is reported, and
// the screen comes back whole.
TEST(print, utilityandbadprinters) {
  printfixture f;
  f.z.start("\\DIR");
  cursorto("SUB");
  scriptkey('p');
  scriptkey('f');
  EXPECT_TRUE(shows("You can't print SUB")) << screendump();
  scriptkey(KEYENTER);
  cursorto("A.TXT");
  scriptkey('p');
  scriptkey('f');
  EXPECT_EQ(f.printer.read("log"), "[a.txt]\n");
  scriptstop();

  // The long deadline gives a slow machine all the time it needs to see
  // the command fail; nothing waits for a command that runs on.
  hostvar deadline("ZOLT_PRINTER_TIMEOUT", "60000");
  for (const char *bad : {"|exit 3", "|nosuchspooler", "/nonexistent/dir/prn.txt"}) {
    printfixture g(bad);
    g.z.start();
    std::string before = screendump();
    for (int what : {'t', 'd'}) {
      scriptkey('p');
      scriptkey(what);
      EXPECT_TRUE(shows("I couldn't print - the printer can't be reached")) << bad << screendump();
      EXPECT_TRUE(shows("(it couldn't be opened or written, or its command failed)"));
      scriptkey(KEYENTER);
      EXPECT_EQ(screendump(), before) << bad;
    }
    scriptstop();
  }
}

// A printer that takes no data is given up with a message, and the program
// goes on: a FIFO that nobody reads. Without the deadline the program would
// wait for it forever: the watchdog fails the test.
TEST(print, aprinterthattakesnodata) {
  hostdir fifos;
  ASSERT_EQ(mkfifo((fifos / "lp").c_str(), 0600), 0);
  hostvar deadline("ZOLT_PRINTER_TIMEOUT", "200");
  watchdog dog("printing to a FIFO nobody reads");
  printfixture f((fifos / "lp").c_str());
  f.z.start();
  std::string before = screendump();
  scriptkey('p');
  scriptkey('d');
  EXPECT_TRUE(shows("I couldn't print - the printer isn't taking any data")) << screendump();
  EXPECT_TRUE(shows("(it was given up after a few seconds)"));
  scriptkey(KEYENTER);
  EXPECT_EQ(screendump(), before);
  scriptkey('p');  // the next key works
  EXPECT_EQ(screentext(1, 1, 32), "   What do you want to print?   ") << screendump();
  scriptkey(KEYESC);
  EXPECT_EQ(screendump(), before);
  scriptstop();
}

// A print command that takes its job and runs on does not hold the
// program: the listing is printed, no message, the keys work at once.
TEST(print, acommandthatrunsonisnotwaitedfor) {
  hostdir spool;
  ASSERT_EQ(mkfifo((spool / "gate").c_str(), 0600), 0);
  std::string cmd = "|cat > '" + spool / "job" + "'; cat '" + spool / "gate" + "' >/dev/null";
  printfixture f(cmd.c_str());
  f.z.start();
  std::string before = screendump();
  scriptkey('p');
  scriptkey('t');  // returns while the command waits at its gate
  EXPECT_EQ(screendump(), before);
  int gate = open((spool / "gate").c_str(), O_WRONLY);
  ASSERT_GE(gate, 0);
  close(gate);
  EXPECT_EQ(spool.read("job"), "C:\\\r\n \xD3\xC4 DIR\r\n     \xD3\xC4 SUB\r\n\x0c");
  scriptstop();
}
