#include "platform/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <limits>
#include <string>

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
  bool inputTty = false;
  bool outputTty = false;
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
void PutBack(int when) {
  if (modes.outputTty) WriteAll(TerminalEnd.data(), TerminalEnd.size());
  if (modes.inputTty) tcsetattr(STDIN_FILENO, when, &modes.original);
}

void RawAgain() {
  // A program continued in the background leaves the modes to the shell.
  if (modes.inputTty && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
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

void OnStopSignal(int) {
  int error = errno;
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

Terminal::Terminal() : screen_(isatty(STDOUT_FILENO) != 0) {
  modes.outputTty = isatty(STDOUT_FILENO) != 0;
  modes.inputTty = isatty(STDIN_FILENO) != 0 &&
                   tcgetattr(STDIN_FILENO, &modes.original) == 0;
  if (modes.inputTty) {
    termios raw = modes.original;
    // Every key as it is typed, unechoed; Ctrl-C and Ctrl-Z keep their
    // signals, Ctrl-S and Ctrl-Q are keys, and output is sent unchanged.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP |
                                          INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    modes.raw = raw;
  }
  TakeSignals();
  modes.active = 1;
  RawAgain();
  if (modes.outputTty) Send(TerminalStart);
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  Flush();
  modes.active = 0;
  // Keys typed into the terminal while the window had the program are
  // dropped: they are not meant for the shell.
  PutBack(TCSAFLUSH);
  GiveSignalsBack();
}

void Terminal::Send(std::string_view bytes) {
  if (!outputOpen_) return;
  while (!bytes.empty()) {
    ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      outputOpen_ = false;  // nobody reads it any more
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
}

void Terminal::Flush() {
  if (!screen_.HasOutput()) return;
  Send(screen_.TakeOutput());
}

void Terminal::TakeInput(uint64_t now, std::deque<InputEvent>& out) {
  auto takeKeys = [&] {
    InputEvent key;
    while (decoder_.Next(key)) out.push_back(key);
  };
  while (inputOpen_) {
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
  Repaint();
}

void Terminal::Repaint() {
  if (!modes.outputTty) return;
  Flush();
  Send(TerminalStart);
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
  Flush();
}

}  // namespace platform
