// The console mirrored into a terminal: what to send it for each change of
// the console model. Plain ANSI escapes on the normal screen (no alternate
// screen), so the front page stays on the terminal after the program ends;
// code page 437 is sent as UTF-8, or as ASCII stand-ins where the
// terminal's character set is not UTF-8. A terminal smaller than the
// console shows a part of it, below a line that says why; nothing is sent
// outside the terminal. A dumb terminal, a pipe or a file gets no escapes:
// the console's rows as plain lines instead (PlainLines).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"

namespace platform {

// ANSI colour numbers of the sixteen PC text colours: the PC orders the
// colour bits blue, green, red; ANSI orders them red, green, blue.
int AnsiForeground(uint8_t colour);  // 0..15: 30..37, bright 90..97
int AnsiBackground(uint8_t colour);  // 0..7: 40..47
// The SGR sequence for a text attribute (background << 4 | foreground, bit
// 7 blink). Light grey on black, the console's normal colours, is the
// terminal's own normal colours.
std::string SgrForAttribute(uint8_t attr);

// What the terminal is sent at start (line wrap off, so that a narrow
// terminal clips instead of scrolling the page) and at the end (normal
// colours, cursor shown, wrap on). The end starts with CAN, which cancels
// an escape sequence that a signal may have cut short.
constexpr std::string_view TerminalStart = "\x1b[?7l";
constexpr std::string_view TerminalEnd = "\x18\x1b[0m\x1b[?25h\x1b[?7h";

// The console's text (80x25 codes of code page 437, row by row) as 25
// lines, trailing blanks left out, each ended by lineEnd.
std::string PlainLines(std::span<const uint8_t> codes, bool utf8,
                       std::string_view lineEnd);

// The line that a terminal smaller than the console shows at its top.
std::string SmallTerminalNotice(int columns, int rows, bool utf8);

// Which part of the console a terminal shows: the terminal's size, the
// console cell shown at its top left, and how many of its top rows show
// something else (the notice).
struct TerminalView {
  int columns = ConsoleColumns, rows = ConsoleRows;
  int left = 0, top = 0;
  int reserved = 0;

  // Whether console cell (row, column), 0-based, is shown.
  bool Shows(int row, int column) const;
  // The view of a terminal of this size in which the console's cursor is
  // shown: all of the console when it fits, else the notice and the part
  // that ends at the cursor's row and column.
  static TerminalView For(int columns, int rows, int cursorRow,
                          int cursorColumn);
  bool Small() const { return reserved > 0; }
  bool operator==(const TerminalView&) const = default;
};

class TerminalScreen {
 public:
  explicit TerminalScreen(bool escapes, bool utf8 = true)
      : escapes_(escapes), utf8_(utf8) {}

  // Later output is clipped to the view and placed through it.
  void SetView(const TerminalView& view);
  const TerminalView& View() const { return view_; }
  // The small-terminal notice, written on the terminal's first row after
  // each clearing of the whole screen while the view is small.
  void SetNotice(std::string text) { notice_ = std::move(text); }

  // Rows and columns are 0-based screen cells; text is code page 437.
  void Clear(int left, int top, int right, int bottom, uint8_t attr);
  void Text(int row, int column, std::string_view text, uint8_t attr);
  void LineEnd();
  void Cursor(int row, int column);

  // The terminal's state is no longer known (it was suspended, resized or
  // written to by someone else): the next output sets everything anew.
  void Forget();

  // Drops what was not sent yet (the whole page is about to be sent).
  void Discard();

  // Everything to send now, the cursor placed last; empties the buffer.
  std::string TakeOutput();
  bool HasOutput() const;

 private:
  void MoveTo(int row, int column);  // in terminal cells
  void Attribute(uint8_t attr);
  void Put(uint8_t code);
  void CursorCell(int& row, int& column) const;  // in terminal cells
  void Notice();

  bool escapes_;
  bool utf8_;
  TerminalView view_;
  std::string notice_;
  std::string out_;
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1: not known
  int wantRow_ = 0, wantColumn_ = 0;
  bool cursorPending_ = false;
  int attr_ = -1;  // the terminal's attribute; -1: not known
};

}  // namespace platform
