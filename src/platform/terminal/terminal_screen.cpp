#include "platform/terminal/terminal_screen.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/terminal/cp437.h"

namespace platform {

namespace {

// PC colour 0..7 (bits blue 1, green 2, red 4) to ANSI 0..7 (red 1,
// green 2, blue 4).
constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BlinkBit = 0x80;

}  // namespace

int AnsiForeground(uint8_t colour) {
  int base = (colour & 0x08) != 0 ? 90 : 30;
  return base + AnsiOrder[colour & 0x07];
}

int AnsiBackground(uint8_t colour) {
  return 40 + AnsiOrder[colour & 0x07];
}

std::string SgrForAttribute(uint8_t attr) {
  if (attr == NormalAttr) return "\x1b[0m";
  std::string sgr = "\x1b[0;" + std::to_string(AnsiForeground(attr & 0x0F)) +
                    ";" + std::to_string(AnsiBackground((attr >> 4) & 0x07));
  if ((attr & BlinkBit) != 0) sgr += ";5";
  return sgr + "m";
}

void TerminalScreen::MoveTo(int row, int column) {
  if (row == row_ && column == column_) return;
  out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) +
          "H";
  row_ = row;
  column_ = column;
}

void TerminalScreen::Attribute(uint8_t attr) {
  if (attr == attr_) return;
  out_ += SgrForAttribute(attr);
  attr_ = attr;
}

void TerminalScreen::Clear(int left, int top, int right, int bottom,
                           uint8_t attr) {
  if (!escapes_) return;
  Attribute(attr);
  if (left == 0 && top == 0 && right == ConsoleColumns - 1 &&
      bottom == ConsoleRows - 1) {
    out_ += "\x1b[2J";  // the whole screen, as a text mode set would
    return;
  }
  std::string blanks(static_cast<size_t>(std::max(0, right - left + 1)), ' ');
  for (int row = top; row <= bottom; ++row) {
    MoveTo(row, left);
    out_ += blanks;
    column_ = right + 1 < ConsoleColumns ? right + 1 : -1;
  }
}

void TerminalScreen::Text(int row, int column, std::string_view text,
                          uint8_t attr) {
  if (!escapes_) {
    for (char c : text) AppendCp437AsUtf8(out_, static_cast<uint8_t>(c));
    return;
  }
  if (text.empty()) return;
  MoveTo(row, column);
  Attribute(attr);
  for (char c : text) AppendCp437AsUtf8(out_, static_cast<uint8_t>(c));
  int end = column + static_cast<int>(text.size());
  // At the right margin the terminal's cursor position is its own affair.
  column_ = end < ConsoleColumns ? end : -1;
}

void TerminalScreen::LineEnd() {
  // On a terminal the cursor is placed absolutely; a line feed could
  // scroll the page.
  if (!escapes_) out_ += '\n';
}

void TerminalScreen::Cursor(int row, int column) {
  if (!escapes_) return;
  wantRow_ = row;
  wantColumn_ = column;
  cursorPending_ = true;
}

void TerminalScreen::Forget() {
  row_ = -1;
  column_ = -1;
  attr_ = -1;
  cursorPending_ = true;
}

bool TerminalScreen::HasOutput() const {
  if (!out_.empty()) return true;
  return cursorPending_ && (wantRow_ != row_ || wantColumn_ != column_);
}

std::string TerminalScreen::TakeOutput() {
  if (escapes_ && cursorPending_) {
    MoveTo(wantRow_, wantColumn_);
    cursorPending_ = false;
  }
  std::string out;
  out.swap(out_);
  return out;
}

}  // namespace platform
