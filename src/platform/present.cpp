#include "platform/present.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/framebuffer.h"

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
  uint64_t now = TheBackend().Now();
  if (moment == Moment::Waiting || !present.shownOnce ||
      now - present.lastShown >= FrameMicros) {
    PresentIfChanged();
    present.lastShown = now;
    present.shownOnce = true;
  }
}

void ResetPresent() {
  present = PresentState{};
}

}  // namespace platform
