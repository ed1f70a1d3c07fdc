/*
 * Runs a libvterm terminal of 25 rows by 80 columns and answers questions about what it shows.
 * Feed hands bytes to libvterm, which updates cells, cursor and pen, and meanwhile calls the
 * static functions of Callbacks with the emulator as user pointer; these keep the cursor and
 * screen flags, the replies and the unrecognised sequences. At and Pen turn libvterm's zero-based
 * positions and tagged colours into a Cell with ANSI numbers, and the text functions build on At.
 * DosColours turns a Cell into PC colours only when asked. The code page 437 tables work without
 * an emulator.
 */
#include "support/real_run/e2e_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace e2e {

namespace {

// Code page 437 as the PC showed it; 0 shows as a blank.
constexpr std::u32string_view Cp437Low = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view Cp437High =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// One code point stands for each byte, so a character lost from a table would shift all those
// after it; the sizes are checked at compile time.
static_assert(Cp437Low.size() == 32);
static_assert(Cp437High.size() == 128);

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to the PC's (black, blue, green, cyan, red, magenta, brown, light grey).
constexpr uint8_t AnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
  if (ch < 32) return Cp437Low[ch];
  // 127 falls between the tables: the low one ends at 31 and the high one starts at 128.
  if (ch == 127) return U'⌂';
  if (ch < 128) return ch;
  return Cp437High[ch - 128u];
}

struct TerminalEmulator::Callbacks {
  static TerminalEmulator& Of(void* user) {
    return *static_cast<TerminalEmulator*>(user);
  }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      Of(user).cursorVisible_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_ALTSCREEN) {
      Of(user).alternate_ = value->boolean != 0;
    }
    // A 0 would tell libvterm that the change is refused, and it would keep the old value, so the
    // properties not stored here are accepted too.
    return 1;
  }

  static void Output(const char* bytes, size_t length, void* user) {
    Of(user).replies_.append(bytes, length);
  }

  // Spells the sequence out again for Unknown(). A missing argument leaves its place empty: leader
  // "?", arguments 5 and missing, command 'z' give "ESC[?5;z". CSI_ARG strips the flag bit that
  // libvterm keeps in the number.
  static int Csi(const char* leader, const long args[], int count,
                 const char* intermediates, char command, void* user) {
    if (command == 't') return 1;  // window manipulation: nothing to show
    std::string text = "ESC[";
    if (leader != nullptr) text += leader;
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ';';
      if (!CSI_ARG_IS_MISSING(args[i])) {
        text += std::to_string(CSI_ARG(args[i]));
      }
    }
    if (intermediates != nullptr) text += intermediates;
    text += command;
    Of(user).unknown_.push_back(text);
    return 1;
  }

  static int Osc(const char* command, size_t length, void* user) {
    Of(user).unknown_.push_back("ESC]" + std::string(command, length));
    return 1;
  }

  static int Dcs(const char* command, size_t length, void* user) {
    Of(user).unknown_.push_back("ESCP" + std::string(command, length));
    return 1;
  }
};

namespace {

uint8_t ColourOf(const VTermColor& colour, bool foreground) {
  // The default flag is tested first, because a default colour carries a concrete colour as well
  // and would be taken for that.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour)
                 : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return TerminalEmulator::DefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    return colour.indexed.idx;
  }
  return TerminalEmulator::OtherColour;
}

// Maps the low three bits and keeps bit 3, the bright one: ANSI 9 gives 4 | 8 = 12. OtherColour
// has to leave first, as 254 would come out as 11, a valid colour.
uint8_t DosColour(uint8_t ansi) {
  if (ansi == TerminalEmulator::OtherColour) return ansi;
  return static_cast<uint8_t>(AnsiToDos[ansi & 7] | (ansi & 8));
}

// The DOS foreground and background of a cell.
std::pair<uint8_t, uint8_t> DosColours(const TerminalEmulator::Cell& cell) {
  uint8_t fg = cell.fg == TerminalEmulator::DefaultColour ? 7 : cell.fg;
  uint8_t bg = cell.bg == TerminalEmulator::DefaultColour ? 0 : cell.bg;
  // Bold acts on the foreground before the swap, so a bold reversed cell in default colours goes
  // from 15 on 0 to 0 on 15. OtherColour and bright colours are not below 8 and stay as they are.
  if (cell.bold && fg < 8) fg = static_cast<uint8_t>(fg + 8);
  if (cell.reverse) std::swap(fg, bg);
  return {DosColour(fg), DosColour(bg)};
}

}  // namespace

TerminalEmulator::TerminalEmulator() {
  vterm_ = vterm_new(Rows, Columns);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &Callbacks::Output, this);
  state_ = vterm_obtain_state(vterm_);
  screen_ = vterm_obtain_screen(vterm_);
  // Static, because libvterm keeps the pointer to the table and does not copy it; the same holds
  // for the parser table below.
  static const VTermScreenCallbacks screenCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &Callbacks::SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  static const VTermParserCallbacks unknown = {
      .text = nullptr,
      .control = nullptr,
      .escape = nullptr,
      .csi = &Callbacks::Csi,
      .osc = &Callbacks::Osc,
      .dcs = &Callbacks::Dcs,
      .resize = nullptr,
  };
  vterm_screen_set_unrecognised_fallbacks(screen_, &unknown, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes last, so that property changes made by the reset already reach SetTermProp.
  vterm_screen_reset(screen_, 1);
}

TerminalEmulator::~TerminalEmulator() {
  // Frees the state and the screen too; both belong to vterm_.
  vterm_free(vterm_);
}

void TerminalEmulator::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void TerminalEmulator::FillWith(char32_t ch) {
  std::string cell;
  AppendUtf8(cell, ch);
  std::string text;
  // Rows follow each other by autowrap, without line breaks. The 2000th character only leaves a
  // wrap pending in the last cell, so nothing scrolls; this needs a ch that is one column wide.
  for (int i = 0; i < Rows * Columns; ++i) text += cell;
  // Saved and restored: the cursor, its pending wrap and the pen.
  Feed(
      "\x1b"
      "7\x1b[0m\x1b[H" +
      text +
      "\x1b"
      "8");
}

TerminalEmulator::Cell TerminalEmulator::At(int row, int column) const {
  VTermScreenCell got{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &got);
  Cell cell;
  // libvterm marks an empty cell with 0; combining characters after the first are dropped.
  cell.ch = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
  cell.fg = ColourOf(got.fg, true);
  cell.bg = ColourOf(got.bg, false);
  cell.bold = got.attrs.bold != 0;
  cell.reverse = got.attrs.reverse != 0;
  return cell;
}

int TerminalEmulator::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int TerminalEmulator::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  // After a character in column 80 the cursor stays there with its wrap pending, so this gives 80
  // and not 81.
  return pos.col + 1;
}

TerminalEmulator::Cell TerminalEmulator::Pen() const {
  Cell pen;
  VTermValue value{};
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  pen.fg = ColourOf(value.color, true);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  pen.bg = ColourOf(value.color, false);
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &value);
  pen.bold = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &value);
  pen.reverse = value.boolean != 0;
  return pen;
}

std::string TerminalEmulator::RowText(int row) const {
  return Text(row, 1, Columns);
}

std::string TerminalEmulator::Text(int row, int column, int length) const {
  std::string text;
  // Stops at the right edge: column 78 with length 10 gives three characters.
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

uint8_t TerminalEmulator::DosForeground(const Cell& cell) {
  return DosColours(cell).first;
}

uint8_t TerminalEmulator::DosBackground(const Cell& cell) {
  return DosColours(cell).second;
}

}  // namespace e2e
