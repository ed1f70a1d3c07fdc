// When what was drawn is handed to the backend.
#pragma once

namespace platform {

// The program waits (for input or a Delay) at the moments that matter, and
// then it shows as soon as program time has come (and a sound just made
// has left the device); when the cursor comes back after drawing, it
// shows only if a frame has passed since it last did, so a turn or a whole
// scramble is presented once, not after each of its repaints.
enum class Moment { Waiting, CursorShown };
void ShowDrawing(Moment moment);

// Nothing shown yet, as at start.
void ResetPresent();

}  // namespace platform
