#include "platform/web/web_keys.h"

#include "platform/pc_keyboard.h"
#include "platform/terminal/cp437.h"

namespace platform {

namespace {

void SetCodes(InputEvent& out, const PcCodes& codes) {
  out = InputEvent{};
  out.kind = InputEvent::Kind::Key;
  out.length = codes.length;
  out.codes[0] = codes.codes[0];
  out.codes[1] = codes.codes[1];
}

}  // namespace

bool PcKeyForWebKey(std::string_view code, char32_t typed, int modifiers,
                    InputEvent& out) {
  PcModifiers mods;
  mods.shift = (modifiers & WebShift) != 0;
  mods.ctrl = (modifiers & WebCtrl) != 0;
  mods.alt = (modifiers & WebAlt) != 0;
  mods.numLock = (modifiers & WebNumLock) != 0;
  const PcKey* key = PcKeyForCode(code);
  // Text comes from the layout: what the key typed, not what it would type
  // on a US keyboard (AltGr's characters included).
  if (key != nullptr && !PcCodesAreText(*key, mods)) {
    const PcCodes codes = PcCodesFor(*key, mods);
    if (codes.length != 0) {
      SetCodes(out, codes);
      return true;
    }
  }
  uint8_t character = 0;
  if (typed >= U' ' && UnicodeToCp437(typed, character)) {
    SetCodes(out, PcChar(character));
    return true;
  }
  if (key == nullptr) return false;
  const PcCodes codes = PcCodesFor(*key, mods);
  if (codes.length == 0) return false;
  SetCodes(out, codes);
  return true;
}

}  // namespace platform
