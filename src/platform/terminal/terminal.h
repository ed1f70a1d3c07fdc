// The real terminal behind the text console: raw keyboard input from
// standard input, the console mirrored to standard output, and the
// terminal's modes put back on every way out, signals included.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/backend.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"

namespace platform {

// Whether the locale that these variables name (the first one set) has
// UTF-8 for its character set.
bool CharsetIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);
// Whether a terminal of this TERM takes no escape sequences (unset too).
bool DumbTerminal(const char* term);

// write(2), where a reader that went away (a closed pipe) makes the write
// fail with EPIPE instead of ending the program by SIGPIPE: the terminal is
// then put back and the end told.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size);

// Puts the terminal back at once, from anywhere (a signal handler, a
// library's fatal error callback): async-signal-safe, and what it puts
// back is not put back again.
void PutTerminalBackNow();

class Terminal {
 public:
  // Records the terminal's modes, switches its input to raw (no echo, no
  // line editing) and takes the signals that would end or stop the program.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TerminalScreen& Screen() { return screen_; }
  void Flush();

  // Takes what standard input has now, without waiting, as keys; its end
  // comes once as InputClosed.
  void TakeInput(uint64_t now, std::deque<InputEvent>& out);
  // Sleeps until standard input has bytes, a signal came, or the time
  // (ms, -1: none) is up.
  void Wait(int timeoutMs);
  // When a lone ESC must be decided; 0: nothing waits.
  uint64_t Deadline() const { return decoder_.Deadline(); }

  // After the program was continued or the terminal resized, the page is
  // drawn again from the console's cells.
  void RepaintIfAsked();

  // While the window has the program, what is typed or pasted into the
  // terminal is for nobody: DropInput reads what the terminal holds now
  // and drops it, and the waits watch DropFd (-1: nothing to watch), so
  // that a terminal that writes a long paste as it is read gets rid of all
  // of it while the game lasts, none of it left for the shell.
  void DropInput();
  int DropFd() const;

  // A stop (Ctrl-Z) while stops are deferred waits for the program: when
  // TakeStopRequest says one came, the program undoes what must not stay
  // while it is stopped (a window in full screen over the whole desktop),
  // then calls Stop, which stops as the signal would have and returns once
  // the program is continued. WakeFd becomes readable when a stop is
  // asked; the waits watch it. A stop asked while deferred is carried out
  // when stops are no longer deferred, at the latest when the terminal is
  // put back.
  void DeferStops(bool defer);
  bool TakeStopRequest();
  void Stop();
  int WakeFd() const;

  // Why standard output stopped taking the page (an errno), 0 while it
  // takes it.
  int OutputError() const { return outputError_; }

  // Puts the terminal back as it was; the destructor does it too.
  void Restore();

 private:
  void Repaint();
  void Send(std::string_view bytes);
  void MeasureSize();
  TerminalView WantedView() const;
  void WritePlainPage();
  void DropWaitingInput();

  TerminalScreen screen_;
  bool utf8_ = true;
  bool plain_ = false;  // the page as plain lines, not drawn with escapes
  bool pageWritten_ = false;
  int columns_ = ConsoleColumns, rows_ = ConsoleRows;
  TerminalKeyDecoder decoder_;
  bool inputOpen_ = true;
  bool outputOpen_ = true;
  int outputError_ = 0;
  bool restored_ = false;
};

}  // namespace platform
