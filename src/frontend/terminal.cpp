// The terminal front end: raw mode, the alternate screen, mirroring screen
// memory with only the changed cells, decoding keys and mouse reports, the
// escape delay, resizing, child programs, and restoring the terminal on
// every way out, fatal signals included.
//
// The display has two modes. In console mode the terminal shows the shell's
// screen and DOS standard output is written to it as a stream; in screen
// mode it shows screen memory. The program enters screen mode by drawing
// into screen memory and console mode by writing to standard output.
#include "terminal.h"

#include "pc/frontend.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "termdraw.h"
#include "termfit.h"
#include "termkeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int INBUFSIZE = 4096;
constexpr size_t MAXPENDINGKEYS = 1024;  // typed ahead beyond the BIOS buffer; more are lost
constexpr size_t MAXPENDINGMICE = 256;   // mouse states waiting to be read; later ones merge
constexpr auto DRAWEVERY = std::chrono::milliseconds(16);  // background work's screens, at most

// A mouse state for the driver: the buttons (1 left, 2 right) and a cell.
struct micestate {
  int buttons, col, row;
};

struct terminalstate {
  termcaps caps;                     // what the terminal can show
  bool altscreen;                    // screen mode uses the alternate screen
  bool kittykeys;                    // the kitty keyboard protocol is asked for
  bool mousereports;                 // mouse reports are asked for (not in GNU screen by default)
  bool inscreen;                     // GNU screen runs the program's window, here or further out
  int escdelay_ms;                   // how long a lone ESC waits for the rest of a sequence
  struct termios saved;              // terminal settings at start, restored at the end
  int savedflags;                    // standard input's file status flags at start, restored too
  bool screenmode;                   // showing screen memory (else the console)
  bool toosmall;                     // the notice about the terminal size is shown
  int rows, cols;                    // terminal size
  termshown shown;                   // what the terminal shows in screen mode
  uint8_t consolesnap[SCREENBYTES];  // screen memory when console mode began
  int consolecol;                    // column of the console stream
  bool lastcr;                       // the console stream's last character was a carriage return
  bool cursorshown;                  // terminal cursor visible in screen mode
  int cursorstyle;                   // DECSCUSR style sent last, 0 none
  unsigned char inbuf[INBUFSIZE];    // input bytes not yet decoded
  size_t inlen;
  std::chrono::steady_clock::time_point partialsince;  // when a partial sequence began
  bool partial;                                        // inbuf holds an incomplete sequence
  bool pasting;                                        // inside a bracketed paste
  bool mousereported;          // the terminal reported the mouse since start, resize or takeback
  std::deque<termevent> keys;  // decoded keys waiting for room in the BIOS buffer
  std::deque<micestate> mice;  // decoded mouse states, handed to the driver one per reading
  int mousebuttons;            // buttons the layer sees held: 1 left, 2 right, 4 middle
  std::chrono::steady_clock::time_point lastdraw;  // last time drawn (or the start)
};

// Leaves the alternate screen cleared, with the cursor in its corner: a
// terminal that gives none (GNU screen with altscreen off, xterm with
// titeInhibit) then shows what follows on a clear screen from the top
// instead of over the program's last frame; elsewhere the main screen
// comes back as it was.
const char LEAVEALT[] = "\x1b[H\x1b[2J\x1b[?1049l";

terminalstate term;                 // the one terminal
int sigpipe[2] = {-1, -1};          // SIGWINCH and SIGCONT wake-ups
volatile sig_atomic_t rawactive;    // the terminal is in raw mode
volatile sig_atomic_t altactive;    // the alternate screen is shown
volatile sig_atomic_t mouseactive;  // mouse reports are switched on
volatile sig_atomic_t kittyactive;  // kitty keyboard flags are pushed
volatile sig_atomic_t modesactive;  // bracketed paste and ESC-prefixed Alt are switched on
volatile sig_atomic_t resumed;      // continued after a stop: screen mode is set up again
volatile sig_atomic_t winched;      // the terminal may have a new size: read it before drawing
volatile sig_atomic_t cursorshape;  // the terminal's cursor style (DECSCUSR) at start, 0 default
volatile sig_atomic_t margins;      // the terminal has left/right margins, off at rest (DECLRMM)

// Writes all of buf, retrying after interruptions. Async-signal-safe.
void writeall(const char *buf, size_t len) {
  while (len > 0) {
    ssize_t n = write(STDOUT_FILENO, buf, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    buf += n;
    len -= n;
  }
}

void writestr(const char *s) { writeall(s, strlen(s)); }

// Each mode's flag is raised before the mode is asked for and lowered only
// after it is switched off, so that a signal between the two finds it
// raised: the restore then switches off a mode that may be on, which is
// harmless when it is not.
void mouseon() {
  if (!msd.installed || !term.mousereports || mouseactive) return;
  mouseactive = 1;
  writestr("\x1b[?1000h\x1b[?1003h\x1b[?1006h");
}

void mouseoff() {
  if (!mouseactive) return;
  writestr("\x1b[?1006l\x1b[?1003l\x1b[?1000l");
  mouseactive = 0;
}

// The cursor's style and blink as the terminal had them: the style it
// reported at the start, else its default (DECSCUSR 0); the blink (mode
// 12) as XTSAVE kept it while the modes are on. Async-signal-safe.
void cursorback() {
  char style[] = "\x1b[0 q";
  if (cursorshape > 0 && cursorshape < 10) style[2] = (char)('0' + cursorshape);
  writestr(style);
  if (modesactive) writestr("\x1b[?12r");
}

// Bracketed paste, and Alt sent as an ESC prefix (xterm's metaSendsEscape,
// its old value saved by XTSAVE) rather than as 8-bit meta; the cursor's
// blink is saved with them, since drawing the cursor changes it. Both are
// async-signal-safe.
void keymodeson() {
  if (modesactive) return;  // saving again would save our own setting
  modesactive = 1;
  writestr("\x1b[?1036s\x1b[?12s\x1b[?1036h\x1b[?2004h");
}

void keymodesoff() {
  if (!modesactive) return;
  writestr("\x1b[?2004l\x1b[?1036r");
  cursorback();
  modesactive = 0;
}

// Undoes everything the front end changed; safe in a signal handler. A
// signal may have cut a frame short: its scroll region is reset (on the
// main screen with the cursor kept where it is; leaving the alternate
// screen puts it back anyway) and the ASCII character set chosen again.
void restoreterminal() {
  if (!rawactive) return;
  if (mouseactive) writestr("\x1b[?1006l\x1b[?1003l\x1b[?1000l");
  if (kittyactive) writestr("\x1b[<u");
  keymodesoff();
  if (margins) writestr("\x1b[?69l");  // a frame cut short inside a scroll of some columns
  writestr(altactive ? "\x1b[r" : "\0337\033[r\0338");  // ESC 7, ESC 8: DECSC, DECRC
  writestr("\x1b(B\x1b[0m\x1b[?25h");
  if (altactive) writestr(LEAVEALT);
  mouseactive = 0;
  kittyactive = 0;
  altactive = 0;
  (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &term.saved);  // nothing better to do if it fails
  fcntl(STDIN_FILENO, F_SETFL, term.savedflags);          // a child may have left O_NONBLOCK behind
  rawactive = 0;
}

void rawmode() {
  struct termios raw = term.saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawactive = 1;
  // A terminal that refuses raw mode is gone: the next read ends the run.
  // Keys typed ahead (while the program started, or as a child program
  // ended) are kept: they are the user's next keys.
  (void)tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  if (term.kittykeys && !kittyactive) {
    kittyactive = 1;
    writestr("\x1b[>25u");
  }
  keymodeson();
}

void readsize() {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    term.rows = ws.ws_row;
    term.cols = ws.ws_col;
  } else {
    term.rows = SCREENROWS;
    term.cols = SCREENCOLS;
  }
}

// Reads the terminal's size after a SIGWINCH or SIGCONT: a new one clears
// the screen for a full repaint.
void takesize() {
  winched = 0;
  int oldrows = term.rows, oldcols = term.cols;
  readsize();
  if (oldrows != term.rows || oldcols != term.cols) {
    terminvalidate(&term.shown);
    term.toosmall = false;
    term.mousereported = false;  // where the mouse is on the new layout is not known yet
    if (term.screenmode) writestr("\x1b[0m\x1b[H\x1b[2J");
  }
}

// Ends the process by sig as its default action would, after DOS's
// clean-up and with the terminal restored. The other fatal signals are
// blocked meanwhile; sig itself is unblocked so that it ends the process
// here rather than when the handler returns.
void fatalsignal(int sig) {
  if (pcfatalhook) pcfatalhook();
  restoreterminal();
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

// The signals whose default action ends the process, besides the real-time
// ones: each goes through fatalsignal. SIGPIPE and SIGXFSZ are ignored
// instead, so that a closed pipe or a file-size limit is a failed write.
const int fatalsignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Sends sig to fatalsignal with every other fatal signal blocked while it runs.
void catchfatal(int sig) {
  struct sigaction sa {};
  sa.sa_handler = fatalsignal;
  sigemptyset(&sa.sa_mask);
  for (int other : fatalsignals) sigaddset(&sa.sa_mask, other);
  for (int other = SIGRTMIN; other <= SIGRTMAX; other++) sigaddset(&sa.sa_mask, other);
  sigaction(sig, &sa, nullptr);
}

void wakesignal(int) {
  int saved = errno;
  winched = 1;
  char c = 1;
  if (write(sigpipe[1], &c, 1) < 0) {
  }
  errno = saved;
}

// A stop, by Ctrl-Z (the decoder's TEVSUSPEND) or from outside: give the
// terminal back as to a child program, stop (the signal is blocked while
// its handler runs, so it is unblocked first, or it would only come back
// after the handler), and when continued take raw mode again; the next
// render reads the size and redraws the screen. While a child runs the
// terminal is the child's already, and the stop only stops.
void stopsignal(int) {
  int saved = errno;
  bool wasraw = rawactive;
  restoreterminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGTSTP, stopsignal);
  if (wasraw) rawmode();
  resumed = 1;
  wakesignal(0);
  errno = saved;
}

// A continue after a stop we did not see (SIGSTOP): the shell may have
// changed the terminal meanwhile, so raw mode is set again and the screen
// redrawn.
void contsignal(int) {
  int saved = errno;
  if (rawactive) rawmode();
  resumed = 1;
  wakesignal(0);
  errno = saved;
}

void installsignals() {
  if (pipe(sigpipe) == 0) {
    fcntl(sigpipe[0], F_SETFL, O_NONBLOCK);
    fcntl(sigpipe[1], F_SETFL, O_NONBLOCK);
    fcntl(sigpipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(sigpipe[1], F_SETFD, FD_CLOEXEC);
  }
  struct sigaction sa {};
  sa.sa_handler = wakesignal;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  for (int sig : fatalsignals) catchfatal(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) catchfatal(sig);
  signal(SIGTSTP, stopsignal);
  sa.sa_handler = contsignal;
  sigaction(SIGCONT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

termcaps detectcaps() {
  termcaps caps{};
  setlocale(LC_CTYPE, "");
  const char *codeset = nl_langinfo(CODESET);
  caps.utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  const char *t = getenv("TERM");
  std::string termname = t ? t : "";
  const char *ct = getenv("COLORTERM");
  std::string colorterm = ct ? ct : "";
  caps.colours = 16;
  if (colorterm == "truecolor" || colorterm == "24bit") caps.colours = 256;
  if (termname.empty() || termname == "dumb" || termname.rfind("vt1", 0) == 0 ||
      termname.rfind("vt2", 0) == 0 || getenv("NO_COLOR"))
    caps.colours = 0;
  caps.boldbright = termname == "linux";
  return caps;
}

// True when a GNU screen process is among the program's ancestors. The
// processes are read from /proc; where they cannot be, none is found.
bool screenancestor() {
  pid_t pid = getppid();
  for (int depth = 0; depth < 64 && pid > 1; depth++) {
    char path[64], stat[512] = "";
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return false;
    bool got = fgets(stat, sizeof stat, f) != nullptr;
    fclose(f);
    const char *open = got ? strchr(stat, '(') : nullptr;
    const char *close = got ? strrchr(stat, ')') : nullptr;  // the name may hold blanks
    if (!open || !close || close < open) return false;
    if (close - open - 1 == 6 && !strncasecmp(open + 1, "screen", 6)) return true;
    // After the name: the state letter, then the parent's pid.
    char *end;
    const char *at = close + 1;
    while (*at == ' ') at++;
    long ppid = *at ? strtol(at + 1, &end, 10) : 0;
    if (!*at || end == at + 1 || ppid <= 0) return false;
    pid = (pid_t)ppid;
  }
  return false;
}

// GNU screen runs the program's window: it set STY in the window's shell
// (inherited by a tmux started there, whose server has left screen's
// process tree), or a screen process is an ancestor (a screen started in
// tmux, or one whose STY was removed).
bool detectscreen() { return getenv("STY") || screenancestor(); }

// GNU screen, while a window asks for mouse reports, keeps a lone ESC from
// the terminal until the next input arrives, so an Esc press would act
// only with the next key, and it does so whatever runs between it and the
// program. There the mouse is not asked for unless ZOLT_MOUSE=1 says so.
bool detectmousereports() {
  const char *v = getenv("ZOLT_MOUSE");
  if (v && strcmp(v, "1") == 0) return true;
  return !term.inscreen;
}

bool detectkitty() {
  if (const char *v = getenv("ZOLT_KITTYKEYS")) return strcmp(v, "0") != 0;
  const char *t = getenv("TERM");
  return getenv("KITTY_WINDOW_ID") || (t && strstr(t, "kitty"));
}

int escdelay() {
  const char *v = getenv("ZOLT_ESCDELAY");
  if (v && *v) {
    char *end;
    long ms = strtol(v, &end, 10);
    if (*end == 0 && ms >= 0 && ms <= 5000) return (int)ms;
  }
  return 25;
}

// Switches the display to screen mode: alternate screen (or the whole
// visible screen), mouse reports, everything repainted. The modes the
// drawing relies on are set afresh, whatever a child program left behind:
// no scroll region, no origin mode, wrapping on, replace mode, the ASCII
// character set, normal cursor and keypad keys.
void enterscreen() {
  if (term.altscreen) {
    altactive = 1;
    writestr("\x1b[?1049h");
  }
  writestr("\x1b[r\x1b[?6l\x1b[?7h\x1b[4l\x1b(B\x1b[?1l\x1b>");
  writestr("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
  mouseon();
  terminvalidate(&term.shown);
  term.cursorshown = false;
  term.cursorstyle = 0;
  term.toosmall = false;
  term.screenmode = true;
}

// Switches the display to console mode: the shell's screen, plain output.
void enterconsole() {
  mouseoff();
  writestr("\x1b[0m");
  cursorback();
  writestr("\x1b[?25h");
  if (altactive) {
    writestr(LEAVEALT);
    altactive = 0;
    // Back on the console stream, whose last line was left where its output
    // stopped: what follows the screen starts on a line of its own, as on a
    // cleared screen.
    if (term.consolecol > 0) writestr("\r\n");
    term.consolecol = 0;
  }
  term.screenmode = false;
  memcpy(term.consolesnap, vram, SCREENBYTES);
}

// True while the terminal is too small for the screen.
bool toosmall() { return term.rows < TERMMINROWS || term.cols < TERMMINCOLS; }

// The notice for a terminal too small: wrapped to its width and centred.
void drawnotice(std::string &out) {
  out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  char msg[160];
  snprintf(msg, sizeof msg,
           "This program needs a terminal of at least %d x %d; this one is %d x %d.", TERMMINCOLS,
           TERMMINROWS, term.cols, term.rows);
  std::vector<std::string> lines = termwrap(msg, term.cols);
  int top = std::max(0, (term.rows - (int)lines.size()) / 2);
  for (size_t i = 0; i < lines.size() && (int)i < term.rows; i++) {
    char at[32];
    snprintf(at, sizeof at, "\x1b[%d;%dH", top + (int)i + 1,
             std::max(0, (term.cols - (int)lines[i].size()) / 2) + 1);
    out += at;
    out += lines[i];
  }
  term.toosmall = true;
  terminvalidate(&term.shown);
  term.cursorshown = false;
}

// Screen memory with the mouse pointer laid over it. The pointer is drawn
// only once the terminal has told where the mouse is: before that its
// place is the driver's guess, not the user's mouse.
void composescreen(uint8_t *cells) {
  memcpy(cells, vram, SCREENBYTES);
  int row, col;
  if (term.mousereported && msdpointer(&row, &col) && msd.pointertype == 0) {
    uint8_t *cell = cells + (row * SCREENCOLS + col) * 2;
    unsigned word = (cell[1] << 8 | cell[0]) & msd.screenmask;
    word ^= msd.cursormask;
    cell[0] = word & 0xFF;
    cell[1] = word >> 8;
  }
}

void drawcursor(std::string &out) {
  int start = bda[BDACURSORSTART], end = bda[BDACURSOREND];
  bool visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
  const termview &view = term.shown.view;
  int row = bda[BDACURSORPOS + 1], col = bda[BDACURSORPOS];
  if (view.hiding && row == view.hidden) visible = false;
  if (!visible) {
    if (term.cursorshown) out += "\x1b[?25l";
    term.cursorshown = false;
    return;
  }
  int style = (end & 0x1F) - (start & 0x1F) >= 2 ? 2 : 4;  // block when tall, else underline
  if (style != term.cursorstyle) {
    out += style == 2 ? "\x1b[2 q" : "\x1b[4 q";
    term.cursorstyle = style;
  }
  char buf[32];
  snprintf(buf, sizeof buf, "\x1b[%d;%dH", termrowof(view, row) + 1, view.left + col + 1);
  out += buf;
  term.shown.row = row;
  term.shown.col = col;
  if (!term.cursorshown) out += "\x1b[?25h";
  term.cursorshown = true;
}

// The visible hardware cursor's row, or -1.
int cursorrow() {
  int start = bda[BDACURSORSTART], end = bda[BDACURSOREND];
  bool visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F);
  return visible ? bda[BDACURSORPOS + 1] : -1;
}

// Places the screen on the terminal for the next frame: centred, with a
// row left out on a terminal of 24 rows.
void placescreen(std::string &out) {
  if (termmove(&term.shown, termplace(term.rows, term.cols, vram, cursorrow())))
    out += "\x1b[0m\x1b[H\x1b[2J";
}

// Shows screen memory when the program is in screen mode.
void render() {
  if (winched) takesize();
  if (resumed) {
    resumed = 0;
    if (term.screenmode) enterscreen();  // alternate screen, mouse, everything repainted
  }
  if (!term.screenmode) {
    if (term.altscreen && memcmp(vram, term.consolesnap, SCREENBYTES) == 0) return;
    enterscreen();
  }
  std::string out;
  if (toosmall()) {
    if (!term.toosmall) drawnotice(out);
  } else {
    if (term.toosmall) {
      out += "\x1b[0m\x1b[H\x1b[2J";
      term.toosmall = false;
    }
    placescreen(out);
    uint8_t cells[SCREENBYTES];
    composescreen(cells);
    termdrawcells(out, &term.shown, cells, bda[BDAVIDEOMODE] == 7, term.caps, celltexts);
    drawcursor(out);
  }
  writeall(out.data(), out.size());
  term.lastdraw = std::chrono::steady_clock::now();
}

// Queues the state of the held buttons with the pointer on the screen cell
// a terminal cell shows; beside the screen the pointer stops at its edge.
void queuemouse(int tcol, int trow) {
  int buttons = (term.mousebuttons & 1 ? 1 : 0) | (term.mousebuttons & 2 ? 2 : 0);
  if (term.mousebuttons & 4) buttons = 3;  // the middle button counts as both
  int col, row;
  termtoscreen(term.shown.view, tcol, trow, &col, &row);
  micestate m = {buttons, col, row};
  if (!msd.seen) {  // the program is not reading the mouse now: only the latest state counts
    term.mice.clear();
    msdinput(m.buttons, m.col, m.row);
  } else if (!term.mice.empty() && ((m.buttons == 0 && term.mice.back().buttons == 0) ||
                                    term.mice.size() >= MAXPENDINGMICE)) {
    term.mice.back() = m;  // moves without a button merge: only where the pointer ends matters
  } else {
    term.mice.push_back(m);
  }
}

void takemouse(const termevent &ev) {
  term.mousereported = true;
  int col, row;
  bool inside = termtoscreen(term.shown.view, ev.col, ev.row, &col, &row);
  if (!inside && ev.action == 0) return;  // a press beside the screen is no click on it
  int bit = ev.button == 0 ? 1 : ev.button == 2 ? 2 : ev.button == 1 ? 4 : 0;
  if (ev.button == 3)
    term.mousebuttons = 0;  // a report without a button: all are up
  else if (ev.action == 0)
    term.mousebuttons |= bit;
  else if (ev.action == 1)
    term.mousebuttons &= ~bit;
  queuemouse(ev.col, ev.row);  // releases beside the screen count
}

// Hands the driver the next mouse state each time the program has read the
// one before, so that a press, a drag and a release that arrive together
// are seen one after the other.
void handmice() {
  while (!term.mice.empty() && msd.seen) {
    micestate m = term.mice.front();
    term.mice.pop_front();
    msdinput(m.buttons, m.col, m.row);
  }
}

// With ZOLT_KEYLOG set, every decoded event is appended to that file, so
// that tests of the real binary can see what the terminal sent.
void logevent(const termevent &ev) {
  static FILE *log = [] {
    const char *path = getenv("ZOLT_KEYLOG");
    return path && *path ? fopen(path, "a") : nullptr;
  }();
  if (!log || ev.kind == TEVNONE) return;
  if (ev.kind == TEVKEY) fprintf(log, "key %d%s\n", ev.code, ev.extended ? " extended" : "");
  if (ev.kind == TEVWHEEL) fprintf(log, "wheel %d %d %d\n", ev.code, ev.col, ev.row);
  if (ev.kind == TEVMOUSE)
    fprintf(log, "mouse %d %d %d %d\n", ev.button, ev.action, ev.col, ev.row);
  if (ev.kind == TEVSCROLLLOCK || ev.kind == TEVNUMLOCK)
    fprintf(log, "lock %s\n", ev.kind == TEVSCROLLLOCK ? "scroll" : "num");
  if (ev.kind == TEVSUSPEND) fprintf(log, "suspend\n");
  if (ev.kind == TEVCURSORSHAPE) fprintf(log, "cursor %d\n", ev.code);
  if (ev.kind == TEVMARGINS) fprintf(log, "margins %d\n", ev.code);
  fflush(log);
}

// True while the notice about the terminal's size stands in for the screen:
// input would act on questions and files the user cannot see.
bool noticeshown() { return term.screenmode && toosmall(); }

// Hands a decoded event on, or drops it while the notice is shown.
void takeevent(const termevent &ev) {
  logevent(ev);
  if (ev.kind == TEVSUSPEND) {
    kill(0, SIGTSTP);  // the whole job stops, as when the terminal sends it
    return;
  }
  if (ev.kind == TEVCURSORSHAPE) {
    cursorshape = ev.code;
    return;
  }
  if (ev.kind == TEVMARGINS) {
    // Used only where the mode is off at rest (2): it is set for a scroll
    // and reset at once, which leaves it as the terminal had it.
    margins = ev.code == 2;
    term.caps.margins = margins;
    return;
  }
  if (noticeshown()) return;
  switch (ev.kind) {
  case TEVKEY:
    if (term.keys.size() < MAXPENDINGKEYS) term.keys.push_back(ev);
    break;
  case TEVMOUSE: takemouse(ev); break;
  case TEVWHEEL:  // the pointer to the cell turned over, so that its pane becomes the active one
    term.mousereported = true;
    queuemouse(ev.col, ev.row);
    if (term.keys.size() < MAXPENDINGKEYS) term.keys.push_back(ev);
    break;
  case TEVSCROLLLOCK: kbdtogglelock(KBDSCROLLLOCK); break;
  case TEVNUMLOCK: kbdtogglelock(KBDNUMLOCK); break;
  default: break;
  }
}

// Empties the signal pipe: the wake-ups of SIGWINCH and SIGCONT, which
// also raise winched for the next render.
void drainsigpipe() {
  char buf[64];
  while (read(sigpipe[0], buf, sizeof buf) > 0) {
  }
}

// Reads what has arrived. Standard input stays blocking (its flags are the
// shell's too), so each read waits for poll's word that input is there. A
// new terminal size is taken first, since it decides whether keys count.
void readinput() {
  while (term.inlen < INBUFSIZE) {
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigpipe[0], POLLIN, 0}};
    if (poll(fds, sigpipe[0] >= 0 ? 2 : 1, 0) <= 0) break;
    if (fds[1].revents & POLLIN) {
      drainsigpipe();
      takesize();
    }
    const struct pollfd &fd = fds[0];
    if (fd.revents & (POLLERR | POLLNVAL)) feexit(1);  // the terminal is gone
    if (!(fd.revents & (POLLIN | POLLHUP))) break;
    ssize_t n = read(STDIN_FILENO, term.inbuf + term.inlen, INBUFSIZE - term.inlen);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) feexit(1);  // the terminal is gone
      break;
    }
    term.inlen += n;
  }
}

int partialwait_ms() {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - term.partialsince)
                    .count();
  return waited >= term.escdelay_ms ? 0 : (int)(term.escdelay_ms - waited);
}

// Decodes what has arrived, then moves keys into the BIOS buffer while it has room.
void decodeinput() {
  size_t used = 0;
  while (used < term.inlen) {
    termevent ev{};
    bool final = term.partial && partialwait_ms() == 0;
    size_t n =
        termdecode(term.inbuf + used, term.inlen - used, final, term.caps.utf8, term.pasting, &ev);
    if (n == 0) {
      if (!term.partial) term.partialsince = std::chrono::steady_clock::now();
      term.partial = true;
      break;
    }
    term.partial = false;
    used += n;
    term.pasting = ev.kind == TEVPASTESTART ||
                   (term.pasting && (ev.kind == TEVNONE || (ev.kind == TEVKEY && ev.pasted)));
    takeevent(ev);
  }
  memmove(term.inbuf, term.inbuf + used, term.inlen - used);
  term.inlen -= used;
  while (!term.keys.empty() &&
         kbdpush(term.keys.front().code, term.keys.front().extended, term.keys.front().pasted))
    term.keys.pop_front();
  handmice();
}

// Asks the terminal for its cursor's style (DECRQSS for DECSCUSR), to be
// given back at the end, and whether it has left and right margins
// (DECRQM for DECLRMM), for scrolling one pane beside another. The
// answers are read with the keys whenever they come; a terminal that does
// not answer leaves the default and has no margins. Asked in raw mode, so
// that the answers are not echoed. The Linux console would print the
// questions rather than take them.
void askterminal() {
  const char *t = getenv("TERM");
  if (!t || !*t || !strcmp(t, "dumb") || !strncmp(t, "linux", 5)) return;
  writestr("\x1bP$q q\x1b\\\x1b[?69$p");
}

}  // namespace

bool termstart(bool altscreen) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDIN_FILENO, &term.saved) != 0) return false;
  term.caps = detectcaps();
  term.altscreen = altscreen;
  term.kittykeys = detectkitty();
  term.inscreen = detectscreen();
  term.mousereports = detectmousereports();
  term.escdelay_ms = escdelay();
  readsize();
  term.savedflags = fcntl(STDIN_FILENO, F_GETFL);
  installsignals();
  atexit(restoreterminal);
  rawmode();
  askterminal();
  term.screenmode = false;
  memcpy(term.consolesnap, vram, SCREENBYTES);
  term.lastdraw = std::chrono::steady_clock::now();  // work shorter than a tick shows no half frame
  return true;
}

void fepump() {
  readinput();
  decodeinput();
}

void fewait() {
  render();
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigpipe[0], POLLIN, 0}};
  int timeout = term.partial ? partialwait_ms() : -1;
  poll(fds, sigpipe[0] >= 0 ? 2 : 1, timeout);
  fepump();  // takes a new size (the signal pipe) before the input
}

// Between two slices of background work: what the work drew is sent at
// most every DRAWEVERY (the user's keys are drawn at once, by feshow
// before the work goes on), and input is taken.
void fepause() {
  if (winched || resumed || std::chrono::steady_clock::now() - term.lastdraw >= DRAWEVERY) render();
  fepump();
}

void feshow() { render(); }

void fetick() {
  auto now = std::chrono::steady_clock::now();
  if (now - term.lastdraw >= std::chrono::milliseconds(100)) render();
}

void feconsolewrite(const char *text, size_t len) {
  if (!term.altscreen) return;  // screen memory shows the output
  if (term.screenmode) enterconsole();
  std::string out;
  for (size_t i = 0; i < len; i++) {
    uint8_t c = (uint8_t)text[i];
    if (c == 7) continue;  // the bell sounded through the BIOS already
    if (c == '\n') {
      out += term.lastcr ? "\n" : "\r\n";  // the terminal does not add carriage returns
      term.consolecol = 0;
    } else if (c == '\r') {
      out += '\r';
      term.consolecol = 0;
    } else if (c == 8) {
      out += '\b';
      if (term.consolecol > 0) term.consolecol--;
    } else {
      termglyph(out, c, term.caps);
      term.consolecol++;
    }
    term.lastcr = c == '\r';
  }
  writeall(out.data(), out.size());
  memcpy(term.consolesnap, vram, SCREENBYTES);
}

void febeep() { writestr("\a"); }

void fehandoff() {
  if (term.screenmode) enterconsole();
  if (term.consolecol > 0) {  // a child's output starts on a line of its own
    writestr("\r\n");
    term.consolecol = 0;
  }
  if (kittyactive) {
    writestr("\x1b[<u");
    kittyactive = 0;
  }
  keymodesoff();
  (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &term.saved);  // nothing better to do if it fails
  fcntl(STDIN_FILENO, F_SETFL, term.savedflags);
  rawactive = 0;
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
}

void fetakeback() {
  // The child shares the terminal's file status flags: one that left
  // O_NONBLOCK behind would make a frame written to a busy terminal fail
  // part-way.
  fcntl(STDIN_FILENO, F_SETFL, term.savedflags);
  rawmode();  // before SIGINT is caught again: a Ctrl-C typed until then finds it ignored
  catchfatal(SIGINT);
  catchfatal(SIGQUIT);
  readsize();
  term.inlen = 0;
  term.partial = false;
  term.pasting = false;
  term.mousereported = false;
  term.keys.clear();
  // Buttons released while the child had the terminal were never reported.
  term.mice.clear();
  term.mousebuttons = 0;
  if (msd.tracked) msdinput(0, msd.hostcol, msd.hostrow);
  term.consolecol = 0;
  memcpy(term.consolesnap, vram, SCREENBYTES);
}

void feexit(int code) {
  if (!term.altscreen) {
    // The last frame stays on the screen; the shell continues below the cursor.
    render();
    char buf[24];
    snprintf(buf, sizeof buf, "\x1b[0m\x1b[%d;%dH", bda[BDACURSORPOS + 1] + 1,
             bda[BDACURSORPOS] + 1);
    writestr(buf);
    term.consolecol = bda[BDACURSORPOS];
  } else if (term.screenmode) {
    enterconsole();
  }
  if (term.consolecol > 0) writestr("\r\n");  // the shell's prompt starts on a line of its own
  restoreterminal();
  exit(code);
}
