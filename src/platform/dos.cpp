// Intr: the mouse driver behind interrupt 33h, emulated over the backend's
// pointer events; and the time of day.
#include "platform/dos.h"

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/input.h"

namespace platform {

namespace {

constexpr uint8_t MouseInterrupt = 0x33;

struct MouseDriver {
  int16_t x = ScreenWidth / 2, y = ScreenHeight / 2;
  uint16_t down = 0;        // buttons held now
  uint16_t unreported = 0;  // pressed since the last read
  uint16_t reported = 0;    // the button word of the last read
  bool cursorShown = false;
};

MouseDriver mouse;

int16_t Clamp(int16_t value, int16_t high) {
  if (value < 0) return 0;
  if (value > high) return high;
  return value;
}

void ReadMouse(Registers& regs) {
  WaitIfIdle(Poll::Mouse);
  // A press that was released before this read still counts once, so no
  // click is lost however short it was.
  mouse.reported = static_cast<uint16_t>(mouse.down | mouse.unreported);
  mouse.unreported = 0;
  regs.BX = mouse.reported;
  regs.CX = static_cast<uint16_t>(mouse.x);
  regs.DX = static_cast<uint16_t>(mouse.y);
}

void SetCursor(bool shown) {
  mouse.cursorShown = shown;
  if (shown) ShowDrawing(Moment::CursorShown);
  TheBackend().SetCursorVisible(shown);
}

}  // namespace

void MouseDriverEvent(const InputEvent& event) {
  mouse.x = Clamp(event.x, ScreenWidth - 1);
  mouse.y = Clamp(event.y, ScreenHeight - 1);
  uint16_t button = event.button & 0x7;
  if (event.kind == InputEvent::Kind::ButtonDown) {
    mouse.down |= button;
    mouse.unreported |= button;
  } else if (event.kind == InputEvent::Kind::ButtonUp) {
    mouse.down = static_cast<uint16_t>(mouse.down & ~button);
  }
}

bool MouseButtonsBusy() {
  return mouse.down != 0 || mouse.unreported != 0 || mouse.reported != 0;
}

void ResetMouseDriver() {
  mouse = MouseDriver{};
}

}  // namespace platform

void Intr(uint8_t intNo, Registers& regs) {
  using platform::mouse;
  if (intNo != platform::MouseInterrupt) return;  // nothing else answers
  switch (regs.AX) {
    case 0:
      if (platform::TheBackend().PointerAvailable()) {
        regs.AX = 0xFFFF;
        regs.BX = 3;
      } else {
        regs.AX = 0;
      }
      mouse.unreported = 0;
      mouse.reported = 0;
      platform::SetCursor(false);
      break;
    case 1:
      platform::SetCursor(true);
      break;
    case 2:
      platform::SetCursor(false);
      break;
    case 3:
      platform::ReadMouse(regs);
      break;
    default:
      break;
  }
}

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second,
             uint16_t& sec100) {
  platform::TimeOfDay now = platform::TheBackend().LocalTime();
  hour = now.hour;
  minute = now.minute;
  second = now.second;
  sec100 = now.sec100;
}
