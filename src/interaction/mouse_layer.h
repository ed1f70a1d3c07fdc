// A thin layer over the mouse driver (interrupt 33h, functions 0 to 3).
#pragma once

#include <cstdint>

// Each poll copies the driver's position and buttons into one shared record, which the input
// handlers read later without polling again.
enum ButtonStateType : uint8_t {
  NoButton = 0,
  LeftButton = 1,
  RightButton = 2,
  BothButtons = 3,
};

struct MouseStateRecord {
  int16_t MouseX;
  int16_t MouseY;
  uint16_t RawButtons;
  ButtonStateType ButtonState;
  bool PressedAtLastPoll;
  bool CursorShown;
  bool DriverPresent;
};

extern MouseStateRecord MouseState;

void InitMouseLayer();
void ResetMouse();
void ShowMouse();
void HideMouse();
void PollMouse();
// Blocks for 250 ms before polling if the last poll found a button down, so a held button reports
// repeated clicks.
bool MouseClicked();
bool PointInRect(int16_t left, int16_t top, int16_t right, int16_t bottom,
                 int16_t x, int16_t y);
