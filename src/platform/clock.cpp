// Program time and Delay. Delay shows what was drawn first (a picture is
// shown at the program time it was drawn at), then moves program time on.
#include <algorithm>

#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/input.h"
#include "platform/present.h"
#include "platform/program_time.h"

namespace platform {

namespace {

struct ProgramClock {
  uint64_t now = 0;
  bool soundOn = false;
  uint64_t soundEnded = 0;  // program time the last sound ended
  bool heard = false;       // a sound was made at all
};
ProgramClock clock;

void WaitFor(uint64_t until) {
  Backend& backend = TheBackend();
  if (backend.Now() < until) backend.SleepUntil(until);
}

}  // namespace

uint64_t ProgramNow() {
  return clock.now;
}

void AdvanceProgramTime(uint64_t micros) {
  Backend& backend = TheBackend();
  clock.now += micros;
  // Past the bound the program sleeps until it is half the bound ahead:
  // the speaker keeps that much queued through a late wake-up, and a run
  // of short Delays sleeps once each half bound, not at each one. A long
  // Delay with nothing after it simply sleeps.
  if (clock.now > backend.Now() + AheadBound) {
    backend.SleepUntil(clock.now - AheadBound / 2);
  }
}

void NoteSpeaker(bool on, uint64_t at) {
  if (clock.soundOn && !on) clock.soundEnded = at;
  if (on) clock.heard = true;
  clock.soundOn = on;
}

void WaitUntilShowable() {
  uint64_t until = clock.now;
  // A picture while a tone sounds is shown at its time, as the tone's
  // next change must not wait for it.
  if (clock.heard && !clock.soundOn) {
    until = std::max(until, clock.soundEnded + TheBackend().SpeakerLatency());
  }
  WaitFor(until);
}

void WaitUntilInputTime() {
  WaitFor(clock.now);
  CatchUpWithRealTime();
}

void CatchUpWithRealTime() {
  const uint64_t real = TheBackend().Now();
  if (real > clock.now) clock.now = real;
}

void ResetProgramTime() {
  clock = ProgramClock{};
  clock.now = TheBackend().Now();
}

}  // namespace platform

void Delay(uint16_t ms) {
  const uint64_t micros = uint64_t{ms} * 1000;
  // The tone cannot change before the Delay ends: the speaker knows that
  // before the picture is shown, as showing it may wait on the display.
  platform::TheBackend().SpeakerHold(platform::ProgramNow() + micros);
  platform::ShowDrawing(platform::Moment::Waiting);
  platform::AdvanceProgramTime(micros);
  platform::NoteSleep();
}
