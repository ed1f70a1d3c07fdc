#include "platform/web/web_keys.h"

#include "platform/common/cp437.h"
#include "platform/common/pc_keyboard.h"

namespace platform {

bool PcKeyForWebKey(std::string_view code, char32_t typed, int modifiers,
                    InputEvent& out) {
  PcModifiers mods;
  mods.shift = (modifiers & WebShift) != 0;
  mods.ctrl = (modifiers & WebCtrl) != 0;
  mods.alt = (modifiers & WebAlt) != 0;
  mods.numLock = (modifiers & WebNumLock) != 0;
  const PcKey* key = PcKeyForCode(code);
  // The browser has already applied Num Lock and Shift to a keypad key:
  // it typed a digit, or it moves the cursor.
  if (key != nullptr && key->numPad) {
    mods.numLock = typed != 0;
    mods.shift = false;
  }
  // Text comes from the layout: what the key typed, not what it would type
  // on a US keyboard (AltGr's characters included).
  if (key != nullptr && !PcCodesAreText(*key, mods)) {
    const PcCodes codes = PcCodesFor(*key, mods);
    if (codes.length != 0) {
      out = PcKeyEvent(codes);
      return true;
    }
    // Alt alone with a key that gives nothing with Alt (punctuation, say)
    // gives nothing: it is no AltGr character.
    if (mods.alt && !mods.ctrl) return false;
  }
  // A printable key that typed nothing is a dead key: its character comes
  // with the next key.
  uint8_t character = 0;
  if (typed >= U' ' && UnicodeToCp437(typed, character)) {
    out = KeyEvent(character);
    return true;
  }
  return false;
}

}  // namespace platform
