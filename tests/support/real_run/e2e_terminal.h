// A terminal emulator for the end-to-end tests, written by other hands
// than the program's ANSI writer: libvterm (as in Neovim's terminal) reads
// what the program wrote to its pseudo-terminal and keeps the 80x25
// cells, their colours and the cursor, the way an xterm shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

// The code page 437 character as Unicode.
char32_t Cp437ToUnicode(uint8_t ch);

class TerminalEmulator {
 public:
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;
  static constexpr uint8_t DefaultColour = 255;
  // A colour the PC has no number for (a 256-colour or direct one).
  static constexpr uint8_t OtherColour = 254;

  struct Cell {
    char32_t ch = U' ';
    uint8_t fg = DefaultColour;  // ANSI colour 0..15 (8..15 bright)
    uint8_t bg = DefaultColour;
    bool bold = false;
    bool reverse = false;
  };

  TerminalEmulator();
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  // Takes bytes as the program wrote them; sequences may be split.
  void Feed(std::string_view bytes);

  // Fills every cell with ch in the default colours, as if the terminal
  // showed something before the program started; the cursor stays.
  void FillWith(char32_t ch);

  // 1-based, as the console counts.
  Cell At(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AlternateScreen() const { return alternate_; }
  // The colours that the next text would get.
  Cell Pen() const;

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
  // the default colours are light grey on black, bold brightens;
  // OtherColour for a colour the PC has no number for.
  static uint8_t DosForeground(const Cell& cell);
  static uint8_t DosBackground(const Cell& cell);

 private:
  struct Callbacks;  // libvterm's, in the source file
  friend struct Callbacks;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  bool cursorVisible_ = true;
  bool alternate_ = false;
  std::vector<std::string> unknown_;
  std::string replies_;
};

}  // namespace e2e
