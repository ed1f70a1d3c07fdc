#include "platform/terminal/terminal_keys.h"

#include <array>

#include "platform/common/cp437.h"
#include "platform/common/pc_keyboard.h"

namespace platform {

namespace {

constexpr uint8_t Esc = 27;
constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;
constexpr uint8_t Del = 127;
constexpr uint8_t Backspace = 8;
constexpr size_t LongestParams = 16;
// A key that the program's keyboard read does not give (scan code 0).
constexpr uint8_t NoKey = 0;

bool IsFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsParamOrIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Only plain numeric parameters ("1;5") are keys; private forms such as
// "?1" or ">0" are reports, not keys.
bool NumericParams(const std::string& params) {
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

int FirstNumber(const std::string& params) {
  int value = 0;
  for (char c : params) {
    if (c == ';') break;
    value = value * 10 + (c - '0');
    if (value > 999) return -1;
  }
  return value;
}

// CSI n ~ : the editing keys and the function keys of xterm, rxvt and the
// Linux console.
struct TildeKey {
  int number;
  uint8_t scanCode;
};
constexpr TildeKey TildeKeys[] = {
    {1, scan::Home},    {2, scan::Ins},     {3, scan::Del},
    {4, scan::End},     {5, scan::PgUp},    {6, scan::PgDn},
    {7, scan::Home},    {8, scan::End},     {11, scan::F1},
    {12, scan::F1 + 1}, {13, scan::F1 + 2}, {14, scan::F1 + 3},
    {15, scan::F1 + 4}, {17, scan::F1 + 5}, {18, scan::F1 + 6},
    {19, scan::F1 + 7}, {20, scan::F1 + 8}, {21, scan::F1 + 9},
    {23, NoKey},        {24, NoKey},  // F11 and F12: no key to the program
};

// The final letter of CSI and SS3 forms: cursor keys, Home, End, F1..F4.
struct LetterKey {
  uint8_t final;
  uint8_t scanCode;
};
constexpr LetterKey LetterKeys[] = {
    {'A', scan::Up},     {'B', scan::Down},   {'C', scan::Right},
    {'D', scan::Left},   {'H', scan::Home},   {'F', scan::End},
    {'P', scan::F1},     {'Q', scan::F1 + 1}, {'R', scan::F1 + 2},
    {'S', scan::F1 + 3},
};

// The keypad in application mode (SS3 forms): what its keys stand for.
struct KeypadKey {
  uint8_t final;
  uint8_t code;
};
constexpr KeypadKey KeypadKeys[] = {
    {'M', Cr},  {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};

bool LetterScanCode(uint8_t final, uint8_t& scanCode) {
  for (const LetterKey& key : LetterKeys) {
    if (key.final == final) {
      scanCode = key.scanCode;
      return true;
    }
  }
  return false;
}

}  // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes, uint64_t at) {
  for (char c : bytes) Feed(static_cast<uint8_t>(c), at);
}

void TerminalKeyDecoder::Feed(uint8_t byte, uint64_t at) {
  // A byte that comes after the time-out does not continue a sequence.
  Expire(at);
  switch (state_) {
    case State::Ground:
      Ground(byte, at);
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        params_.clear();
        last_ = at;
      } else if (byte == 'O') {
        state_ = State::Ss3;
        params_.clear();
        last_ = at;
      } else if (at == last_ && AltKey(byte)) {
        // A terminal sends Alt and a key as ESC and the key, in one write.
        state_ = State::Ground;
      } else {
        // ESC and another key: the ESC key, then that key.
        state_ = State::Ground;
        Emit(Esc);
        Ground(byte, at);
      }
      return;
    case State::Csi:
      last_ = at;
      if (byte == '[' && params_.empty()) {
        state_ = State::LinuxFKey;
      } else if (IsParamOrIntermediate(byte)) {
        params_.push_back(static_cast<char>(byte));
        if (params_.size() > LongestParams) state_ = State::CsiSkip;
      } else if (IsFinal(byte)) {
        state_ = State::Ground;
        FinishCsi(byte);
      } else {
        // Not part of any sequence: the sequence so far is dropped.
        state_ = State::Ground;
        Ground(byte, at);
      }
      return;
    case State::CsiSkip:
      last_ = at;
      if (IsFinal(byte)) {
        state_ = State::Ground;
      } else if (!IsParamOrIntermediate(byte)) {
        state_ = State::Ground;
        Ground(byte, at);
      }
      return;
    case State::LinuxFKey:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        EmitExtended(static_cast<uint8_t>(scan::F1 + (byte - 'A')));
      } else if (!IsFinal(byte)) {
        Ground(byte, at);
      }
      return;
    case State::Ss3:
      last_ = at;
      if (byte >= '0' && byte <= ';' && params_.size() < LongestParams) {
        params_.push_back(static_cast<char>(byte));  // modifiers
      } else if (IsFinal(byte)) {
        state_ = State::Ground;
        FinishSs3(byte);
      } else {
        state_ = State::Ground;
        Ground(byte, at);
      }
      return;
    case State::Utf8:
      if (!IsContinuation(byte)) {
        // Not UTF-8 after all: a terminal of a one-byte character set.
        EndBrokenUtf8();
        Ground(byte, at);
        return;
      }
      last_ = at;
      utf8Bytes_.push_back(static_cast<char>(byte));
      utf8_ = (utf8_ << 6) | (byte & 0x3F);
      if (--utf8Left_ > 0) return;
      state_ = State::Ground;
      {
        // Overlong forms and surrogates are not characters.
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = utf8_ >= Smallest[utf8Length_] && utf8_ <= 0x10FFFF &&
                     (utf8_ < 0xD800 || utf8_ > 0xDFFF);
        if (valid) EmitCharacter(utf8_);
      }
      return;
  }
}

void TerminalKeyDecoder::Ground(uint8_t byte, uint64_t at) {
  bool afterCr = crAt_ && crTime_ == at;
  crAt_ = false;
  if (byte == Esc) {
    state_ = State::Escape;
    last_ = at;
  } else if (byte == Cr) {
    Emit(Cr);
    crAt_ = true;
    crTime_ = at;
  } else if (byte == Lf) {
    // CR LF in one read is one line end; a lone LF is Enter too.
    if (!afterCr) Emit(Cr);
  } else if (byte == Del) {
    Emit(Backspace);
  } else if (byte == 0) {
    EmitExtended(scan::CtrlAt);
  } else if (byte < 0x80) {
    Emit(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    utf8Left_ = utf8Length_ - 1;
    utf8_ = byte & (0x7F >> utf8Length_);
    utf8Bytes_.assign(1, static_cast<char>(byte));
    state_ = State::Utf8;
    last_ = at;
  } else {
    // A byte that cannot start UTF-8 is a character of a one-byte set.
    EmitLatin1(byte);
  }
}

bool TerminalKeyDecoder::AltKey(uint8_t byte) {
  if (byte == Esc) return false;
  const PcKey* key = PcKeyForCharacter(byte == Del ? Backspace : byte);
  if (key == nullptr) return false;
  // Alt with a key that gives nothing with Alt (punctuation, Enter, Tab,
  // Backspace) is still one keystroke: it gives nothing at all.
  if (key->alt.length == 0) return true;
  keys_.push_back(key->alt.length == 2 ? ExtendedKeyEvent(key->alt.codes[1])
                                       : KeyEvent(key->alt.codes[0]));
  return true;
}

void TerminalKeyDecoder::EmitCharacter(char32_t character) {
  // Every key is a key: one that code page 437 cannot show, or shows as
  // the symbol of a control code, comes as '?', the usual stand-in of a
  // character set conversion (and never as ESC or Enter).
  uint8_t code = 0;
  if (!UnicodeToCp437(character, code) || code < 0x20) code = '?';
  Emit(code);
}

void TerminalKeyDecoder::EmitLatin1(uint8_t byte) {
  // The C1 control codes are no keys.
  if (byte >= 0xA0) EmitCharacter(byte);
}

void TerminalKeyDecoder::EndBrokenUtf8() {
  state_ = State::Ground;
  for (char c : utf8Bytes_) EmitLatin1(static_cast<uint8_t>(c));
  utf8Bytes_.clear();
}

void TerminalKeyDecoder::FinishCsi(uint8_t final) {
  if (!NumericParams(params_)) return;
  uint8_t scanCode = 0;
  if (final == '~') {
    int number = FirstNumber(params_);
    for (const TildeKey& key : TildeKeys) {
      if (key.number == number) {
        if (key.scanCode != NoKey) EmitExtended(key.scanCode);
        return;
      }
    }
  } else if (final == 'Z') {
    EmitExtended(scan::ShiftTab);
  } else if (LetterScanCode(final, scanCode)) {
    EmitExtended(scanCode);
  }
}

void TerminalKeyDecoder::FinishSs3(uint8_t final) {
  if (!NumericParams(params_)) return;
  uint8_t scanCode = 0;
  if (LetterScanCode(final, scanCode)) {
    EmitExtended(scanCode);
    return;
  }
  for (const KeypadKey& key : KeypadKeys) {
    if (key.final == final) {
      Emit(key.code);
      return;
    }
  }
}

void TerminalKeyDecoder::Expire(uint64_t now) {
  if (state_ == State::Ground || now < last_ + EscapeTimeout) return;
  // ESC, or ESC and '[' or 'O' with nothing after them, were typed as keys.
  if (state_ == State::Escape) {
    Emit(Esc);
  } else if ((state_ == State::Csi || state_ == State::Ss3) &&
             params_.empty()) {
    Emit(Esc);
    Emit(state_ == State::Csi ? '[' : 'O');
  } else if (state_ == State::Utf8) {
    EndBrokenUtf8();
  }
  state_ = State::Ground;
}

uint64_t TerminalKeyDecoder::Deadline() const {
  return state_ == State::Ground ? 0 : last_ + EscapeTimeout;
}

bool TerminalKeyDecoder::Next(InputEvent& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void TerminalKeyDecoder::Emit(uint8_t code) {
  keys_.push_back(KeyEvent(code));
}

void TerminalKeyDecoder::EmitExtended(uint8_t scanCode) {
  keys_.push_back(ExtendedKeyEvent(scanCode));
}

}  // namespace platform
