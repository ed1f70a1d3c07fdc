#include "platform/present.h"

#include <algorithm>
#include <cstdint>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/program_time.h"

namespace platform {

namespace {

constexpr uint64_t FrameMicros = MicrosPerSecond / 60;

struct PresentState {
  uint64_t lastShown = 0;  // when the picture was last handed on
  bool shownOnce = false;
};
PresentState present;

}  // namespace

void ShowDrawing(Moment moment) {
  // Frames are counted in program time while it runs ahead (a cue's
  // Delays), in real time while drawing lets real time pass it (a
  // scramble's turns take real time while program time stands still).
  auto Now = [] { return std::max(TheBackend().Now(), ProgramNow()); };
  uint64_t now = Now();
  if (moment == Moment::Waiting || !present.shownOnce ||
      now - present.lastShown >= FrameMicros) {
    if (DrawingPending()) {
      WaitUntilShowable();
      now = Now();
    }
    PresentIfChanged();
    present.lastShown = now;
    present.shownOnce = true;
  }
}

void ResetPresent() {
  present = PresentState{};
}

}  // namespace platform
