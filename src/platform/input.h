// Input from the backend into the key queue and the mouse driver, and the
// policy that lets a program that polls in a tight loop wait for free.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform {

// Takes the events that have arrived, in order, up to a key that came
// after the pointer moved: that key waits for the next keyboard poll.
void PumpInput();

// Called by the input polls; presents what was drawn, waits for program
// time, then takes what has arrived. A poll that could only repeat the
// answer of the same poll before
// it blocks until the next event instead: the keyboard when nothing arrived
// since its last poll and no mouse button is down or still to be reported
// (a held button is paced by the program's own repeat wait); the mouse
// when nothing arrived and no Delay came since its last read.
enum class Poll { Keyboard, Mouse };
void WaitIfIdle(Poll poll);

// Delay tells the mouse poll that time was spent on purpose.
void NoteSleep();

bool KeyQueueEmpty();
// Blocks until a key is there; PopKey then takes its next code.
void WaitForKey();
uint8_t PopKey();

// Empties the key queue and resets the mouse driver.
void ResetInput();

}  // namespace platform
