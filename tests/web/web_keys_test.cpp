// The page's keys: a KeyboardEvent's code, typed character and modifiers
// as the PC codes the program reads.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One key press and the codes expected for it, in order. An ordinary character is one code; a key
// with no character of its own is two, 0 first, as {0, 0x48} for ArrowUp.
struct KeyCase {
  std::string name;
  std::string code;
  // 0 where the press types no character, as for ArrowUp or a dead key.
  char32_t typed;
  int modifiers;
  std::vector<int> codes;  // empty: the key gives nothing
};

// The typed character outranks the key's position: KeyQ typing U'a' must give 'a'. Ctrl with a
// letter gives its place in the alphabet, so U'c' gives 3.
TEST(WebKeys, BrowserKeysGiveThePcCodes) {
  const std::vector<KeyCase> cases = {
      {"a letter", "KeyA", U'a', 0, {'a'}},
      {"a capital", "KeyA", U'A', WebShift, {'A'}},
      {"the layout's letter, not the US one", "KeyQ", U'a', 0, {'a'}},
      {"a character of code page 437 beyond ASCII", "Digit2", U'é', 0, {0x82}},
      {"AltGr, which arrives as Ctrl and Alt",
       "KeyQ",
       U'@',
       WebCtrl | WebAlt,
       {'@'}},
      {"Ctrl and a letter", "KeyC", U'c', WebCtrl, {3}},
      {"Alt and a letter", "KeyX", U'x', WebAlt, {0, 0x2D}},
      {"ESC", "Escape", 0, 0, {27}},
      {"Enter", "Enter", 0, 0, {13}},
      {"Space", "Space", U' ', 0, {' '}},
      {"an arrow", "ArrowUp", 0, 0, {0, 0x48}},
      {"F1", "F1", 0, 0, {0, 0x3B}},
      {"Shift and F1", "F1", 0, WebShift, {0, 0x54}},
      {"F12, which the classic read drops", "F12", 0, 0, {}},
      {"Alt and ], which the classic read drops",
       "BracketRight",
       U']',
       WebAlt,
       {}},
      {"the keypad's 8 with Num Lock", "Numpad8", U'8', WebNumLock, {'8'}},
      {"the keypad's 8 without Num Lock", "Numpad8", 0, 0, {0, 0x48}},
      {"a modifier alone", "ShiftLeft", 0, WebShift, {}},
      {"a key the table lacks that types", "IntlRo", U'\\', 0, {'\\'}},
      {"a key the table lacks that types nothing", "Lang1", 0, 0, {}},
      {"a character outside code page 437", "KeyE", U'€', WebCtrl | WebAlt, {}},
      {"a dead key (its character comes with the next key)",
       "BracketLeft",
       0,
       0,
       {}},
  };
  for (const KeyCase& c : cases) {
    // Fresh for each row, so no codes carry over from the row before.
    InputEvent event;
    const bool gives = PcKeyForWebKey(c.code, c.typed, c.modifiers, event);
    std::vector<int> got;
    // The event is read only after a true return; otherwise got stays empty.
    if (gives) {
      EXPECT_EQ(event.kind, InputEvent::Kind::Key) << c.name;
      for (int i = 0; i < event.length; ++i) got.push_back(event.codes[i]);
    }
    // The expected result follows from the list: F12 has no codes, so the call must return false.
    EXPECT_EQ(gives, !c.codes.empty()) << c.name;
    EXPECT_EQ(got, c.codes) << c.name;
  }
}

}  // namespace
}  // namespace platform
