/*
 * Turns a program's output bytes into a grid of coloured cells and a cursor. Feed hands each byte
 * to Byte, a state machine that prints characters, acts on controls, or gathers an escape sequence
 * in sequence_ until its final byte; EscapeFinal, CsiFinal and Sgr then carry it out. The parsing
 * state lives in members, so input may be cut anywhere between two calls. Rows and columns are
 * 0-based inside and 1-based for callers. Sequences that are not handled are mostly kept in
 * unknown_, and answers to the program wait in replies_.
 */
#include "support/e2e_terminal.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace e2e {

namespace {

// Code page 437 as the PC showed it; 0 shows as a blank.
constexpr std::u32string_view Cp437Low = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// Entry 0 is code 128, so code 176 is entry 48, the first character of the second string.
constexpr std::u32string_view Cp437High =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// Cp437ToUnicode indexes both tables without a bounds check, so a lost or doubled character must
// stop the build.
static_assert(Cp437Low.size() == 32);
static_assert(Cp437High.size() == 128);

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to the PC's (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr uint8_t AnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Splits the code point into groups of six bits from the right; the first byte holds the rest and
// tells the length. U+2588 takes the third branch and becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t ch) {
  const auto c = static_cast<uint32_t>(ch);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Spells out the escape byte so that a sequence can be read in a failure message.
std::string Printable(std::string_view sequence) {
  std::string out;
  for (char c : sequence) {
    if (c == '\x1b') {
      out += "ESC";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
  if (ch < 32) return Cp437Low[ch];
  if (ch == 127) return U'⌂';
  if (ch < 128) return ch;
  return Cp437High[ch - 128u];
}

TerminalEmulator::TerminalEmulator() : cells_(Rows * Columns) {}

void TerminalEmulator::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<uint8_t>(c));
}

// The cursor and the pen stay as they are; only the cells change.
void TerminalEmulator::FillWith(char32_t ch) {
  for (Cell& cell : cells_) cell = Cell{ch};
}

const TerminalEmulator::Cell& TerminalEmulator::At(int row, int column) const {
  // There is no range check: row must be 1 to 25 and column 1 to 80. Row 2, column 1 is index 80.
  return cells_[static_cast<size_t>((row - 1) * Columns + (column - 1))];
}

std::string TerminalEmulator::RowText(int row) const {
  return Text(row, 1, Columns);
}

// Stops at the right edge instead of running into the next row. The length counts cells, and the
// UTF-8 result can hold more bytes than that.
std::string TerminalEmulator::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= Columns; ++c) {
    AppendUtf8(text, At(row, c).ch);
  }
  return text;
}

std::string TerminalEmulator::Dump() const {
  std::string text;
  for (int row = 1; row <= Rows; ++row) {
    text += RowText(row);
    text += '\n';
  }
  return text;
}

// Bold is applied before the swap, so under reverse the brightness moves to the background with
// the colour. Bold, reversed red (1) on the default background becomes 9 on 0, then 0 on 9: DOS
// foreground 0 and background 12.
uint8_t TerminalEmulator::DosForeground(const Cell& cell) {
  uint8_t fg = cell.fg == DefaultColour ? 7 : cell.fg;
  uint8_t bg = cell.bg == DefaultColour ? 0 : cell.bg;
  if (cell.bold && fg < 8) fg = static_cast<uint8_t>(fg + 8);
  if (cell.reverse) std::swap(fg, bg);
  return static_cast<uint8_t>(AnsiToDos[fg & 7] | (fg & 8));
}

uint8_t TerminalEmulator::DosBackground(const Cell& cell) {
  uint8_t fg = cell.fg == DefaultColour ? 7 : cell.fg;
  uint8_t bg = cell.bg == DefaultColour ? 0 : cell.bg;
  if (cell.bold && fg < 8) fg = static_cast<uint8_t>(fg + 8);
  if (cell.reverse) std::swap(fg, bg);
  return static_cast<uint8_t>(AnsiToDos[bg & 7] | (bg & 8));
}

void TerminalEmulator::Byte(uint8_t byte) {
  switch (state_) {
    case State::Ground:
      // Continuation bytes are still due. Each adds six bits, so E2 96 88 grows from 0x2 to 0x96
      // to 0x2588 and is printed when the count reaches zero.
      if (utf8Left_ > 0) {
        if ((byte & 0xC0) == 0x80) {
          utf8_ = (utf8_ << 6) | (byte & 0x3Fu);
          if (--utf8Left_ == 0) Print(utf8_);
          return;
        }
        // The character was cut short: show a replacement mark, then treat this byte as a new
        // start, so that an ESC here still opens a sequence.
        utf8Left_ = 0;
        Print(U'\uFFFD');
      }
      if (byte == 0x1B) {
        state_ = State::Escape;
        sequence_ = "\x1b";
      } else if (byte < 0x20 || byte == 0x7F) {
        Control(byte);
      } else if (byte < 0x80) {
        Print(byte);
      } else if ((byte & 0xE0) == 0xC0) {
        utf8_ = byte & 0x1Fu;
        utf8Left_ = 1;
      } else if ((byte & 0xF0) == 0xE0) {
        utf8_ = byte & 0x0Fu;
        utf8Left_ = 2;
      } else if ((byte & 0xF8) == 0xF0) {
        utf8_ = byte & 0x07u;
        utf8Left_ = 3;
      } else {
        // A continuation byte with no lead byte, or a value of 0xF8 and above.
        Print(U'\uFFFD');
      }
      return;
    case State::Escape:
      sequence_ += static_cast<char>(byte);
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == ']') {
        state_ = State::Osc;
      } else if (byte == '(' || byte == ')' || byte == '*' || byte == '+') {
        state_ = State::Charset;
      } else {
        state_ = State::Ground;
        EscapeFinal(byte);
      }
      return;
    // The one byte that names the character set is swallowed; the choice has no effect on the
    // cells.
    case State::Charset:
      state_ = State::Ground;
      return;
    case State::Csi:
      // A new ESC breaks off the unfinished sequence, which is recorded as unknown before the next
      // one begins.
      if (byte == 0x1B) {
        unknown_.push_back(Printable(sequence_));
        state_ = State::Escape;
        sequence_ = "\x1b";
      } else if (byte < 0x20) {
        Control(byte);  // a terminal acts on controls inside a sequence
      } else {
        sequence_ += static_cast<char>(byte);
        // A byte in this range ends the sequence. By now sequence_ holds at least three bytes,
        // which CsiFinal relies on when it cuts out the body.
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::Ground;
          CsiFinal(byte);
        }
      }
      return;
    // The text is dropped unread. It ends at BEL, or at ESC together with whatever byte follows
    // it.
    case State::Osc:
      if (byte == 0x07) {
        state_ = State::Ground;
      } else if (byte == 0x1B) {
        state_ = State::OscEscape;
      }
      return;
    case State::OscEscape:
      state_ = State::Ground;
      return;
  }
}

void TerminalEmulator::Print(char32_t ch) {
  // The wrap is put off until another character comes. Text that exactly fills the bottom row
  // therefore does not scroll the screen by itself.
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 0;
    LineFeed();
  }
  Cell& cell = cells_[static_cast<size_t>(row_ * Columns + column_)];
  cell = pen_;
  cell.ch = ch;
  if (column_ == Columns - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void TerminalEmulator::Control(uint8_t byte) {
  switch (byte) {
    case 0x08:
      if (column_ > 0) --column_;
      wrapPending_ = false;
      break;
    case 0x09:
      // Tab stops are every eight columns: from column 10 to 16, and from 75 to 79, the last
      // column, rather than 80.
      column_ = std::min(Columns - 1, (column_ / 8 + 1) * 8);
      break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
      LineFeed();  // no carriage return: that is the line discipline's job
      break;
    case 0x0D:
      column_ = 0;
      wrapPending_ = false;
      break;
    default:
      break;  // bell, shifts and the rest show nothing
  }
}

void TerminalEmulator::EscapeFinal(uint8_t byte) {
  switch (byte) {
    case '7':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case '8':
      row_ = savedRow_;
      column_ = savedColumn_;
      wrapPending_ = false;
      break;
    // A whole new emulator takes this one's place, so unknown_ and replies_ are emptied along with
    // the screen.
    case 'c':
      *this = TerminalEmulator();
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      column_ = 0;
      LineFeed();
      break;
    case 'M':
      if (row_ > 0) --row_;
      break;
    case '=':
    case '>':
    case '\\':
      break;
    default:
      unknown_.push_back(Printable(sequence_));
      break;
  }
}

// An omitted number is stored as -1, and both it and 0 give the fallback. "ESC [ H" and "ESC [ 0;0
// H" thus both go to the top left.
int TerminalEmulator::Param(size_t index, int fallback) const {
  if (index >= params_.size() || params_[index] <= 0) return fallback;
  return params_[index];
}

void TerminalEmulator::CsiFinal(uint8_t final) {
  // The body between "ESC [" and the final byte: a private marker, then
  // numbers separated by ';'.
  std::string_view body(sequence_);
  // Drops two bytes in front and one behind: "5;10" is left of the seven bytes of ESC [ 5;10H.
  body = body.substr(2, body.size() - 3);
  privateMarker_ = !body.empty() && (body[0] == '?' || body[0] == '>' ||
                                     body[0] == '=' || body[0] == '<');
  const bool decPrivate = privateMarker_ && body[0] == '?';
  if (privateMarker_) body.remove_prefix(1);
  params_.clear();
  // -1 marks a number not given: ";10" yields -1 and 10.
  int value = -1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      params_.push_back(value);
      value = -1;
    }
  }
  // Runs even for an empty body, so params_ has at least one entry; the J and K cases read
  // params_[0] unchecked.
  params_.push_back(value);

  if (privateMarker_) {
    // Sequences with another marker, and private modes not named below, are passed over without
    // being recorded as unknown.
    if (!decPrivate || (final != 'h' && final != 'l')) return;
    const bool set = final == 'h';
    for (int mode : params_) {
      if (mode == 25) {
        cursorVisible_ = set;
      } else if (mode == 47 || mode == 1047 || mode == 1049) {
        // Entering twice would overwrite the saved normal screen with the alternate one, and
        // leaving without entering would restore cells that were never saved.
        if (set == alternate_) continue;
        if (set) {
          // Mode 1049 also keeps the cursor, in the same fields that ESC 7 and CSI s use, so a
          // save made in between replaces it.
          if (mode == 1049) {
            savedRow_ = row_;
            savedColumn_ = column_;
          }
          savedCells_ = cells_;
          std::fill(cells_.begin(), cells_.end(), Cell{});
        } else {
          cells_ = savedCells_;
          if (mode == 1049) {
            row_ = savedRow_;
            column_ = savedColumn_;
          }
        }
        alternate_ = set;
      }
    }
    return;
  }

  const int n = Param(0, 1);
  // Cursor moves may overshoot and are pulled back here: column 78 plus 5 ends at 79. Moving also
  // cancels a wrap that was put off.
  auto clampCursor = [this] {
    row_ = std::clamp(row_, 0, Rows - 1);
    column_ = std::clamp(column_, 0, Columns - 1);
    wrapPending_ = false;
  };
  switch (final) {
    case 'H':
    case 'f':
      row_ = Param(0, 1) - 1;
      column_ = Param(1, 1) - 1;
      clampCursor();
      break;
    case 'A':
      row_ -= n;
      clampCursor();
      break;
    case 'B':
    case 'e':
      row_ += n;
      clampCursor();
      break;
    case 'C':
    case 'a':
      column_ += n;
      clampCursor();
      break;
    case 'D':
      column_ -= n;
      clampCursor();
      break;
    case 'E':
      row_ += n;
      column_ = 0;
      clampCursor();
      break;
    case 'F':
      row_ -= n;
      column_ = 0;
      clampCursor();
      break;
    case 'G':
    case '`':
      column_ = n - 1;
      clampCursor();
      break;
    case 'd':
      row_ = n - 1;
      clampCursor();
      break;
    case 'J': {
      // An omitted number counts as 0 here. Modes 0 and 1 both include the cursor's own cell, and
      // the cursor does not move.
      const int mode = std::max(0, params_[0]);
      if (mode == 0) {
        Erase(row_, column_, Columns - 1);
        for (int r = row_ + 1; r < Rows; ++r) Erase(r, 0, Columns - 1);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) Erase(r, 0, Columns - 1);
        Erase(row_, 0, column_);
      } else {
        for (int r = 0; r < Rows; ++r) Erase(r, 0, Columns - 1);
      }
      break;
    }
    case 'K': {
      const int mode = std::max(0, params_[0]);
      if (mode == 0) {
        Erase(row_, column_, Columns - 1);
      } else if (mode == 1) {
        Erase(row_, 0, column_);
      } else {
        Erase(row_, 0, Columns - 1);
      }
      break;
    }
    case 'X':
      // The cursor's cell is the first of the n: from column 10 with n = 3, columns 10 to 12 are
      // erased.
      Erase(row_, column_, std::min(Columns - 1, column_ + n - 1));
      break;
    case 'm':
      Sgr();
      break;
    case 'r':
      scrollTop_ = std::clamp(Param(0, 1) - 1, 0, Rows - 1);
      // The bottom margin is never above the top one, so ScrollUp gets a range of at least one
      // row. "5;20" gives rows 4 and 19.
      scrollBottom_ = std::clamp(Param(1, Rows) - 1, scrollTop_, Rows - 1);
      row_ = 0;
      column_ = 0;
      wrapPending_ = false;
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      row_ = savedRow_;
      column_ = savedColumn_;
      wrapPending_ = false;
      break;
    case 'S':
      for (int i = 0; i < n; ++i) ScrollUp();
      break;
    case 'n':  // a question about the terminal: answer as an xterm would
      if (n == 6) {
        // The answer counts from 1: internal row 4, column 9 is reported as 5;10.
        replies_ += "\x1b[" + std::to_string(row_ + 1) + ";" +
                    std::to_string(column_ + 1) + "R";
      } else if (n == 5) {
        replies_ += "\x1b[0n";
      }
      break;
    case 'c':
      replies_ += "\x1b[?1;2c";
      break;
    case 't':
      break;  // window manipulation: nothing to show
    default:
      unknown_.push_back(Printable(sequence_));
      break;
  }
}

void TerminalEmulator::Sgr() {
  // Attributes apply from left to right, so "0;1;31" first resets the pen, then makes it bold,
  // then red.
  for (size_t i = 0; i < params_.size(); ++i) {
    const int p = std::max(0, params_[i]);
    if (p == 0) {
      pen_ = Cell{};
    } else if (p == 1) {
      pen_.bold = true;
    } else if (p == 22) {
      pen_.bold = false;
    } else if (p == 7) {
      pen_.reverse = true;
    } else if (p == 27) {
      pen_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      pen_.fg = static_cast<uint8_t>(p - 30);
    } else if (p == 39) {
      pen_.fg = DefaultColour;
    } else if (p >= 40 && p <= 47) {
      pen_.bg = static_cast<uint8_t>(p - 40);
    } else if (p == 49) {
      pen_.bg = DefaultColour;
    } else if (p >= 90 && p <= 97) {
      pen_.fg = static_cast<uint8_t>(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      pen_.bg = static_cast<uint8_t>(p - 100 + 8);
    } else if ((p == 38 || p == 48) && i + 2 < params_.size() &&
               params_[i + 1] == 5 && params_[i + 2] >= 0 &&
               params_[i + 2] < 16) {
      (p == 38 ? pen_.fg : pen_.bg) = static_cast<uint8_t>(params_[i + 2]);
      // Skips the two numbers already used; otherwise the last one of 38;5;1 would be read as
      // bold.
      i += 2;
    } else if (p == 38 || p == 48) {
      // Other extended colours end the whole sequence, as their numbers would be taken for
      // attributes: the 7 in 38;2;7;0;0 would switch on reverse.
      unknown_.push_back(Printable(sequence_));
      return;
    }
    // Other attributes (faint, italic, underline, blink) change no colour.
  }
}

// Only the bottom margin scrolls. A cursor below the region moves down to the last row and then
// stays there. The column is left alone.
void TerminalEmulator::LineFeed() {
  if (row_ == scrollBottom_) {
    ScrollUp();
  } else if (row_ < Rows - 1) {
    ++row_;
  }
}

void TerminalEmulator::ScrollUp() {
  const auto begin = cells_.begin() + scrollTop_ * Columns;
  const auto end = cells_.begin() + (scrollBottom_ + 1) * Columns;
  // The region's top row goes round to its bottom, where Erase blanks it; the others move up one,
  // and rows outside the margins are untouched.
  std::rotate(begin, begin + Columns, end);
  Erase(scrollBottom_, 0, Columns - 1);
}

// Both ends are included, and nothing happens when from is greater than to.
void TerminalEmulator::Erase(int row, int from, int to) {
  // Erased cells take the current background, as an xterm does.
  Cell blank;
  blank.bg = pen_.bg;
  for (int column = from; column <= to; ++column) {
    cells_[static_cast<size_t>(row * Columns + column)] = blank;
  }
}

}  // namespace e2e
