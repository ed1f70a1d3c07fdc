// The scripted backend, telling the test at the moment it happens what
// the program does to it. Every hook is optional.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/scripted/scripted_backend.h"

class ObservingBackend : public platform::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;

  std::function<void(uint16_t hz)> onTone;     // before the speaker changes
  std::function<void(bool visible)> onCursor;  // a show or hide of the cursor
  std::function<void()> onWait;     // the program waits for the next event
  std::function<void()> onPresent;  // after a picture was presented

  // Drops every hook, so that none outlives what it refers to.
  void StopObserving();

  void SpeakerTone(uint16_t hz, uint64_t at) override;
  void SetCursorVisible(bool visible) override;
  void WaitForEvent(uint64_t deadline) override;
  void Present(const uint8_t* pixels, const uint32_t* rgb) override;
};
