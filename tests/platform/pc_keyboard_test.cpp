// The PC key table against the PC's own reference: the key words of the
// enhanced keyboard's read (scan code in the high byte, character in the
// low byte; a low byte of 0 is an extended key, read as 0 and then the high
// byte), written out here key by key, independently of the table, and the
// classic read's rule for the keystrokes of the 83-key keyboard applied to
// them, as the program's run-time library read the keyboard.
#include "platform/common/pc_keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/sdl/sdl_input.h"

namespace {

using platform::PcCodes;

struct Reference {
  SDL_Scancode scancode;
  const char* code;
  uint8_t scanCode;
  // Enhanced key words alone, with Shift, with Ctrl, with Alt; 0: no key.
  uint16_t plain, shift, ctrl, alt;
};

// The enhanced keyboard's keystrokes below scan code 85h that the 83-key
// keyboard had not: Alt with ESC, Backspace, Enter and the punctuation
// keys, and Alt with the keypad's *, - and +.
constexpr uint16_t EnhancedOnlyWords[] = {
    0x0100, 0x0E00, 0x1A00, 0x1B00, 0x1C00, 0x2700, 0x2800, 0x2900,
    0x2B00, 0x3300, 0x3400, 0x3500, 0x3700, 0x4A00, 0x4E00,
};

// The classic read: no enhanced-only keystroke (those and every extended
// code from 85h on: F11, F12, Ctrl+Tab, Alt+Tab, and Ctrl and Alt with the
// keypad and the grey keys that the old keyboard gave nothing for). The
// grey keys' words are listed in their keypad twins' forms already.
uint16_t ClassicRead(uint16_t word) {
  const bool extended = (word & 0xFF) == 0;
  if (extended && (word >> 8) >= 0x85) return 0;
  for (uint16_t enhancedOnly : EnhancedOnlyWords) {
    if (word == enhancedOnly) return 0;
  }
  return word;
}

// US layout; the keypad with Num Lock off.
constexpr Reference References[] = {
    {SDL_SCANCODE_ESCAPE, "Escape", 0x01, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_1, "Digit1", 0x02, 0x0231, 0x0221, 0, 0x7800},
    {SDL_SCANCODE_2, "Digit2", 0x03, 0x0332, 0x0340, 0x0300, 0x7900},
    {SDL_SCANCODE_3, "Digit3", 0x04, 0x0433, 0x0423, 0, 0x7A00},
    {SDL_SCANCODE_4, "Digit4", 0x05, 0x0534, 0x0524, 0, 0x7B00},
    {SDL_SCANCODE_5, "Digit5", 0x06, 0x0635, 0x0625, 0, 0x7C00},
    {SDL_SCANCODE_6, "Digit6", 0x07, 0x0736, 0x075E, 0x071E, 0x7D00},
    {SDL_SCANCODE_7, "Digit7", 0x08, 0x0837, 0x0826, 0, 0x7E00},
    {SDL_SCANCODE_8, "Digit8", 0x09, 0x0938, 0x092A, 0, 0x7F00},
    {SDL_SCANCODE_9, "Digit9", 0x0A, 0x0A39, 0x0A28, 0, 0x8000},
    {SDL_SCANCODE_0, "Digit0", 0x0B, 0x0B30, 0x0B29, 0, 0x8100},
    {SDL_SCANCODE_MINUS, "Minus", 0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {SDL_SCANCODE_EQUALS, "Equal", 0x0D, 0x0D3D, 0x0D2B, 0, 0x8300},
    {SDL_SCANCODE_BACKSPACE, "Backspace", 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, "Tab", 0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_Q, "KeyQ", 0x10, 0x1071, 0x1051, 0x1011, 0x1000},
    {SDL_SCANCODE_W, "KeyW", 0x11, 0x1177, 0x1157, 0x1117, 0x1100},
    {SDL_SCANCODE_E, "KeyE", 0x12, 0x1265, 0x1245, 0x1205, 0x1200},
    {SDL_SCANCODE_R, "KeyR", 0x13, 0x1372, 0x1352, 0x1312, 0x1300},
    {SDL_SCANCODE_T, "KeyT", 0x14, 0x1474, 0x1454, 0x1414, 0x1400},
    {SDL_SCANCODE_Y, "KeyY", 0x15, 0x1579, 0x1559, 0x1519, 0x1500},
    {SDL_SCANCODE_U, "KeyU", 0x16, 0x1675, 0x1655, 0x1615, 0x1600},
    {SDL_SCANCODE_I, "KeyI", 0x17, 0x1769, 0x1749, 0x1709, 0x1700},
    {SDL_SCANCODE_O, "KeyO", 0x18, 0x186F, 0x184F, 0x180F, 0x1800},
    {SDL_SCANCODE_P, "KeyP", 0x19, 0x1970, 0x1950, 0x1910, 0x1900},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft", 0x1A, 0x1A5B, 0x1A7B, 0x1A1B,
     0x1A00},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight", 0x1B, 0x1B5D, 0x1B7D, 0x1B1D,
     0x1B00},
    {SDL_SCANCODE_RETURN, "Enter", 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_A, "KeyA", 0x1E, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {SDL_SCANCODE_S, "KeyS", 0x1F, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {SDL_SCANCODE_D, "KeyD", 0x20, 0x2064, 0x2044, 0x2004, 0x2000},
    {SDL_SCANCODE_F, "KeyF", 0x21, 0x2166, 0x2146, 0x2106, 0x2100},
    {SDL_SCANCODE_G, "KeyG", 0x22, 0x2267, 0x2247, 0x2207, 0x2200},
    {SDL_SCANCODE_H, "KeyH", 0x23, 0x2368, 0x2348, 0x2308, 0x2300},
    {SDL_SCANCODE_J, "KeyJ", 0x24, 0x246A, 0x244A, 0x240A, 0x2400},
    {SDL_SCANCODE_K, "KeyK", 0x25, 0x256B, 0x254B, 0x250B, 0x2500},
    {SDL_SCANCODE_L, "KeyL", 0x26, 0x266C, 0x264C, 0x260C, 0x2600},
    {SDL_SCANCODE_SEMICOLON, "Semicolon", 0x27, 0x273B, 0x273A, 0, 0x2700},
    {SDL_SCANCODE_APOSTROPHE, "Quote", 0x28, 0x2827, 0x2822, 0, 0x2800},
    {SDL_SCANCODE_GRAVE, "Backquote", 0x29, 0x2960, 0x297E, 0, 0x2900},
    {SDL_SCANCODE_BACKSLASH, "Backslash", 0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {SDL_SCANCODE_Z, "KeyZ", 0x2C, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {SDL_SCANCODE_X, "KeyX", 0x2D, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {SDL_SCANCODE_C, "KeyC", 0x2E, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {SDL_SCANCODE_V, "KeyV", 0x2F, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {SDL_SCANCODE_B, "KeyB", 0x30, 0x3062, 0x3042, 0x3002, 0x3000},
    {SDL_SCANCODE_N, "KeyN", 0x31, 0x316E, 0x314E, 0x310E, 0x3100},
    {SDL_SCANCODE_M, "KeyM", 0x32, 0x326D, 0x324D, 0x320D, 0x3200},
    {SDL_SCANCODE_COMMA, "Comma", 0x33, 0x332C, 0x333C, 0, 0x3300},
    {SDL_SCANCODE_PERIOD, "Period", 0x34, 0x342E, 0x343E, 0, 0x3400},
    {SDL_SCANCODE_SLASH, "Slash", 0x35, 0x352F, 0x353F, 0, 0x3500},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply", 0x37, 0x372A, 0x372A, 0x9600,
     0x3700},
    {SDL_SCANCODE_SPACE, "Space", 0x39, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDL_SCANCODE_F1, "F1", 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, "F2", 0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, "F3", 0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, "F4", 0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, "F5", 0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, "F6", 0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, "F7", 0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, "F8", 0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, "F9", 0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, "F10", 0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_KP_7, "Numpad7", 0x47, 0x4700, 0x4737, 0x7700, 0},
    {SDL_SCANCODE_KP_8, "Numpad8", 0x48, 0x4800, 0x4838, 0x8D00, 0},
    {SDL_SCANCODE_KP_9, "Numpad9", 0x49, 0x4900, 0x4939, 0x8400, 0},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract", 0x4A, 0x4A2D, 0x4A2D, 0x8E00,
     0x4A00},
    {SDL_SCANCODE_KP_4, "Numpad4", 0x4B, 0x4B00, 0x4B34, 0x7300, 0},
    {SDL_SCANCODE_KP_5, "Numpad5", 0x4C, 0, 0x4C35, 0x8F00, 0},
    {SDL_SCANCODE_KP_6, "Numpad6", 0x4D, 0x4D00, 0x4D36, 0x7400, 0},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd", 0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {SDL_SCANCODE_KP_1, "Numpad1", 0x4F, 0x4F00, 0x4F31, 0x7500, 0},
    {SDL_SCANCODE_KP_2, "Numpad2", 0x50, 0x5000, 0x5032, 0x9100, 0},
    {SDL_SCANCODE_KP_3, "Numpad3", 0x51, 0x5100, 0x5133, 0x7600, 0},
    {SDL_SCANCODE_KP_0, "Numpad0", 0x52, 0x5200, 0x5230, 0x9200, 0},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", 0x53, 0x5300, 0x532E, 0x9300, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", 0x56, 0x565C, 0x567C, 0, 0},
    {SDL_SCANCODE_F11, "F11", 0x57, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, "F12", 0x58, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey keys, which the PC sent with an E0 prefix.
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter", 0x1C, 0x1C0D, 0x1C0D, 0x1C0A,
     0xA600},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", 0x35, 0x352F, 0x352F, 0x9500,
     0xA400},
    {SDL_SCANCODE_HOME, "Home", 0x47, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_UP, "ArrowUp", 0x48, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_PAGEUP, "PageUp", 0x49, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_LEFT, "ArrowLeft", 0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, "ArrowRight", 0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_END, "End", 0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_DOWN, "ArrowDown", 0x50, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, "PageDown", 0x51, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, "Insert", 0x52, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, "Delete", 0x53, 0x5300, 0x5300, 0x9300, 0xA300},
};

// What ReadKey gives for an enhanced key word.
PcCodes FromWord(uint16_t enhanced) {
  const uint16_t word = ClassicRead(enhanced);
  if (word == 0) return platform::PcNone;
  auto low = static_cast<uint8_t>(word & 0xFF);
  auto high = static_cast<uint8_t>(word >> 8);
  return low == 0 ? platform::PcExtended(high) : platform::PcChar(low);
}

std::string Show(const PcCodes& codes) {
  if (codes.length == 0) return "nothing";
  if (codes.length == 1) return std::to_string(codes.codes[0]);
  return "0:" + std::to_string(codes.codes[1]);
}

TEST(PcKeyboard, EveryKeyGivesThePcsCodes) {
  std::set<uint16_t> listed;
  for (const Reference& r : References) {
    listed.insert(static_cast<uint16_t>(r.scancode));
    const platform::PcKey* key =
        platform::PcKeyForUsage(static_cast<uint16_t>(r.scancode));
    ASSERT_NE(key, nullptr) << r.code;
    EXPECT_EQ(key->code, r.code);
    EXPECT_EQ(platform::PcKeyForCode(r.code), key) << r.code;
    EXPECT_EQ(key->scanCode, r.scanCode) << r.code;
    EXPECT_EQ(Show(key->plain), Show(FromWord(r.plain))) << r.code;
    EXPECT_EQ(Show(key->shift), Show(FromWord(r.shift))) << r.code << "+Shift";
    EXPECT_EQ(Show(key->ctrl), Show(FromWord(r.ctrl))) << r.code << "+Ctrl";
    EXPECT_EQ(Show(key->alt), Show(FromWord(r.alt))) << r.code << "+Alt";
  }
  for (const platform::PcKey& key : platform::PcKeys()) {
    EXPECT_TRUE(listed.contains(key.usage))
        << key.code << " is in the table but not in the PC's list";
  }
  EXPECT_EQ(platform::PcKeyForCode("NoSuchKey"), nullptr);
  EXPECT_EQ(platform::PcKeyForUsage(0), nullptr);
}

// The keystrokes that the classic read drops, named: none of them may give
// a code, whatever the keyboard in the browser or under the window.
TEST(PcKeyboard, EnhancedOnlyKeystrokesGiveNothing) {
  const platform::PcModifiers alone, shift{.shift = true}, ctrl{.ctrl = true},
      alt{.alt = true};
  const struct {
    const char* code;
    platform::PcModifiers modifiers;
  } cases[] = {
      {"F11", alone},
      {"F12", shift},
      {"F11", ctrl},
      {"F12", alt},
      {"BracketRight", alt},
      {"BracketLeft", alt},
      {"Semicolon", alt},
      {"Quote", alt},
      {"Backquote", alt},
      {"Backslash", alt},
      {"Comma", alt},
      {"Period", alt},
      {"Slash", alt},
      {"Escape", alt},
      {"Backspace", alt},
      {"Enter", alt},
      {"Tab", alt},
      {"Tab", ctrl},
      {"NumpadEnter", alt},
      {"NumpadDivide", ctrl},
      {"NumpadDivide", alt},
      {"NumpadMultiply", ctrl},
      {"NumpadMultiply", alt},
      {"NumpadSubtract", ctrl},
      {"NumpadSubtract", alt},
      {"NumpadAdd", ctrl},
      {"NumpadAdd", alt},
      {"Numpad5", ctrl},
      {"Numpad8", ctrl},
      {"Numpad2", ctrl},
      {"Numpad0", ctrl},
      {"NumpadDecimal", ctrl},
      {"ArrowUp", ctrl},
      {"ArrowDown", ctrl},
      {"Insert", ctrl},
      {"Delete", ctrl},
      {"ArrowUp", alt},
      {"ArrowLeft", alt},
      {"Home", alt},
      {"PageDown", alt},
      {"Insert", alt},
      {"Delete", alt},
  };
  for (const auto& c : cases) {
    const platform::PcKey* key = platform::PcKeyForCode(c.code);
    ASSERT_NE(key, nullptr) << c.code;
    EXPECT_EQ(Show(platform::PcCodesFor(*key, c.modifiers)), "nothing")
        << c.code << " shift " << c.modifiers.shift << " ctrl "
        << c.modifiers.ctrl << " alt " << c.modifiers.alt;
  }
  // What the 83-key keyboard had stays: Alt with the digit row, - and =,
  // Ctrl with the keypad's corners and sides, Shift+Tab.
  EXPECT_EQ(Show(platform::PcCodesFor(*platform::PcKeyForCode("Minus"), alt)),
            "0:130");
  EXPECT_EQ(Show(platform::PcCodesFor(*platform::PcKeyForCode("Home"), ctrl)),
            "0:119");
  EXPECT_EQ(Show(platform::PcCodesFor(*platform::PcKeyForCode("Tab"), shift)),
            "0:15");
}

// The window's keys: SDL reports the place of the key (its scancode) and,
// for letters, the layout's letter; what is printable alone or with Shift
// comes as text instead.
TEST(PcKeyboard, TheWindowGivesEveryKeyAsThePcDid) {
  const struct {
    const char* name;
    uint16_t modifiers;
    uint16_t Reference::*word;
  } columns[] = {
      {"alone", KMOD_NONE, &Reference::plain},
      {"Shift", KMOD_LSHIFT, &Reference::shift},
      {"Ctrl", KMOD_LCTRL, &Reference::ctrl},
      {"Alt", KMOD_LALT, &Reference::alt},
  };
  for (const Reference& r : References) {
    SDL_Keysym keysym = {};
    keysym.scancode = r.scancode;
    std::string code = r.code;
    keysym.sym = code.starts_with("Key")
                     ? std::tolower(static_cast<unsigned char>(code[3]))
                     : SDL_SCANCODE_TO_KEYCODE(r.scancode);
    for (const auto& column : columns) {
      keysym.mod = column.modifiers;
      PcCodes wanted = FromWord(r.*column.word);
      bool text = (column.modifiers & (KMOD_CTRL | KMOD_ALT)) == 0 &&
                  wanted.length == 1 && wanted.codes[0] >= 32 &&
                  wanted.codes[0] < 127;
      platform::InputEvent event;
      PcCodes got;
      if (platform::PcKeyForSdlKey(keysym, event)) {
        got = PcCodes{event.length, {event.codes[0], event.codes[1]}};
      }
      EXPECT_EQ(Show(got), text ? "nothing" : Show(wanted))
          << r.code << " " << column.name;
    }
  }
}

TEST(PcKeyboard, TypedCharactersFindTheirKeys) {
  const struct {
    uint8_t character;
    const char* code;
  } cases[] = {
      {'a', "KeyA"},  {'A', "KeyA"},    {'1', "Digit1"},    {'!', "Digit1"},
      {'/', "Slash"}, {'*', "Digit8"},  {13, "Enter"},      {27, "Escape"},
      {' ', "Space"}, {8, "Backspace"}, {'~', "Backquote"},
  };
  for (const auto& c : cases) {
    const platform::PcKey* key = platform::PcKeyForCharacter(c.character);
    ASSERT_NE(key, nullptr) << int{c.character};
    EXPECT_EQ(key->code, c.code) << int{c.character};
  }
  EXPECT_EQ(platform::PcKeyForCharacter(200), nullptr);
}

}  // namespace
