#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/common/pc_keyboard.h"
#include "platform/terminal/terminal_keys.h"

namespace platform {

namespace {

int16_t Clamp(int value, int high) {
  return static_cast<int16_t>(std::clamp(value, 0, high));
}

}  // namespace

bool PcKeyForSdlKey(const SDL_Keysym& keysym, InputEvent& out) {
  PcModifiers modifiers;
  modifiers.shift = (keysym.mod & KMOD_SHIFT) != 0;
  modifiers.ctrl = (keysym.mod & KMOD_CTRL) != 0;
  // The right Alt is AltGr on most layouts: it types characters, which
  // come as text. Mode is AltGr as some layouts report it.
  modifiers.alt = (keysym.mod & KMOD_LALT) != 0;
  bool altGr = (keysym.mod & (KMOD_RALT | KMOD_MODE)) != 0;
  modifiers.numLock = (keysym.mod & KMOD_NUM) != 0;
  if (altGr && !modifiers.alt) return false;
  // Ctrl+Alt+key is Alt+key: the PC's keyboard driver looked at Alt first.
  if (modifiers.alt) modifiers.ctrl = false;
  // A letter with Ctrl or Alt is the letter of the layout, as the PC's
  // keyboard driver gave it; every other key is the key at that place.
  const PcKey* key = nullptr;
  if ((modifiers.ctrl || modifiers.alt) && keysym.sym >= SDLK_a &&
      keysym.sym <= SDLK_z) {
    key = PcKeyForCharacter(static_cast<uint8_t>(keysym.sym));
  }
  if (key == nullptr) {
    key = PcKeyForUsage(static_cast<uint16_t>(keysym.scancode));
  }
  if (key == nullptr || PcCodesAreText(*key, modifiers)) return false;
  PcCodes codes = PcCodesFor(*key, modifiers);
  if (codes.length == 0) return false;
  out = PcKeyEvent(codes);
  return true;
}

void SdlInput::SetPictureLayout(const PictureLayout& layout,
                                double pixelsPerPointX,
                                double pixelsPerPointY) {
  layout_ = layout;
  pixelsPerPointX_ = pixelsPerPointX;
  pixelsPerPointY_ = pixelsPerPointY;
}

void SdlInput::Pointer(InputEvent::Kind kind, int x, int y, uint8_t button,
                       std::deque<InputEvent>& out) {
  // The logical pixel shown where the pointer is; positions on the black
  // bars around the picture count as its edge.
  x_ = Clamp(layout_.LogicalX(static_cast<int>(x * pixelsPerPointX_)),
             ScreenWidth - 1);
  y_ = Clamp(layout_.LogicalY(static_cast<int>(y * pixelsPerPointY_)),
             ScreenHeight - 1);
  InputEvent event;
  event.kind = kind;
  event.button = button;
  event.x = x_;
  event.y = y_;
  out.push_back(event);
}

SdlInput::Effect SdlInput::Translate(const SDL_Event& event,
                                     std::deque<InputEvent>& out) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      Pointer(InputEvent::Kind::PointerMove, event.motion.x, event.motion.y, 0,
              out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint8_t bit =
          event.button.button == SDL_BUTTON_LEFT     ? InputEvent::LeftButton
          : event.button.button == SDL_BUTTON_RIGHT  ? InputEvent::RightButton
          : event.button.button == SDL_BUTTON_MIDDLE ? InputEvent::MiddleButton
                                                     : 0;
      if (bit == 0) break;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      held_ = static_cast<uint8_t>(down ? held_ | bit : held_ & ~bit);
      Pointer(down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp,
              event.button.x, event.button.y, bit, out);
      break;
    }
    case SDL_KEYDOWN: {
      InputEvent key;
      // The text that SDL sends with a key that gave its own codes (Alt
      // and a letter comes as the letter too) is not a second key.
      textOfKey_ = PcKeyForSdlKey(event.key.keysym, key);
      if (textOfKey_) out.push_back(key);
      break;
    }
    case SDL_TEXTINPUT: {
      if (textOfKey_) {
        textOfKey_ = false;
        break;
      }
      // Text is UTF-8; the keys are its characters in code page 437.
      TerminalKeyDecoder decoder;
      decoder.Feed(event.text.text, 0);
      InputEvent key;
      while (decoder.Next(key)) out.push_back(key);
      break;
    }
    case SDL_QUIT: {
      InputEvent close;
      close.kind = InputEvent::Kind::CloseWindow;
      out.push_back(close);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: {
          InputEvent close;
          close.kind = InputEvent::Kind::CloseWindow;
          out.push_back(close);
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A release that happens elsewhere may never reach the window:
          // a button must not stay down for ever.
          if (held_ != 0) {
            InputEvent release;
            release.kind = InputEvent::Kind::ButtonUp;
            release.button = held_;
            release.x = x_;
            release.y = y_;
            out.push_back(release);
            held_ = 0;
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          return Effect::Repaint;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Effect::None;
}

}  // namespace platform
