// The mouse driver's state behind interrupt 33h: where the pointer is and
// which buttons are down or still to be reported.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform {

// Takes a pointer event (a move, a press or a release).
void MouseDriverEvent(const InputEvent& event);

// Whether a button is down or waiting to be reported.
bool MouseButtonsBusy();

// The button word of a read: the buttons held now and those pressed since
// the last read as a click of their own (not the second button of a
// chord already read), which then count as reported.
uint16_t TakeMouseButtons();
// Whether the pointer stands elsewhere than at the last read.
bool MouseMovedSinceRead();
int16_t MouseX();
int16_t MouseY();

// Function 0 forgets the presses not yet read.
void ForgetMousePresses();

void ResetMouseDriver();

}  // namespace platform
