#include "platform/mouse_driver.h"

namespace platform {

namespace {

struct MouseDriver {
  int16_t x = ScreenWidth / 2, y = ScreenHeight / 2;
  uint16_t down = 0;             // buttons held now
  uint16_t unreported = 0;       // clicks begun since the last read
  uint16_t reported = 0;         // the button word of the last read
  int16_t readX = x, readY = y;  // the position of the last read
};

MouseDriver mouse;

int16_t Clamp(int16_t value, int16_t high) {
  if (value < 0) return 0;
  if (value > high) return high;
  return value;
}

}  // namespace

void MouseDriverEvent(const InputEvent& event) {
  mouse.x = Clamp(event.x, ScreenWidth - 1);
  mouse.y = Clamp(event.y, ScreenHeight - 1);
  uint16_t button = event.button & 0x7;
  if (event.kind == InputEvent::Kind::ButtonDown) {
    // A press is kept for the next read when it starts a click: with no
    // button down, or joining buttons pressed since the last read (a
    // chord). The second button of a chord whose first was already read
    // is part of that click, not a click of its own.
    if ((mouse.down & ~mouse.unreported) == 0) mouse.unreported |= button;
    mouse.down |= button;
  } else if (event.kind == InputEvent::Kind::ButtonUp) {
    mouse.down = static_cast<uint16_t>(mouse.down & ~button);
  }
}

bool MouseButtonsBusy() {
  return mouse.down != 0 || mouse.unreported != 0 || mouse.reported != 0;
}

uint16_t TakeMouseButtons() {
  // A press that was released before this read still counts once, so no
  // click is lost however short it was.
  mouse.reported = static_cast<uint16_t>(mouse.down | mouse.unreported);
  mouse.unreported = 0;
  mouse.readX = mouse.x;
  mouse.readY = mouse.y;
  return mouse.reported;
}

bool MouseMovedSinceRead() {
  return mouse.x != mouse.readX || mouse.y != mouse.readY;
}

int16_t MouseX() {
  return mouse.x;
}

int16_t MouseY() {
  return mouse.y;
}

void ForgetMousePresses() {
  mouse.unreported = 0;
  mouse.reported = 0;
}

void ResetMouseDriver() {
  mouse = MouseDriver{};
}

}  // namespace platform
