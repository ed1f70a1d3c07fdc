#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/terminal/terminal_keys.h"

namespace platform {

namespace {

constexpr uint8_t LeftBit = 1, RightBit = 2, MiddleBit = 4;

struct SdlKey {
  SDL_Keycode key;
  uint8_t code;
  bool extended;  // 0 and then code as the scan code
};

constexpr SdlKey SdlKeys[] = {
    {SDLK_RETURN, 13, false},          {SDLK_KP_ENTER, 13, false},
    {SDLK_BACKSPACE, 8, false},        {SDLK_TAB, 9, false},
    {SDLK_ESCAPE, 27, false},          {SDLK_F1, scan::F1, true},
    {SDLK_F2, scan::F1 + 1, true},     {SDLK_F3, scan::F1 + 2, true},
    {SDLK_F4, scan::F1 + 3, true},     {SDLK_F5, scan::F1 + 4, true},
    {SDLK_F6, scan::F1 + 5, true},     {SDLK_F7, scan::F1 + 6, true},
    {SDLK_F8, scan::F1 + 7, true},     {SDLK_F9, scan::F1 + 8, true},
    {SDLK_F10, scan::F1 + 9, true},    {SDLK_F11, scan::F11, true},
    {SDLK_F12, scan::F12, true},       {SDLK_HOME, scan::Home, true},
    {SDLK_UP, scan::Up, true},         {SDLK_PAGEUP, scan::PgUp, true},
    {SDLK_LEFT, scan::Left, true},     {SDLK_RIGHT, scan::Right, true},
    {SDLK_END, scan::End, true},       {SDLK_DOWN, scan::Down, true},
    {SDLK_PAGEDOWN, scan::PgDn, true}, {SDLK_INSERT, scan::Ins, true},
    {SDLK_DELETE, scan::Del, true},
};

// The keypad's editing keys, when Num Lock is off (with it on, the keypad
// types digits, which come as text).
constexpr SdlKey KeypadKeys[] = {
    {SDLK_KP_7, scan::Home, true},  {SDLK_KP_8, scan::Up, true},
    {SDLK_KP_9, scan::PgUp, true},  {SDLK_KP_4, scan::Left, true},
    {SDLK_KP_6, scan::Right, true}, {SDLK_KP_1, scan::End, true},
    {SDLK_KP_2, scan::Down, true},  {SDLK_KP_3, scan::PgDn, true},
    {SDLK_KP_0, scan::Ins, true},   {SDLK_KP_PERIOD, scan::Del, true},
};

void SetKey(InputEvent& out, uint8_t code, bool extended) {
  out = extended ? ExtendedKeyEvent(code) : KeyEvent(code);
}

int16_t Clamp(int value, int high) {
  return static_cast<int16_t>(std::clamp(value, 0, high));
}

}  // namespace

bool PcKeyForSdlKey(SDL_Keycode key, uint16_t modifiers, InputEvent& out) {
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  // Control and a letter gave the control codes 1 to 26; these keys are
  // not text, so SDL sends no text for them.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
    SetKey(out, static_cast<uint8_t>(key - SDLK_a + 1), false);
    return true;
  }
  if (ctrl && key == SDLK_RETURN) {
    SetKey(out, 10, false);
    return true;
  }
  if (ctrl && key == SDLK_BACKSPACE) {
    SetKey(out, 127, false);
    return true;
  }
  if (shift && key == SDLK_TAB) {
    SetKey(out, scan::ShiftTab, true);
    return true;
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const SdlKey& k : KeypadKeys) {
      if (k.key == key) {
        SetKey(out, k.code, k.extended);
        return true;
      }
    }
  }
  for (const SdlKey& k : SdlKeys) {
    if (k.key == key) {
      SetKey(out, k.code, k.extended);
      return true;
    }
  }
  return false;
}

void SdlInput::Pointer(InputEvent::Kind kind, int x, int y, uint8_t button,
                       std::deque<InputEvent>& out) {
  // Positions on the letterbox around the picture count as its edge.
  x_ = Clamp(x, ScreenWidth - 1);
  y_ = Clamp(y, ScreenHeight - 1);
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
      uint8_t bit = event.button.button == SDL_BUTTON_LEFT     ? LeftBit
                    : event.button.button == SDL_BUTTON_RIGHT  ? RightBit
                    : event.button.button == SDL_BUTTON_MIDDLE ? MiddleBit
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
      if (PcKeyForSdlKey(event.key.keysym.sym, event.key.keysym.mod, key)) {
        out.push_back(key);
      }
      break;
    }
    case SDL_TEXTINPUT: {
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
            Pointer(InputEvent::Kind::ButtonUp, x_, y_, held_, out);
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
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      return Effect::Reupload;
    default:
      break;
  }
  return Effect::None;
}

}  // namespace platform
