/*
 * Holds one table of keys and answers from it what a key press gives under the modifiers held. A
 * backend finds the key's row by usage number, by code name or by character, passes it to
 * PcCodesFor with the modifiers, and makes the result into an input event with PcKeyEvent.
 * PcCodesAreText tells whether the same press gives a printable character. The table is constant
 * and nothing else is kept between calls, so the modifiers, Num Lock included, must come with each
 * question.
 */
#include "platform/common/pc_keyboard.h"

namespace platform {

namespace {

constexpr PcCodes C(uint8_t code) {
  return PcChar(code);
}
// The second code is given in full because it need not be the key's scan code: Alt with A gives
// 0x1E, which is that key's own, but Alt with 1 gives 0x78 where the key's own is 0x02.
constexpr PcCodes X(uint8_t second) {
  return PcExtended(second);
}
// Marks a combination that gives no keystroke, such as Ctrl with 1, or F11 whatever is held.
constexpr PcCodes N = PcNone;

// clang-format off
constexpr PcKey Keys[] = {
    // usage, code, scan code, alone, Shift, Ctrl, Alt
    {4, "KeyA", 0x1E, C('a'), C('A'), C(1), X(0x1E)},
    {5, "KeyB", 0x30, C('b'), C('B'), C(2), X(0x30)},
    {6, "KeyC", 0x2E, C('c'), C('C'), C(3), X(0x2E)},
    {7, "KeyD", 0x20, C('d'), C('D'), C(4), X(0x20)},
    {8, "KeyE", 0x12, C('e'), C('E'), C(5), X(0x12)},
    {9, "KeyF", 0x21, C('f'), C('F'), C(6), X(0x21)},
    {10, "KeyG", 0x22, C('g'), C('G'), C(7), X(0x22)},
    {11, "KeyH", 0x23, C('h'), C('H'), C(8), X(0x23)},
    {12, "KeyI", 0x17, C('i'), C('I'), C(9), X(0x17)},
    {13, "KeyJ", 0x24, C('j'), C('J'), C(10), X(0x24)},
    {14, "KeyK", 0x25, C('k'), C('K'), C(11), X(0x25)},
    {15, "KeyL", 0x26, C('l'), C('L'), C(12), X(0x26)},
    {16, "KeyM", 0x32, C('m'), C('M'), C(13), X(0x32)},
    {17, "KeyN", 0x31, C('n'), C('N'), C(14), X(0x31)},
    {18, "KeyO", 0x18, C('o'), C('O'), C(15), X(0x18)},
    {19, "KeyP", 0x19, C('p'), C('P'), C(16), X(0x19)},
    {20, "KeyQ", 0x10, C('q'), C('Q'), C(17), X(0x10)},
    {21, "KeyR", 0x13, C('r'), C('R'), C(18), X(0x13)},
    {22, "KeyS", 0x1F, C('s'), C('S'), C(19), X(0x1F)},
    {23, "KeyT", 0x14, C('t'), C('T'), C(20), X(0x14)},
    {24, "KeyU", 0x16, C('u'), C('U'), C(21), X(0x16)},
    {25, "KeyV", 0x2F, C('v'), C('V'), C(22), X(0x2F)},
    {26, "KeyW", 0x11, C('w'), C('W'), C(23), X(0x11)},
    {27, "KeyX", 0x2D, C('x'), C('X'), C(24), X(0x2D)},
    {28, "KeyY", 0x15, C('y'), C('Y'), C(25), X(0x15)},
    {29, "KeyZ", 0x2C, C('z'), C('Z'), C(26), X(0x2C)},
    {30, "Digit1", 0x02, C('1'), C('!'), N, X(0x78)},
    {31, "Digit2", 0x03, C('2'), C('@'), X(0x03), X(0x79)},
    {32, "Digit3", 0x04, C('3'), C('#'), N, X(0x7A)},
    {33, "Digit4", 0x05, C('4'), C('$'), N, X(0x7B)},
    {34, "Digit5", 0x06, C('5'), C('%'), N, X(0x7C)},
    {35, "Digit6", 0x07, C('6'), C('^'), C(30), X(0x7D)},
    {36, "Digit7", 0x08, C('7'), C('&'), N, X(0x7E)},
    {37, "Digit8", 0x09, C('8'), C('*'), N, X(0x7F)},
    {38, "Digit9", 0x0A, C('9'), C('('), N, X(0x80)},
    {39, "Digit0", 0x0B, C('0'), C(')'), N, X(0x81)},
    {40, "Enter", 0x1C, C(13), C(13), C(10), N},
    {41, "Escape", 0x01, C(27), C(27), C(27), N},
    {42, "Backspace", 0x0E, C(8), C(8), C(127), N},
    {43, "Tab", 0x0F, C(9), X(0x0F), N, N},
    {44, "Space", 0x39, C(' '), C(' '), C(' '), C(' ')},
    {45, "Minus", 0x0C, C('-'), C('_'), C(31), X(0x82)},
    {46, "Equal", 0x0D, C('='), C('+'), N, X(0x83)},
    {47, "BracketLeft", 0x1A, C('['), C('{'), C(27), N},
    {48, "BracketRight", 0x1B, C(']'), C('}'), C(29), N},
    {49, "Backslash", 0x2B, C('\\'), C('|'), C(28), N},
    {51, "Semicolon", 0x27, C(';'), C(':'), N, N},
    {52, "Quote", 0x28, C('\''), C('"'), N, N},
    {53, "Backquote", 0x29, C('`'), C('~'), N, N},
    {54, "Comma", 0x33, C(','), C('<'), N, N},
    {55, "Period", 0x34, C('.'), C('>'), N, N},
    {56, "Slash", 0x35, C('/'), C('?'), N, N},
    {58, "F1", 0x3B, X(0x3B), X(0x54), X(0x5E), X(0x68)},
    {59, "F2", 0x3C, X(0x3C), X(0x55), X(0x5F), X(0x69)},
    {60, "F3", 0x3D, X(0x3D), X(0x56), X(0x60), X(0x6A)},
    {61, "F4", 0x3E, X(0x3E), X(0x57), X(0x61), X(0x6B)},
    {62, "F5", 0x3F, X(0x3F), X(0x58), X(0x62), X(0x6C)},
    {63, "F6", 0x40, X(0x40), X(0x59), X(0x63), X(0x6D)},
    {64, "F7", 0x41, X(0x41), X(0x5A), X(0x64), X(0x6E)},
    {65, "F8", 0x42, X(0x42), X(0x5B), X(0x65), X(0x6F)},
    {66, "F9", 0x43, X(0x43), X(0x5C), X(0x66), X(0x70)},
    {67, "F10", 0x44, X(0x44), X(0x5D), X(0x67), X(0x71)},
    {68, "F11", 0x57, N, N, N, N},
    {69, "F12", 0x58, N, N, N, N},
    {73, "Insert", 0x52, X(0x52), X(0x52), N, N},
    {74, "Home", 0x47, X(0x47), X(0x47), X(0x77), N},
    {75, "PageUp", 0x49, X(0x49), X(0x49), X(0x84), N},
    {76, "Delete", 0x53, X(0x53), X(0x53), N, N},
    {77, "End", 0x4F, X(0x4F), X(0x4F), X(0x75), N},
    {78, "PageDown", 0x51, X(0x51), X(0x51), X(0x76), N},
    {79, "ArrowRight", 0x4D, X(0x4D), X(0x4D), X(0x74), N},
    {80, "ArrowLeft", 0x4B, X(0x4B), X(0x4B), X(0x73), N},
    {81, "ArrowDown", 0x50, X(0x50), X(0x50), N, N},
    {82, "ArrowUp", 0x48, X(0x48), X(0x48), N, N},
    {84, "NumpadDivide", 0x35, C('/'), C('/'), N, N},
    {85, "NumpadMultiply", 0x37, C('*'), C('*'), N, N},
    {86, "NumpadSubtract", 0x4A, C('-'), C('-'), N, N},
    {87, "NumpadAdd", 0x4E, C('+'), C('+'), N, N},
    {88, "NumpadEnter", 0x1C, C(13), C(13), C(10), N},
    // The keypad's digits: with Alt they entered a character by its number,
    // which gave nothing at the press itself.
    {89, "Numpad1", 0x4F, X(0x4F), C('1'), X(0x75), N, true},
    {90, "Numpad2", 0x50, X(0x50), C('2'), N, N, true},
    {91, "Numpad3", 0x51, X(0x51), C('3'), X(0x76), N, true},
    {92, "Numpad4", 0x4B, X(0x4B), C('4'), X(0x73), N, true},
    {93, "Numpad5", 0x4C, N, C('5'), N, N, true},
    {94, "Numpad6", 0x4D, X(0x4D), C('6'), X(0x74), N, true},
    {95, "Numpad7", 0x47, X(0x47), C('7'), X(0x77), N, true},
    {96, "Numpad8", 0x48, X(0x48), C('8'), N, N, true},
    {97, "Numpad9", 0x49, X(0x49), C('9'), X(0x84), N, true},
    {98, "Numpad0", 0x52, X(0x52), C('0'), N, N, true},
    {99, "NumpadDecimal", 0x53, X(0x53), C('.'), N, N, true},
    // The extra key of the 102-key keyboard, beside the left Shift.
    {100, "IntlBackslash", 0x56, C('\\'), C('|'), N, N},
};
// clang-format on

constexpr bool Printable(const PcCodes& codes) {
  // The range leaves out the one-code keys that are not text: Enter (13), Tab (9), Escape (27) and
  // the 127 of Ctrl with Backspace.
  return codes.length == 1 && codes.codes[0] >= 32 && codes.codes[0] <= 126;
}

}  // namespace

// The span views the static table, so it and the key pointers from the lookups below stay valid
// for the whole run and are not to be freed.
std::span<const PcKey> PcKeys() {
  return Keys;
}

// Null for a usage the table has no row for, such as 50 or 57, so the caller must test the result.
const PcKey* PcKeyForUsage(uint16_t usage) {
  for (const PcKey& key : Keys) {
    if (key.usage == usage) return &key;
  }
  return nullptr;
}

// The name must match exactly, case included. It tells twin keys apart: "Enter" and "NumpadEnter"
// are separate rows.
const PcKey* PcKeyForCode(std::string_view code) {
  for (const PcKey& key : Keys) {
    if (key.code == code) return &key;
  }
  return nullptr;
}

// Finds the key that types a character alone or with Shift; codes made with Ctrl or Alt are not
// looked for. The first row that fits wins, so a backslash is the "Backslash" key and not
// "IntlBackslash".
const PcKey* PcKeyForCharacter(uint8_t character) {
  // The main block first: '1' is the digit row's, not the keypad's.
  for (const PcKey& key : Keys) {
    if (key.code.starts_with("Numpad")) continue;
    // The result does not say which of the two matched: both 'a' and 'A' give KeyA, and a caller
    // that needs Shift has to compare for itself.
    if (key.plain == PcChar(character) || key.shift == PcChar(character)) {
      return &key;
    }
  }
  return nullptr;
}

// Picks one column of the key's row. Alt and Ctrl are settled before Shift and Num Lock, which
// therefore change nothing while either is held: Ctrl and Shift with F1 still give 0x5E.
PcCodes PcCodesFor(const PcKey& key, PcModifiers modifiers) {
  // Tested first, as either test below would otherwise answer for the pair.
  if (modifiers.ctrl && modifiers.alt) return PcNone;
  if (modifiers.alt) return key.alt;
  if (modifiers.ctrl) return key.ctrl;
  bool shifted = modifiers.shift;
  // Num Lock and Shift cancel out on the keypad. Numpad7 alone gives Home (0x47), with Num Lock
  // '7', and with both Home again; keys without the numPad mark ignore Num Lock.
  if (key.numPad && modifiers.numLock) shifted = !shifted;
  return shifted ? key.shift : key.plain;
}

bool PcCodesAreText(const PcKey& key, PcModifiers modifiers) {
  // The modifiers need their own test, as the codes alone are not enough: Ctrl or Alt with Space
  // still gives a plain space, which is printable but does not count as text here.
  return !modifiers.ctrl && !modifiers.alt &&
         Printable(PcCodesFor(key, modifiers));
}

// Any length but 2 goes out as a one-code event, so a caller must drop a press that gives nothing
// before it comes here.
InputEvent PcKeyEvent(const PcCodes& codes) {
  return codes.length == 2 ? ExtendedKeyEvent(codes.codes[1])
                           : KeyEvent(codes.codes[0]);
}

}  // namespace platform
