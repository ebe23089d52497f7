// The printer device: a job is the bytes written to handle 4 until it is
// committed (the program waits for input, or commits it), then appended to
// a host file or fed to a command, never blocking for long.
#include "dosprinter.h"

#include "doserror.h"
#include "dosexec.h"
#include "doschild.h"
#include "doshandle.h"
#include "hostfs.h"
#include "pc/cp437.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

static std::string prnjob;              // bytes of the printer job under way
static std::vector<pid_t> prnchildren;  // print commands left running, reaped once they end

constexpr int PRNDEADLINE_MS = 5000;  // a printer that takes no data this long is given up

int dosprinterwrite(const void *buf, unsigned len, unsigned *put) {
  prnjob.append(static_cast<const char *>(buf), len);
  *put = len;
  return 0;
}

// Where printer jobs go: "|command" or a host file.
static std::string prndestination() {
  const char *set = getenv("ZOLT_PRINTER");
  if (set && *set) return set;
  std::string lpr;
  if (dosexecfindonpath(getenv("PATH"), "lpr", &lpr)) return "|lpr";
  const char *home = getenv("HOME");
  struct passwd *pw = home && *home ? nullptr : getpwuid(getuid());
  std::string dir = home && *home ? home : pw ? pw->pw_dir : "/tmp";
  return dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + "zolt-printer.txt";
}

// How long the printer may take no data before the job is given up:
// ZOLT_PRINTER_TIMEOUT in milliseconds, else PRNDEADLINE_MS.
static int prndeadline() {
  const char *set = getenv("ZOLT_PRINTER_TIMEOUT");
  char *end = nullptr;
  long ms = set ? strtol(set, &end, 10) : 0;
  return set && end != set && !*end && ms > 0 && ms <= 600000 ? (int)ms : PRNDEADLINE_MS;
}

static long prnclock() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000;
}

// Writes the job to a non-blocking descriptor, waiting while the printer
// is busy. Returns 0, DOSENOTREADY when it took nothing for deadline_ms,
// DOSEWRITEFAULT when the write failed (a reader that went away).
static int prnwrite(int fd, const std::string &bytes, int deadline_ms) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += (size_t)n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) return DOSEWRITEFAULT;
    struct pollfd p = {fd, POLLOUT, 0};
    int ready = poll(&p, 1, deadline_ms);
    if (ready == 0) return DOSENOTREADY;
    if (ready < 0 && errno != EINTR) return DOSEWRITEFAULT;
  }
  return 0;
}

// Opens the printer file for appending without blocking: a FIFO or device
// with no reader yet is tried again until deadline_ms have passed. Returns
// the descriptor, or -1 with *err DOSENOTREADY or DOSEWRITEFAULT.
static int prnopen(const std::string &dest, int deadline_ms, int *err) {
  long until = prnclock() + deadline_ms;
  for (;;) {
    int fd;
    int e = hostpathappend(dest, &fd);
    if (e == 0) return fd;
    if (e == EINTR) continue;
    *err = e == ENXIO ? DOSENOTREADY : DOSEWRITEFAULT;
    if (e != ENXIO || prnclock() >= until) return -1;
    poll(nullptr, 0, 20);
  }
}

static int prnfile(const std::string &dest, int deadline_ms) {
  int err = 0;
  int fd = prnopen(dest, deadline_ms, &err);
  if (fd < 0) return err;
  err = prnwrite(fd, prnjob, deadline_ms);
  close(fd);
  return err;
}

// Waits at most wait_ms for a print command to end. Returns true with its
// status when it ended; false when it still runs (it is reaped later).
static bool prnsettle(pid_t pid, int wait_ms, int *status) {
  long until = prnclock() + wait_ms;
  for (;;) {
    pid_t got = waitpid(pid, status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;  // no child of ours any more: nothing to reap
    if (prnclock() >= until) break;
    poll(nullptr, 0, 5);
  }
  prnchildren.push_back(pid);
  return false;
}

// Reaps the print commands that ended since they were left running.
static void prnreap() {
  for (size_t i = 0; i < prnchildren.size();) {
    pid_t got = waitpid(prnchildren[i], nullptr, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR))
      i++;
    else
      prnchildren.erase(prnchildren.begin() + (long)i);
  }
}

// Starts a command run by /bin/sh that reads the job on its standard input,
// its output discarded (the program's screen stays). Returns its process
// id, with the write end of its input in *fd, or -1.
static pid_t prnstart(const char *command, int *fd) {
  std::vector<std::string> args = {"sh", "-c", command};
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dosexecdefaultsignals();
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (dup2(fds[0], 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execve("/bin/sh", argv.data(), environ);
    _exit(127);
  }
  close(fds[0]);
  if (pid < 0) close(fds[1]);
  *fd = fds[1];
  return pid;
}

// Feeds the job to a command. The program does not wait for the command to
// print: one still running a fifth of the deadline after its job counts as
// printing. A command that fails at once is a failure (DOSEWRITEFAULT); one
// that takes no data for the deadline is stopped (DOSENOTREADY). A command
// that stops reading and ends well has done its job.
static int prncommand(const char *command, int deadline_ms) {
  int fd = -1;
  pid_t pid = prnstart(command, &fd);
  if (pid < 0) return DOSEWRITEFAULT;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int err = prnwrite(fd, prnjob, deadline_ms);
  close(fd);
  int status = 0;
  if (err == DOSENOTREADY) {
    kill(pid, SIGTERM);
    prnsettle(pid, 0, &status);
    return err;
  }
  if (!prnsettle(pid, deadline_ms / 5, &status)) return 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : DOSEWRITEFAULT;
}

// A job for a printer that takes UTF-8 (ZOLT_PRINTER_UTF8=1): the code
// page's characters above 127 (box lines, accents) as UTF-8; ASCII and
// control bytes as they are.
static std::string prnutf8(const std::string &job) {
  std::string out;
  for (unsigned char c : job) {
    if (c < 0x80)
      out += (char)c;
    else
      cp437utf8(out, c);
  }
  return out;
}

// Sends the job under way to its destination, SIGPIPE ignored (a reader
// that goes away is a failed write). 0 or the DOS error of doscommit.
static int prnsend() {
  const char *utf8 = getenv("ZOLT_PRINTER_UTF8");
  if (utf8 && !strcmp(utf8, "1")) prnjob = prnutf8(prnjob);
  std::string dest = prndestination();
  int deadline = prndeadline();
  struct sigaction ignore, old;
  memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  int err = dest[0] == '|' ? prncommand(dest.c_str() + 1, deadline) : prnfile(dest, deadline);
  sigaction(SIGPIPE, &old, nullptr);
  return err;
}

int dosprintercommit() {
  prnreap();
  if (prnjob.empty()) return 0;
  int err = prnsend();
  prnjob.clear();
  return err;
}

void dosprinterflush() { dosprintercommit(); }

void dosprinterreset() { prnjob.clear(); }
