// Input from the backend into the key queue and the mouse driver, and the
// policy that makes a polling program wait for free.
#pragma once

#include <cstdint>

namespace platform {

// Takes every event that has arrived.
void PumpInput();

// Called by the input polls: when nothing has changed since the previous
// poll, no key waits and no button is down, blocks until the next event.
void WaitIfIdle();

// Key queue and mouse driver, for the pieces that feed and read them.
void PushKey(uint8_t code);
bool KeyQueueEmpty();
void ResetInput();

}  // namespace platform
