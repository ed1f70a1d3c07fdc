#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

namespace {

// Signals whose default action ends the program: the terminal is put back
// first, then the signal does what it would have done.
constexpr int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                                 SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL};

// What the signal handlers need; set up before they are installed.
struct Modes {
  volatile sig_atomic_t active = 0;  // the terminal is ours to put back
  volatile sig_atomic_t repaint = 0;
  // A stop waits for the program (Terminal::DeferStops), which the byte
  // written to wake wakes.
  volatile sig_atomic_t deferStop = 0;
  volatile sig_atomic_t stopAsked = 0;
  int wake[2] = {-1, -1};
  bool inputTty = false;
  bool outputTty = false;
  bool escapes = false;  // the terminal takes escape sequences
  termios original = {};
  termios raw = {};
};

Modes modes;

struct Saved {
  int signal;
  struct sigaction action;
  bool taken;
};
Saved saved[std::size(EndingSignals) + 3];

void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t done = write(STDOUT_FILENO, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    size -= static_cast<size_t>(done);
  }
}

// Only async-signal-safe calls from here on to the end of the handlers.

// Whether the terminal is ours: a job in the background must neither
// change its modes (it would stop on SIGTTOU) nor write over what the
// shell in the foreground shows. A terminal that is not the controlling
// one has no foreground to respect.
bool Foreground() {
  int fd = modes.inputTty ? STDIN_FILENO : STDOUT_FILENO;
  if (!modes.inputTty && !modes.outputTty) return true;
  pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

void PutBack(int when) {
  // In the background the modes are the shell's already: a stop put ours
  // back, and a continue in the background did not take them again.
  if (!Foreground()) return;
  if (modes.escapes) WriteAll(TerminalEnd.data(), TerminalEnd.size());
  if (modes.inputTty) tcsetattr(STDIN_FILENO, when, &modes.original);
}

void RawAgain() {
  // A program continued in the background leaves the modes to the shell.
  if (modes.inputTty && Foreground()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &modes.raw);
  }
}

void Unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void OnEndingSignal(int signal) {
  if (modes.active != 0) PutBack(TCSANOW);
  SetHandler(signal, SIG_DFL);
  Unblock(signal);
  raise(signal);
}

void OnStopSignal(int);

// Stops as SIGTSTP does, the terminal put back first; returns once the
// program is continued.
void StopHere() {
  if (modes.active != 0) PutBack(TCSANOW);
  SetHandler(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);
  // Here after SIGCONT, or at once when the stop was not carried out (a
  // process group without a shell to continue it): raw again either way.
  SetHandler(SIGTSTP, OnStopSignal);
  if (modes.active != 0) {
    RawAgain();
    modes.repaint = 1;
  }
}

void OnStopSignal(int) {
  int error = errno;
  if (modes.deferStop != 0) {
    modes.stopAsked = 1;
    if (modes.wake[1] >= 0 && write(modes.wake[1], "z", 1) < 0) {
      // Full: a byte waits already.
    }
  } else {
    StopHere();
  }
  errno = error;
}

void OnContinue(int) {
  int error = errno;
  if (modes.active != 0) {
    RawAgain();
    modes.repaint = 1;
  }
  errno = error;
}

void OnResize(int) {
  modes.repaint = 1;
}

void Take(Saved& slot, int signal, void (*handler)(int)) {
  slot.signal = signal;
  slot.taken = sigaction(signal, nullptr, &slot.action) == 0 &&
               slot.action.sa_handler != SIG_IGN;
  // A signal that was ignored when the program started stays ignored.
  if (slot.taken) SetHandler(signal, handler);
}

void TakeSignals() {
  size_t n = 0;
  for (int signal : EndingSignals) Take(saved[n++], signal, OnEndingSignal);
  Take(saved[n++], SIGTSTP, OnStopSignal);
  Take(saved[n++], SIGCONT, OnContinue);
  Take(saved[n++], SIGWINCH, OnResize);
}

void GiveSignalsBack() {
  for (Saved& slot : saved) {
    if (slot.taken) sigaction(slot.signal, &slot.action, nullptr);
    slot.taken = false;
  }
}

}  // namespace

ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipe, old, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const ssize_t done = write(fd, data, size);
  const int error = errno;
  if (done < 0 && error == EPIPE && !alreadyPending) {
    const timespec now = {};
    while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return done;
}

bool CharsetIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  // The first of these that is set names the locale, as setlocale reads
  // them; none at all is the C locale, which is ASCII.
  std::string name;
  for (const char* value : {lcAll, lcCtype, lang}) {
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  std::string folded;
  for (char c : name) {
    if (c == '-') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                          : c);
  }
  size_t dot = folded.find('.');
  return dot != std::string::npos && folded.compare(dot + 1, 4, "utf8") == 0;
}

bool DumbTerminal(const char* term) {
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

namespace {

bool OutputTakesEscapes() {
  return isatty(STDOUT_FILENO) != 0 && !DumbTerminal(std::getenv("TERM"));
}

bool LocaleIsUtf8() {
  return CharsetIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                       std::getenv("LANG"));
}

}  // namespace

void PutTerminalBackNow() {
  if (modes.active == 0) return;
  modes.active = 0;
  PutBack(TCSANOW);
  if (modes.inputTty && Foreground()) tcflush(STDIN_FILENO, TCIFLUSH);
}

Terminal::Terminal()
    : screen_(OutputTakesEscapes(), LocaleIsUtf8()), utf8_(LocaleIsUtf8()) {
  modes.outputTty = isatty(STDOUT_FILENO) != 0;
  modes.escapes = OutputTakesEscapes();
  plain_ = !modes.escapes;
  MeasureSize();
  modes.inputTty = isatty(STDIN_FILENO) != 0 &&
                   tcgetattr(STDIN_FILENO, &modes.original) == 0;
  if (modes.inputTty) {
    termios raw = modes.original;
    // Every key as it is typed, unechoed; Ctrl-C and Ctrl-Z keep their
    // signals, Ctrl-S, Ctrl-Q and Ctrl-\ are keys, and output is sent
    // unchanged.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP |
                                          INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // Ctrl-\ is a key too, as on the PC (28), not the quit signal.
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    modes.raw = raw;
  }
  if (modes.wake[0] < 0 && pipe2(modes.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    modes.wake[0] = modes.wake[1] = -1;
  }
  TakeSignals();
  modes.active = 1;
  RawAgain();
  if (modes.escapes) Send(TerminalStart);
}

void Terminal::MeasureSize() {
  winsize size = {};
  if (modes.escapes && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = ConsoleColumns;
    rows_ = ConsoleRows;
  }
  screen_.SetNotice(SmallTerminalNotice(columns_, rows_, utf8_));
}

TerminalView Terminal::WantedView() const {
  const TerminalView& now = screen_.View();
  int row = CursorRow() - 1, column = CursorColumn() - 1;
  TerminalView view = TerminalView::For(columns_, rows_, row, column);
  // A part of the page that shows the cursor stays as it is.
  if (view.Small() && now.columns == view.columns && now.rows == view.rows &&
      now.reserved == view.reserved && now.Shows(row, column)) {
    return now;
  }
  return view;
}

void Terminal::WritePlainPage() {
  std::vector<uint8_t> codes;
  codes.reserve(static_cast<size_t>(ConsoleRows * ConsoleColumns));
  for (int row = 1; row <= ConsoleRows; ++row) {
    for (int column = 1; column <= ConsoleColumns; ++column) {
      codes.push_back(ConsoleCell(row, column).ch);
    }
  }
  // Output post-processing is off while the input is raw.
  bool raw = modes.outputTty && modes.inputTty && modes.active != 0;
  Send(PlainLines(codes, utf8_, raw ? "\r\n" : "\n"));
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  // The terminal may have changed size while the window had the program:
  // the closing page is drawn for the size it has now.
  RepaintIfAsked();
  Flush();
  if (plain_) WritePlainPage();  // the page as the program leaves it
  bool ours = Foreground();
  // Keys typed into the terminal while the window had the program are
  // dropped: they are not meant for the shell. Flushing the modes' change
  // empties only the line discipline's buffer, and a long paste has more
  // behind it: read it all first, and flush once more after.
  if (ours && modes.inputTty) DropWaitingInput();
  DeferStops(false);
  modes.active = 0;
  PutBack(TCSAFLUSH);
  if (ours && modes.inputTty) tcflush(STDIN_FILENO, TCIFLUSH);
  GiveSignalsBack();
}

void Terminal::DeferStops(bool defer) {
  modes.deferStop = defer ? 1 : 0;
  // A stop that came while it waited is carried out now.
  if (!defer && TakeStopRequest()) Stop();
}

bool Terminal::TakeStopRequest() {
  // The wake byte goes in any case, so that it cannot keep a wait awake.
  char bytes[16];
  while (modes.wake[0] >= 0 && read(modes.wake[0], bytes, sizeof bytes) > 0) {
  }
  if (modes.stopAsked == 0) return false;
  modes.stopAsked = 0;
  return true;
}

void Terminal::Stop() {
  StopHere();
}

int Terminal::WakeFd() const {
  return modes.wake[0];
}

int Terminal::DropFd() const {
  // A job in the background must not read the terminal (it would stop).
  if (!modes.inputTty || !inputOpen_ || modes.active == 0 || !Foreground()) {
    return -1;
  }
  return STDIN_FILENO;
}

void Terminal::DropInput() {
  if (DropFd() < 0) return;
  // Bounded, so that a terminal that keeps writing cannot hold up the game.
  constexpr size_t Most = 1 << 16;
  size_t dropped = 0;
  while (dropped < Most) {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char bytes[4096];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      inputOpen_ = false;  // hung up or at its end: nothing more to drop
      return;
    }
    dropped += static_cast<size_t>(got);
  }
}

void Terminal::DropWaitingInput() {
  // Bounded, in case something keeps typing.
  constexpr size_t Most = 1 << 20;
  size_t dropped = 0;
  while (dropped < Most) {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & POLLIN) == 0) return;
    char bytes[4096];
    ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    dropped += static_cast<size_t>(got);
  }
}

void Terminal::Send(std::string_view bytes) {
  if (!outputOpen_) return;
  // A job in the background draws nothing: the page is drawn again when
  // it is continued in the foreground.
  if (modes.outputTty && !Foreground()) return;
  while (!bytes.empty()) {
    ssize_t done =
        WriteWithoutSigpipe(STDOUT_FILENO, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      outputOpen_ = false;  // nobody reads it any more
      outputError_ = done < 0 ? errno : EIO;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
}

void Terminal::Flush() {
  if (modes.escapes && modes.active != 0 && !(WantedView() == screen_.View())) {
    Repaint();
    return;
  }
  if (!screen_.HasOutput()) return;
  Send(screen_.TakeOutput());
}

void Terminal::TakeInput(uint64_t now, std::deque<InputEvent>& out) {
  // The program reads the keyboard once its page is complete: a pipe, a
  // file or a dumb terminal gets the page now.
  if (plain_ && !pageWritten_) {
    pageWritten_ = true;
    WritePlainPage();
  }
  // No more keys than the keyboard buffer holds: what a long paste brings
  // beyond them is lost, as it was on the PC. And no more bytes at a time
  // than a terminal's own buffer holds, so that a paste written as fast as
  // it is read cannot keep this loop going.
  size_t keys = 0;
  for (const InputEvent& event : out) {
    if (event.kind == InputEvent::Kind::Key) ++keys;
  }
  auto takeKeys = [&] {
    InputEvent key;
    while (decoder_.Next(key)) {
      if (keys >= KeyBufferKeystrokes) continue;
      ++keys;
      out.push_back(key);
    }
  };
  constexpr size_t MostBytes = 4096;
  size_t taken = 0;
  while (inputOpen_ && taken < MostBytes) {
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // A closed descriptor has nothing to read; else the end of the input
    // or a failed read ends it.
    if ((fd.revents & POLLNVAL) == 0) {
      char bytes[256];
      ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got > 0) {
        taken += static_cast<size_t>(got);
        decoder_.Feed(std::string_view(bytes, static_cast<size_t>(got)), now);
        takeKeys();
        if (static_cast<size_t>(got) < sizeof bytes) break;
        continue;
      }
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) break;
    }
    // Nothing more will come: what waits for a further byte is decided.
    inputOpen_ = false;
    decoder_.Expire(std::numeric_limits<uint64_t>::max());
    takeKeys();
    InputEvent closed;
    closed.kind = InputEvent::Kind::InputClosed;
    out.push_back(closed);
  }
  decoder_.Expire(now);
  takeKeys();
}

void Terminal::Wait(int timeoutMs) {
  Flush();
  if (modes.repaint != 0) return;
  pollfd fd = {STDIN_FILENO, POLLIN, 0};
  poll(&fd, inputOpen_ ? 1 : 0, timeoutMs);
}

void Terminal::RepaintIfAsked() {
  if (modes.repaint == 0) return;
  modes.repaint = 0;
  MeasureSize();
  Repaint();
}

void Terminal::Repaint() {
  if (!modes.escapes) return;
  // Whatever was still to be sent is part of the page drawn now.
  screen_.Discard();
  Send(TerminalStart);
  screen_.SetView(WantedView());
  screen_.Forget();
  screen_.Clear(0, 0, ConsoleColumns - 1, ConsoleRows - 1, NormalAttr);
  for (int row = 1; row <= ConsoleRows; ++row) {
    int start = 1;
    std::string run;
    for (int column = 1; column <= ConsoleColumns + 1; ++column) {
      bool end = column > ConsoleColumns;
      if (!end && (run.empty() || ConsoleCell(row, column).attr ==
                                      ConsoleCell(row, start).attr)) {
        run.push_back(static_cast<char>(ConsoleCell(row, column).ch));
        continue;
      }
      screen_.Text(row - 1, start - 1, run, ConsoleCell(row, start).attr);
      run.clear();
      start = column;
      if (!end) run.push_back(static_cast<char>(ConsoleCell(row, column).ch));
    }
  }
  screen_.Cursor(CursorRow() - 1, CursorColumn() - 1);
  Send(screen_.TakeOutput());
}

}  // namespace platform
