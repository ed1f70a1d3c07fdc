// The PC speaker: each change is stamped with the moment it was made.
#include "platform/backend.h"
#include "platform/crt.h"

namespace {
// The speaker's divider cannot make tones this low; the old library left
// the speaker alone for them.
constexpr uint16_t LowestTone = 19;
}  // namespace

void Sound(uint16_t hz) {
  if (hz < LowestTone) return;
  platform::Backend& backend = platform::TheBackend();
  backend.SpeakerTone(hz, backend.Now());
}

void NoSound() {
  platform::Backend& backend = platform::TheBackend();
  backend.SpeakerTone(0, backend.Now());
}
