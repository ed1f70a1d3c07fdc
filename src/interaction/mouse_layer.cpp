// The only code that calls the mouse driver. The driver keeps its own
// show/hide counter; we remember what we asked for instead, so that a
// second ShowMouse or HideMouse in the same sense never reaches it and the
// calls cannot nest.
#include "interaction/mouse_layer.h"

#include "platform/crt.h"
#include "platform/dos.h"

namespace {

constexpr uint8_t MouseInterrupt = 0x33;

constexpr uint16_t ResetDriver = 0;
constexpr uint16_t ShowCursor = 1;
constexpr uint16_t HideCursor = 2;
constexpr uint16_t ReadPosition = 3;

// Held while a button stays down between two clicks.
constexpr uint16_t RepeatDelay = 250;

// Only AX is set for a call; the other registers keep whatever the previous
// call left in them, as the driver does not read them for these functions.
Registers MouseRegs;

void CallDriver(uint16_t function) {
  MouseRegs.AX = function;
  Intr(MouseInterrupt, MouseRegs);
}

}  // namespace

MouseStateRecord MouseState;

void InitMouseLayer() {
  MouseState.PressedAtLastPoll = false;
}

void ResetMouse() {
  CallDriver(ResetDriver);
  MouseState.DriverPresent = MouseRegs.AX != 0;
  MouseState.CursorShown = false;
}

void ShowMouse() {
  if (MouseState.CursorShown) return;
  CallDriver(ShowCursor);
  MouseState.CursorShown = true;
}

void HideMouse() {
  if (!MouseState.CursorShown) return;
  CallDriver(HideCursor);
  MouseState.CursorShown = false;
}

void PollMouse() {
  CallDriver(ReadPosition);
  MouseState.RawButtons = MouseRegs.BX;
  MouseState.MouseX = static_cast<int16_t>(MouseRegs.CX);
  MouseState.MouseY = static_cast<int16_t>(MouseRegs.DX);
  // The middle button (or any higher bit) keeps the previous state: it
  // neither starts a click nor ends one.
  switch (MouseState.RawButtons) {
    case 0:
      MouseState.ButtonState = NoButton;
      break;
    case 1:
      MouseState.ButtonState = LeftButton;
      break;
    case 2:
      MouseState.ButtonState = RightButton;
      break;
    case 3:
      MouseState.ButtonState = BothButtons;
      break;
    default:
      break;
  }
}

bool MouseClicked() {
  if (MouseState.PressedAtLastPoll) Delay(RepeatDelay);
  PollMouse();
  MouseState.PressedAtLastPoll = MouseState.ButtonState != NoButton;
  return MouseState.PressedAtLastPoll;
}

bool PointInRect(int16_t left, int16_t top, int16_t right, int16_t bottom,
                 int16_t x, int16_t y) {
  return left <= x && x <= right && top <= y && y <= bottom;
}
