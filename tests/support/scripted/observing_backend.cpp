/*
 * Calls a test's hook, if one is set, around the scripted backend's own handling, which runs
 * either way.
 */
#include "support/scripted/observing_backend.h"

void ObservingBackend::StopObserving() {
  onTone = nullptr;
  onCursor = nullptr;
  onWait = nullptr;
  onPresent = nullptr;
}

void ObservingBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  if (onTone) onTone(hz);
  ScriptedBackend::SpeakerTone(hz, at);
}

void ObservingBackend::SetCursorVisible(bool visible) {
  ScriptedBackend::SetCursorVisible(visible);
  if (onCursor) onCursor(visible);
}

void ObservingBackend::WaitForEvent(uint64_t deadline) {
  // Called first, so the test hears of the wait even when the scripted wait ends in an exception.
  if (onWait) onWait();
  ScriptedBackend::WaitForEvent(deadline);
}

void ObservingBackend::Present(const uint8_t* pixels, const uint32_t* rgb) {
  ScriptedBackend::Present(pixels, rgb);
  if (onPresent) onPresent();
}
