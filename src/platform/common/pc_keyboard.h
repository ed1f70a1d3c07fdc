// The PC keyboard: one row for each physical key, named as USB names it
// (its HID usage, which is also SDL's scancode) and as the browser names it
// (KeyboardEvent.code), with the PC's scan code and what the program's key
// read gave for the key alone, with Shift, with Ctrl and with Alt (a
// character code, or 0 and a second code for an extended key). The
// characters are those of the US layout; a backend takes printable
// characters from its own layout's text instead.
//
// The program's run-time library read the keyboard with the classic BIOS
// call, made for the 83-key keyboard: it drops every keystroke that only
// the enhanced keyboard has (F11 and F12, Alt with punctuation, with ESC,
// Backspace, Enter or Tab, Ctrl+Tab, Ctrl and Alt with the keys of the
// keypad and the grey block that the old keyboard gave nothing for), and
// gives a grey key its keypad twin's codes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// What one key press gives: nothing, one code, or 0 and a second code.
struct PcCodes {
  uint8_t length = 0;
  uint8_t codes[2] = {0, 0};

  constexpr bool operator==(const PcCodes&) const = default;
};

constexpr PcCodes PcChar(uint8_t code) {
  return PcCodes{1, {code, 0}};
}
constexpr PcCodes PcExtended(uint8_t second) {
  return PcCodes{2, {0, second}};
}
constexpr PcCodes PcNone{};

struct PcKey {
  uint16_t usage;         // USB HID usage (keyboard page) == SDL_Scancode
  std::string_view code;  // KeyboardEvent.code
  uint8_t scanCode;       // the PC's make code (set 1, without an E0 prefix)
  PcCodes plain, shift, ctrl, alt;
  // A keypad key that types its digit with Num Lock on and moves the
  // cursor with it off; Shift turns Num Lock round for the key, as on the
  // PC. The columns above are for Num Lock off.
  bool numPad = false;
};

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt; the right one is AltGr on most layouts
  bool numLock = false;
};

// Every key of the table.
std::span<const PcKey> PcKeys();

// The key with this USB usage, this KeyboardEvent.code, or (US layout) the
// key that types this character alone or with Shift; nullptr when none.
const PcKey* PcKeyForUsage(uint16_t usage);
const PcKey* PcKeyForCode(std::string_view code);
const PcKey* PcKeyForCharacter(uint8_t character);

// What the key gives with these modifiers. Ctrl and Alt together give
// nothing (AltGr often arrives as both); a backend that tells AltGr apart
// passes Alt alone, as the PC's keyboard driver took Ctrl+Alt+key.
PcCodes PcCodesFor(const PcKey& key, PcModifiers modifiers);

// A printable character (32 to 126) given by a key alone or with Shift
// depends on the layout: the backend takes it from the typed text.
bool PcCodesAreText(const PcKey& key, PcModifiers modifiers);

// The key event of a press that gives codes (one code, or 0 and a second).
InputEvent PcKeyEvent(const PcCodes& codes);

}  // namespace platform
