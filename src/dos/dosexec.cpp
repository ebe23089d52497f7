// Child programs over host processes: finding the program, turning a DOS
// command line into a host shell line, starting the child in the current
// directory with the terminal handed over; and the directory-on-exit file.
#include "dosexec.h"

#include "doschild.h"

#include "doserror.h"
#include "dospath.h"
#include "dosprinter.h"
#include "hostfs.h"
#include "pc/cp437.h"
#include "pc/frontend.h"
#include "hostpath.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Host shells that take "-c LINE"; COMSPEC may name one of them.
static const char *const EXECSHELLS[] = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "fish"};

// Finding programs.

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
  std::string best;
  hostpathlist(dir, [&](const char *name) {
    if (strcasecmp(name, word.c_str()) != 0 || !hostpathexecutable(hostjoin(dir, name))) return;
    if (best.empty() || execbetter(name, best)) best = name;
  });
  return best;
}

// Finds a program on a host PATH value: the exact name anywhere on the
// PATH first, then the name without regard to case, directory by directory.
bool dosexecfindonpath(const char *pathvalue, const std::string &word, std::string *host) {
  std::vector<std::string> dirs = execpathdirs(pathvalue);
  for (const std::string &d : dirs)
    if (hostpathexecutable(hostjoin(d, word))) {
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
    return dosexecfindonpath(dosenvoriginal("PATH"), p, host) ? 0 : DOSENOFILE;
  dosname dn;
  if (dosresolve(program, &dn) == 0 && dn.exists && !dn.isdir) {
    *host = dn.hostpath;
    return 0;
  }
  if (p[0] != '/' || !hostpathexecutable(p)) return DOSENOFILE;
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
  std::string real;
  if (hostpathreal(host, &real) != 0) real = host;
  std::string names[2] = {hostbase(host), hostbase(real)};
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
    *host = hostbase(*host);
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
    return dosexecfindonpath(dosenvoriginal("PATH"), word, &host) ? execquote(host, fish) : word;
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

std::vector<std::string> doswords(const char *line) {
  std::vector<std::string> words;
  std::string word;
  for (const char *p = line;; p++) {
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

void dosexecdefaultsignals() {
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
  dosexecdefaultsignals();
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
  std::string sh = shell && *shell == '/' && hostpathexecutable(shell) ? shell : "/bin/sh";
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
  for (const std::string &w : doswords(tail)) args.push_back(execarg(w));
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

void dosleavehere() {
  const char *file = getenv("ZOLT_CWD_FILE");
  std::string dir;
  if (!file || !*file || !exechostcwd(&dir) || dir.empty()) return;
  hostpathwrite(file, dir);
}

void dosexecreset() {
  dosenvreset();
  dosprinterreset();
}
