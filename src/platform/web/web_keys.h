// The browser's keys as the PC gave them: a KeyboardEvent's physical key
// (its code) and the character it typed (its key), with the modifiers.
#pragma once

#include <string_view>

#include "platform/backend.h"

namespace platform {

// Bits of the modifiers word the page passes (it has them from here, at
// the program's start).
constexpr int WebShift = 1, WebCtrl = 2, WebAlt = 4, WebNumLock = 8;

// The PC codes of a key press: the shared PC key table for the physical
// key, the typed character (a Unicode code point, 0 when the key typed
// none) for printable keys, as the layout gives them. False for keys that
// give nothing (modifiers alone, characters outside code page 437).
bool PcKeyForWebKey(std::string_view code, char32_t typed, int modifiers,
                    InputEvent& out);

}  // namespace platform
