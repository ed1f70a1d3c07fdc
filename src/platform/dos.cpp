// Intr: the mouse driver behind interrupt 33h, emulated over the backend's
// pointer events; and the time of day.
#include "platform/dos.h"

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/program_time.h"

namespace platform {

namespace {

constexpr uint8_t MouseInterrupt = 0x33;

void ReadMouse(Registers& regs) {
  WaitIfIdle(Poll::Mouse);
  regs.BX = TakeMouseButtons();
  regs.CX = static_cast<uint16_t>(MouseX());
  regs.DX = static_cast<uint16_t>(MouseY());
}

void SetCursor(bool shown) {
  // The cursor is part of the picture: it changes when program time says.
  WaitUntilShowable();
  if (shown) ShowDrawing(Moment::CursorShown);
  TheBackend().SetCursorVisible(shown);
}

}  // namespace

}  // namespace platform

void Intr(uint8_t intNo, Registers& regs) {
  if (intNo != platform::MouseInterrupt) return;  // nothing else answers
  switch (regs.AX) {
    case 0:
      if (platform::TheBackend().PointerAvailable()) {
        regs.AX = 0xFFFF;
        regs.BX = 3;
      } else {
        regs.AX = 0;
      }
      platform::ForgetMousePresses();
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
  // Read for what is shown: at the moment it is shown.
  platform::WaitUntilShowable();
  platform::TimeOfDay now = platform::TheBackend().LocalTime();
  hour = now.hour;
  minute = now.minute;
  second = now.second;
  sec100 = now.sec100;
}
