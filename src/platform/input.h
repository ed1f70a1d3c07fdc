// Input from the backend into the key queue and the mouse driver, and the
// policy that lets a program that polls in a tight loop wait for free.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform {

// Takes every event that has arrived.
void PumpInput();

// Called by the input polls. Presents what was drawn; then, when nothing
// has arrived since the previous poll, no key waits and no mouse button is
// down or still to be reported, blocks until the next event.
void WaitIfIdle();

bool KeyQueueEmpty();
uint8_t PopKey();

// The mouse driver's side (dos.cpp): takes pointer events, and says
// whether a button is down or waiting to be reported.
void MouseDriverEvent(const InputEvent& event);
bool MouseButtonsBusy();

// Empties the key queue and resets the mouse driver.
void ResetInput();
void ResetMouseDriver();

}  // namespace platform
