/*
 * Turns drawing on the 80x25 console into the bytes that make a terminal show the same. Clear and
 * Text clip to the view, shift console cells to terminal cells and append to one buffer. The
 * terminal's cursor and attribute are tracked as of the end of that buffer, so a move or colour
 * already in effect is not sent again. Cursor only records a wish; TakeOutput carries it out after
 * the drawing and hands the buffer over. Without escapes these calls add nothing, and PlainLines
 * gives the page instead.
 */
#include "platform/terminal/terminal_screen.h"

#include <algorithm>

#include "platform/common/cp437.h"
#include "platform/console.h"

namespace platform {

namespace {

// PC colour 0..7 (bits blue 1, green 2, red 4) to ANSI 0..7 (red 1,
// green 2, blue 4).
constexpr int AnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BlinkBit = 0x80;

}  // namespace

int AnsiForeground(uint8_t colour) {
  // Bit 3 picks the bright range: colour 12 is 8 + 4, so 90 + AnsiOrder[4] = 91, bright red.
  int base = (colour & 0x08) != 0 ? 90 : 30;
  return base + AnsiOrder[colour & 0x07];
}

int AnsiBackground(uint8_t colour) {
  return 40 + AnsiOrder[colour & 0x07];
}

std::string SgrForAttribute(uint8_t attr) {
  if (attr == NormalAttr) return "\x1b[0m";
  // The leading 0 resets first, or blink from the attribute before would stay on. 0x1E gives
  // "0;93;44".
  std::string sgr = "\x1b[0;" + std::to_string(AnsiForeground(attr & 0x0F)) +
                    ";" + std::to_string(AnsiBackground((attr >> 4) & 0x07));
  if ((attr & BlinkBit) != 0) sgr += ";5";
  return sgr + "m";
}

std::string PlainLines(std::span<const uint8_t> codes, bool utf8,
                       std::string_view lineEnd) {
  std::string out;
  for (int row = 0; row < ConsoleRows; ++row) {
    std::string line;
    size_t kept = 0;
    for (int column = 0; column < ConsoleColumns; ++column) {
      size_t at = static_cast<size_t>(row * ConsoleColumns + column);
      // Codes missing from a short span count as blanks, so there are always 25 lines.
      uint8_t code = at < codes.size() ? codes[at] : ' ';
      bool blank = Cp437AsAscii(code) == ' ';
      if (utf8 && !blank) {
        AppendCp437AsUtf8(line, code);
      } else {
        line.push_back(Cp437AsAscii(code));
      }
      // Counted in bytes, not columns, since a UTF-8 character may take several; the resize then
      // never cuts one in half.
      if (!blank) kept = line.size();
    }
    line.resize(kept);
    out += line;
    out += lineEnd;
  }
  return out;
}

std::string SmallTerminalNotice(int columns, int rows, bool utf8) {
  const std::string times = utf8 ? "\u00D7" : "x";
  std::string wanted = "80" + times + "25";
  const std::string size =
      std::to_string(columns) + times + std::to_string(rows);
  // The longest form that the terminal shows whole.
  const std::string forms[] = {
      "Mirolaz needs a terminal of " + wanted + "; this one is " + size,
      "Mirolaz needs " + wanted + "; this is " + size,
      "Needs " + wanted + ", has " + size,
      "Needs " + wanted,
  };
  for (const std::string& form : forms) {
    // Continuation bytes are not counted: "Needs 80×25" is 12 bytes in UTF-8 but 11 columns.
    const auto width = std::count_if(form.begin(), form.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (width <= columns) return form;
  }
  return wanted;  // cut to the width, if even this is too long
}

bool TerminalView::Shows(int row, int column) const {
  return row >= top && row < top + rows - reserved && column >= left &&
         column < left + columns;
}

TerminalView TerminalView::For(int columns, int rows, int cursorRow,
                               int cursorColumn) {
  TerminalView view;
  if (columns >= ConsoleColumns && rows >= ConsoleRows) {
    return view;
  }
  // Capping at the console's size keeps the clamp ranges below from turning negative: a 120x20
  // terminal counts as 80 wide, so left can only be 0.
  view.columns = std::clamp(columns, 1, ConsoleColumns);
  view.rows = std::clamp(rows, 1, ConsoleRows);
  view.reserved = 1;
  int shown = std::max(view.rows - view.reserved, 0);
  // With 60x20 and the cursor at row 24, column 70, left is 11 and top is 6: columns 11..70 and
  // rows 6..24 show under the notice.
  view.left = std::clamp(cursorColumn - (view.columns - 1), 0,
                         ConsoleColumns - view.columns);
  view.top = std::clamp(cursorRow - (shown - 1), 0, ConsoleRows - shown);
  return view;
}

void TerminalScreen::SetView(const TerminalView& view) {
  view_ = view;
  row_ = -1;
  column_ = -1;
}

void TerminalScreen::Notice() {
  if (!escapes_ || !view_.Small()) return;
  MoveTo(0, 0);
  Attribute(NormalAttr);
  // The notice is one line: what the terminal cannot show is left out.
  size_t shown = 0, end = 0;
  // Counts characters in shown and bytes in end, so the cut falls between characters.
  while (end < notice_.size() && shown < static_cast<size_t>(view_.columns)) {
    ++end;
    while (end < notice_.size() && (notice_[end] & 0xC0) == 0x80) ++end;
    ++shown;
  }
  out_.append(notice_, 0, end);
  out_ += "\x1b[K";
  column_ = -1;
}

void TerminalScreen::Put(uint8_t code) {
  if (utf8_) {
    AppendCp437AsUtf8(out_, code);
  } else {
    out_.push_back(Cp437AsAscii(code));
  }
}

void TerminalScreen::MoveTo(int row, int column) {
  // An unknown position (-1) equals no real cell, so the move is then sent.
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
  // Set before the erase, because many terminals fill erased cells with the current background.
  Attribute(attr);
  if (left == 0 && top == 0 && right == ConsoleColumns - 1 &&
      bottom == ConsoleRows - 1) {
    out_ += "\x1b[2J";  // the whole screen, as a text mode set would
    Notice();
    return;
  }
  int from = std::max(left, view_.left);
  int to = std::min(right, view_.left + view_.columns - 1);
  if (from > to) return;
  std::string blanks(static_cast<size_t>(to - from + 1), ' ');
  for (int row = top; row <= bottom; ++row) {
    if (!view_.Shows(row, from)) continue;
    Attribute(attr);
    MoveTo(row - view_.top + view_.reserved, from - view_.left);
    out_ += blanks;
    int end = to + 1 - view_.left;
    column_ = end < view_.columns ? end : -1;
  }
}

void TerminalScreen::Text(int row, int column, std::string_view text,
                          uint8_t attr) {
  if (!escapes_ || text.empty()) return;
  // One code is one cell, so clipping is by index: ten codes at column 5 with left at 11 send
  // text[6] to text[9].
  int first = std::max(column, view_.left);
  int last = std::min(column + static_cast<int>(text.size()) - 1,
                      view_.left + view_.columns - 1);
  if (first > last || !view_.Shows(row, first)) return;
  MoveTo(row - view_.top + view_.reserved, first - view_.left);
  Attribute(attr);
  for (int at = first; at <= last; ++at) {
    Put(static_cast<uint8_t>(text[static_cast<size_t>(at - column)]));
  }
  int end = last + 1 - view_.left;
  // At the right margin the terminal's cursor position is its own affair.
  column_ = end < view_.columns ? end : -1;
}

void TerminalScreen::LineEnd() {
  // On a terminal the cursor is placed absolutely; a line feed could
  // scroll the page. Elsewhere the rows are written whole (PlainLines).
}

void TerminalScreen::Cursor(int row, int column) {
  if (!escapes_) return;
  wantRow_ = row;
  wantColumn_ = column;
  cursorPending_ = true;
}

void TerminalScreen::Forget() {
  // -1 matches no cell and no attribute, and the pending flag gets the cursor placed again even if
  // nothing is drawn.
  row_ = -1;
  column_ = -1;
  attr_ = -1;
  cursorPending_ = true;
}

void TerminalScreen::Discard() {
  // The tracked cursor and attribute still count the dropped bytes as sent, so Forget must also be
  // called before drawing goes on.
  out_.clear();
}

bool TerminalScreen::HasOutput() const {
  if (!out_.empty()) return true;
  if (!escapes_ || !cursorPending_) return false;
  int row = 0, column = 0;
  CursorCell(row, column);
  // A pending cursor that already stands in its cell needs no output.
  return row != row_ || column != column_;
}

void TerminalScreen::CursorCell(int& row, int& column) const {
  // A cursor outside the view stands at the nearest cell inside it.
  int shown = std::max(view_.rows - view_.reserved, 1);
  row = std::clamp(wantRow_ - view_.top, 0, shown - 1) + view_.reserved;
  // On a one-row terminal the reserved row is the only one, so the cursor goes there instead of
  // below the screen.
  row = std::min(row, view_.rows - 1);
  column = std::clamp(wantColumn_ - view_.left, 0, view_.columns - 1);
}

std::string TerminalScreen::TakeOutput() {
  if (escapes_ && cursorPending_) {
    int row = 0, column = 0;
    CursorCell(row, column);
    MoveTo(row, column);
    cursorPending_ = false;
  }
  std::string out;
  out.swap(out_);
  return out;
}

}  // namespace platform
