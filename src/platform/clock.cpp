// Delay: what was drawn is shown first, then the time passes.
#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/input.h"
#include "platform/present.h"

void Delay(uint16_t ms) {
  platform::Backend& backend = platform::TheBackend();
  // The end is fixed first, so the time the picture takes to show is part
  // of the delay, not added to it.
  uint64_t until = backend.Now() + uint64_t{ms} * 1000;
  // The speaker cannot change while the program sleeps: its sound up to
  // the end is queued before the picture is shown, as showing it waits on
  // the display.
  backend.SpeakerHold(until);
  platform::ShowDrawing(platform::Moment::Waiting);
  backend.SleepUntil(until);
  platform::NoteSleep();
}
