// A small terminal emulator for the end-to-end tests: it reads what the
// program wrote to its pseudo-terminal and keeps the 80x25 cells, their
// colours and the cursor, the way an xterm would show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// The code page 437 character as Unicode.
char32_t Cp437ToUnicode(uint8_t ch);

class TerminalEmulator {
 public:
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;
  static constexpr uint8_t DefaultColour = 255;

  struct Cell {
    char32_t ch = U' ';
    uint8_t fg = DefaultColour;  // ANSI colour 0..15 (8..15 bright)
    uint8_t bg = DefaultColour;
    bool bold = false;
    bool reverse = false;
  };

  TerminalEmulator();

  // Takes bytes as the program wrote them; sequences may be split.
  void Feed(std::string_view bytes);

  // Fills every cell with ch in the default colours, as if the terminal
  // showed something before the program started.
  void FillWith(char32_t ch);

  // 1-based, as the console counts.
  const Cell& At(int row, int column) const;
  int CursorRow() const { return row_ + 1; }
  int CursorColumn() const { return column_ + 1; }
  bool CursorVisible() const { return cursorVisible_; }
  bool AlternateScreen() const { return alternate_; }
  // The colours that the next text would get.
  const Cell& Pen() const { return pen_; }

  // The text of one row, or of length cells from a column on, as UTF-8.
  std::string RowText(int row) const;
  std::string Text(int row, int column, int length) const;
  // The whole screen, one line a row, for failure messages.
  std::string Dump() const;
  // What the terminal answers to the program's questions (cursor
  // position, device attributes); the caller writes it back.
  std::string TakeReplies() { return std::exchange(replies_, {}); }
  // Sequences the emulator does not know, for failure messages.
  const std::vector<std::string>& Unknown() const { return unknown_; }

  // The DOS colour number (0..15) a cell shows, as the program meant it:
  // the default colours are light grey on black, bold brightens.
  static uint8_t DosForeground(const Cell& cell);
  static uint8_t DosBackground(const Cell& cell);

 private:
  enum class State : uint8_t { Ground, Escape, Charset, Csi, Osc, OscEscape };

  void Byte(uint8_t byte);
  void Print(char32_t ch);
  void Control(uint8_t byte);
  void EscapeFinal(uint8_t byte);
  void CsiFinal(uint8_t byte);
  void Sgr();
  void LineFeed();
  void Erase(int row, int from, int to);
  void ScrollUp();
  int Param(size_t index, int fallback) const;

  std::vector<Cell> cells_;
  std::vector<Cell> savedCells_;  // the normal screen while the other shows
  int row_ = 0, column_ = 0;
  bool wrapPending_ = false;
  int savedRow_ = 0, savedColumn_ = 0;
  int scrollTop_ = 0, scrollBottom_ = Rows - 1;
  bool cursorVisible_ = true;
  bool alternate_ = false;
  Cell pen_;

  State state_ = State::Ground;
  std::string sequence_;
  std::vector<int> params_;
  bool privateMarker_ = false;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  std::vector<std::string> unknown_;
  std::string replies_;
};

}  // namespace e2e
