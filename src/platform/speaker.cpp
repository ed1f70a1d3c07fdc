// The PC speaker: each change is stamped with the program time it was
// made at, so it sounds at its place however the program is woken.
#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/program_time.h"

namespace {
// The speaker's divider cannot make tones this low; the old library left
// the speaker alone for them.
constexpr uint16_t LowestTone = 19;

void Change(uint16_t hz) {
  const uint64_t at = platform::ProgramNow();
  platform::NoteSpeaker(hz != 0, at);
  platform::TheBackend().SpeakerTone(hz, at);
}
}  // namespace

void Sound(uint16_t hz) {
  if (hz < LowestTone) return;
  Change(hz);
}

void NoSound() {
  Change(0);
}
