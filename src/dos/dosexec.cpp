// Child programs over host processes: finding the program, turning a DOS
// command line into a host shell line, starting the child in the current
// directory with the terminal handed over; the printer device, whose jobs
// go to a host file or command; and the directory-on-exit file.
#include "dosexec.h"

#include "doserror.h"
#include "dosfile.h"
#include "dospath.h"
#include "pc/cp437.h"
#include "pc/frontend.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static std::string prnjob;              // bytes of the printer job under way
static std::vector<pid_t> prnchildren;  // print commands left running, reaped once they end

constexpr int PRNDEADLINE_MS = 5000;  // a printer that takes no data this long is given up

// Host shells that take "-c LINE"; COMSPEC may name one of them.
static const char *const EXECSHELLS[] = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "fish"};

// Finding programs.

static bool hostexecutable(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

static std::string hostjoin(const std::string &dir, const std::string &name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The absolute directories of a host PATH value.
static std::vector<std::string> execpathdirs(const char *value) {
  std::vector<std::string> dirs;
  std::string all = value ? value : "";
  size_t at = 0;
  while (at <= all.size()) {
    size_t end = all.find(':', at);
    if (end == std::string::npos) end = all.size();
    if (end > at && all[at] == '/') dirs.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return dirs;
}

// Of two host names that match alike, whether a is preferred to b: the
// all-lower-case one, else the byte-wise smaller.
static bool execbetter(const std::string &a, const std::string &b) {
  auto lower = [](const std::string &s) {
    for (char c : s)
      if (c >= 'A' && c <= 'Z') return false;
    return true;
  };
  if (lower(a) != lower(b)) return lower(a);
  return a < b;
}

// The executable in dir whose name is word without regard to case, or "".
static std::string execcasematch(const std::string &dir, const std::string &word) {
  DIR *dp = opendir(dir.c_str());
  if (!dp) return "";
  std::string best;
  while (struct dirent *de = readdir(dp)) {
    std::string name = de->d_name;
    if (strcasecmp(name.c_str(), word.c_str()) != 0 || !hostexecutable(hostjoin(dir, name)))
      continue;
    if (best.empty() || execbetter(name, best)) best = name;
  }
  closedir(dp);
  return best;
}

// Finds a program on a host PATH value: the exact name anywhere on the
// PATH first, then the name without regard to case, directory by directory.
static bool execfindonpath(const char *pathvalue, const std::string &word, std::string *host) {
  std::vector<std::string> dirs = execpathdirs(pathvalue);
  for (const std::string &d : dirs)
    if (hostexecutable(hostjoin(d, word))) {
      *host = hostjoin(d, word);
      return true;
    }
  for (const std::string &d : dirs) {
    std::string name = execcasematch(d, word);
    if (name.empty()) continue;
    *host = hostjoin(d, name);
    return true;
  }
  return false;
}

// The host file of a program: a bare name is looked for on the host PATH
// only (never in the current directory, so a file there cannot stand in for
// a command); a path is a DOS path to an existing file, or else a host path
// to an executable (COMSPEC=/bin/bash).
static int execfind(const char *program, std::string *host) {
  std::string p = program;
  if (p.empty()) return DOSENOFILE;
  if (p.find_first_of("\\/:") == std::string::npos)
    return execfindonpath(dosenvoriginal("PATH"), p, host) ? 0 : DOSENOFILE;
  dosname dn;
  if (dosresolve(program, &dn) == 0 && dn.exists && !dn.isdir) {
    *host = dn.hostpath;
    return 0;
  }
  if (p[0] != '/' || !hostexecutable(p)) return DOSENOFILE;
  *host = p;
  return 0;
}

// True when program is the command interpreter: its last component is
// COMMAND.COM, and it is a bare name or a path that names no file.
static bool execinterpreter(const char *program) {
  const char *last = program;
  for (const char *p = program; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
  if (strcasecmp(last, "COMMAND.COM") != 0) return false;
  dosname dn;
  return last == program || dosresolve(program, &dn) != 0 || !dn.exists;
}

// 0 when a host program is no shell, 1 a POSIX shell, 2 fish (by its name,
// or the name of the file its links lead to).
static int execshellkind(const std::string &host) {
  char buf[PATH_MAX];
  std::string real = realpath(host.c_str(), buf) ? buf : host;
  std::string names[2] = {host.substr(host.rfind('/') + 1), real.substr(real.rfind('/') + 1)};
  int kind = 0;
  for (const std::string &n : names)
    for (const char *sh : EXECSHELLS)
      if (n == sh) kind = n == "fish" ? 2 : (kind ? kind : 1);
  return kind;
}

// Command lines.

static bool execdoschar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         strchr("_-.:\\/~", c) != nullptr;
}

// Whether a word may be a DOS name or path: DOS path characters only, not
// starting like an option or a home directory.
static bool execcandidate(const std::string &word) {
  if (word.empty() || word[0] == '-' || word[0] == '~') return false;
  for (char c : word)
    if (!execdoschar(c)) return false;
  return true;
}

// Whether a word names a DOS entry: an existing plain name in the current
// directory, or a path with a drive or a backslash, which may also name a
// new entry in an existing directory (a file the program is to make). A
// word with only '/' is a host path or a switch, and stays. *host gets the
// entry's host path (a new entry's name in lower case); a plain name gets
// its host name alone, relative to the child's directory (the current
// one), as the program gave it: an archiver stores it so. A host name that
// starts with '-' gets "./" before it, so that it cannot be an option.
static bool execentry(const std::string &word, std::string *host) {
  if (!execcandidate(word)) return false;
  bool drive = word.size() >= 2 && isalpha((unsigned char)word[0]) && word[1] == ':';
  bool path = drive || word.find('\\') != std::string::npos;
  if (!path && word.find_first_of("/:") != std::string::npos) return false;
  dosname dn;
  if (dosresolve(word.c_str(), &dn) != 0 || (!dn.exists && !path)) return false;
  *host = dn.hostpath;
  if (!path && word != "." && word != "..") {
    *host = host->substr(host->rfind('/') + 1);
    if ((*host)[0] == '-') *host = "./" + *host;
  }
  return true;
}

// A host path as one shell word in single quotes.
static std::string execquote(const std::string &s, bool fish) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += fish ? "\\'" : "'\\''";
    else if (c == '\\' && fish)
      out += "\\\\";
    else
      out += c;
  }
  return out + "'";
}

// One word of a command line as the shell gets it.
static std::string execword(const std::string &word, bool first, bool fish) {
  std::string host;
  bool bare = word.find_first_of("\\/:") == std::string::npos;
  if (first && bare && execcandidate(word))
    return execfindonpath(dosenvoriginal("PATH"), word, &host) ? execquote(host, fish) : word;
  return execentry(word, &host) ? execquote(host, fish) : word;
}

std::string dosexecline(const char *line, bool fish) {
  std::string out, word;
  bool first = true;
  for (const char *p = line;; p++) {
    if (*p && *p != ' ' && *p != '\t') {
      word += *p;
      continue;
    }
    if (!word.empty()) {
      out += execword(word, first, fish);
      first = false;
      word.clear();
    }
    if (!*p) break;
    out += *p;
  }
  return out;
}

// The line after a "/c" switch at the start of a tail; false when the
// tail starts with no such switch.
static bool execslashc(const char *tail, std::string *line) {
  while (*tail == ' ' || *tail == '\t') tail++;
  if (tail[0] != '/' || (tail[1] != 'c' && tail[1] != 'C')) return false;
  if (tail[2] && tail[2] != ' ' && tail[2] != '\t') return false;
  tail += 2;
  while (*tail == ' ' || *tail == '\t') tail++;
  *line = tail;
  return true;
}

// An argument as a program started without a shell gets it.
static std::string execarg(const std::string &word) {
  std::string host;
  return execentry(word, &host) ? host : word;
}

static std::vector<std::string> execsplit(const char *tail) {
  std::vector<std::string> words;
  std::string word;
  for (const char *p = tail;; p++) {
    if (*p && *p != ' ' && *p != '\t') {
      word += *p;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
    if (!*p) break;
  }
  return words;
}

// Processes.

// The host directory of the current drive's current directory; "" when no
// drive is mapped (the child then stays where the process is). False when
// the directory is gone.
static bool exechostcwd(std::string *dir) {
  const dosdrive &d = dosdrives[doscurdrive];
  dir->clear();
  if (!d.mapped) return true;
  std::string path = std::string(1, (char)('A' + doscurdrive)) + ":" + d.cwd;
  dosname dn;
  if (dosresolve(path.c_str(), &dn) != 0 || !dn.exists || !dn.isdir) return false;
  *dir = dn.hostpath;
  return true;
}

static std::vector<char *> execcvec(std::vector<std::string> &strings) {
  std::vector<char *> out;
  for (std::string &s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In a new child: every signal to its default action, none blocked.
// Only async-signal-safe calls: the parent may have threads.
static void execdefaultsignals() {
  struct sigaction dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; s++)
    if (s != SIGKILL && s != SIGSTOP) sigaction(s, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The child's side of execrun: a failure to start is reported through the
// close-on-exec pipe errfd as a DOS error code.
// shargv: the same run by /bin/sh, for a file the kernel cannot execute.
[[noreturn]] static void execchild(const char *path, const char *dir, char *const argv[],
                                   char *const shargv[], char *const envp[], int errfd) {
  execdefaultsignals();
  int err = DOSENOPATH;
  if (!*dir || chdir(dir) == 0) {
    execve(path, argv, envp);
    if (errno == ENOEXEC) execve("/bin/sh", shargv, envp);  // a script without "#!", as execvp
    err = DOSENOFILE;
  }
  ssize_t n = write(errfd, &err, sizeof err);
  (void)n;
  _exit(127);
}

static int execwait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The error code the child reported, or 0 when it started.
static int execreport(int fd) {
  int err = 0;
  ssize_t n;
  while ((n = read(fd, &err, sizeof err)) < 0 && errno == EINTR) {
  }
  return n == (ssize_t)sizeof err ? err : 0;
}

// Starts a host program with the program's environment in the current
// directory, the terminal handed over, and waits for it.
static int execrun(const std::string &path, std::vector<std::string> args, int *exitcode) {
  std::string dir;
  if (!exechostcwd(&dir)) return DOSENOPATH;
  std::vector<std::string> env = dosenvhost();
  std::vector<std::string> shargs = args;
  shargs[0] = path;
  shargs.insert(shargs.begin(), "sh");
  std::vector<char *> argv = execcvec(args), shargv = execcvec(shargs), envp = execcvec(env);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return DOSEMEMORY;
  fehandoff();
  pid_t pid = fork();
  if (pid == 0)
    execchild(path.c_str(), dir.c_str(), argv.data(), shargv.data(), envp.data(), fds[1]);
  close(fds[1]);
  int err = pid < 0 ? DOSEMEMORY : execreport(fds[0]);
  close(fds[0]);
  int status = pid > 0 ? execwait(pid) : 0;
  fetakeback();
  dosnewturn();  // the child may have changed anything
  if (err) return err;
  *exitcode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return 0;
}

// The command interpreter: "/c LINE" through /bin/sh, else the user's shell.
static int execinterp(const char *tail, int *exitcode) {
  std::string line;
  if (execslashc(tail, &line))
    return execrun("/bin/sh", {"sh", "-c", dosexecline(line.c_str())}, exitcode);
  const char *shell = dosenvoriginal("SHELL");
  std::string sh = shell && *shell == '/' && hostexecutable(shell) ? shell : "/bin/sh";
  return execrun(sh, {sh}, exitcode);
}

int dosexec(const char *program, const char *tail, int *exitcode) {
  if (execinterpreter(program)) return execinterp(tail, exitcode);
  std::string host, line;
  int err = execfind(program, &host);
  if (err) return err;
  int shell = execshellkind(host);
  if (shell && execslashc(tail, &line))
    return execrun(host, {host, "-c", dosexecline(line.c_str(), shell == 2)}, exitcode);
  std::vector<std::string> args = {host};
  for (const std::string &w : execsplit(tail)) args.push_back(execarg(w));
  return execrun(host, args, exitcode);
}

int dosexecargs(const char *program, const std::vector<std::string> &args, int *exitcode) {
  if (execinterpreter(program)) {
    std::string tail;
    for (const std::string &a : args) tail += (tail.empty() ? "" : " ") + a;
    return execinterp(tail.c_str(), exitcode);
  }
  std::string host;
  int err = execfind(program, &host);
  if (err) return err;
  std::vector<std::string> argv = {host};
  for (const std::string &a : args) argv.push_back(execarg(a));
  return execrun(host, argv, exitcode);
}

// The printer.

static void writeall(int fd, const std::string &bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += (size_t)n;
  }
}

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
  if (execfindonpath(getenv("PATH"), "lpr", &lpr)) return "|lpr";
  const char *home = getenv("HOME");
  struct passwd *pw = home && *home ? nullptr : getpwuid(getuid());
  std::string dir = home && *home ? home : pw ? pw->pw_dir : "/tmp";
  return hostjoin(dir, "zolt-printer.txt");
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
    int fd =
        open(dest.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    *err = errno == ENXIO ? DOSENOTREADY : DOSEWRITEFAULT;
    if (errno != ENXIO || prnclock() >= until) return -1;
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
  std::vector<char *> argv = execcvec(args);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    execdefaultsignals();
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(fds[0], 0);
    dup2(null, 1);
    dup2(null, 2);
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

int doscommit(int handle) {
  if (handle >= 0 && handle < DOSSTDPRN) return 0;
  if (handle != DOSSTDPRN) return DOSEFUNCTION;
  prnreap();
  if (prnjob.empty()) return 0;
  int err = prnsend();
  prnjob.clear();
  return err;
}

void dosprinterflush() { doscommit(DOSSTDPRN); }

void dosleavehere() {
  const char *file = getenv("ZOLT_CWD_FILE");
  std::string dir;
  if (!file || !*file || !exechostcwd(&dir) || dir.empty()) return;
  int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeall(fd, dir);
  close(fd);
}

void dosexecreset() {
  dosenvreset();
  prnjob.clear();
}
