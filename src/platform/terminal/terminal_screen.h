// The console mirrored into a terminal: what to send it for each change of
// the console model. Plain ANSI escapes on the normal screen (no alternate
// screen), so the front page stays on the terminal after the program ends;
// code page 437 is sent as UTF-8. When the output is not a terminal, only
// the text itself and a line feed for each line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

class TerminalScreen {
 public:
  explicit TerminalScreen(bool escapes) : escapes_(escapes) {}

  // Rows and columns are 0-based screen cells; text is code page 437.
  void Clear(int left, int top, int right, int bottom, uint8_t attr);
  void Text(int row, int column, std::string_view text, uint8_t attr);
  void LineEnd();
  void Cursor(int row, int column);

  // The terminal's state is no longer known (it was suspended, resized or
  // written to by someone else): the next output sets everything anew.
  void Forget();

  // Everything to send now, the cursor placed last; empties the buffer.
  std::string TakeOutput();
  bool HasOutput() const;

 private:
  void MoveTo(int row, int column);
  void Attribute(uint8_t attr);

  bool escapes_;
  std::string out_;
  int row_ = -1, column_ = -1;  // the terminal's cursor; -1: not known
  int wantRow_ = 0, wantColumn_ = 0;
  bool cursorPending_ = false;
  int attr_ = -1;  // the terminal's attribute; -1: not known
};

}  // namespace platform
