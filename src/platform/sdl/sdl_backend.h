// The backend of the real program behind sdl_factory.h: an SDL window for
// the graphics mode, the terminal for the text mode, SDL audio for the
// speaker, and the system's clocks.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/common/speaker_queue.h"
#include "platform/sdl/sdl_factory.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_video.h"
#include "platform/terminal/terminal.h"

namespace platform {

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const WindowOptions& options = {});
  // Puts the terminal back and shuts SDL down.
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  uint64_t Now() override;
  void SleepUntil(uint64_t micros) override;
  TimeOfDay LocalTime() override;

  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(uint64_t deadline) override;

  void ConsoleClear(int left, int top, int right, int bottom,
                    uint8_t attr) override;
  void ConsoleText(int row, int column, std::string_view text,
                   uint8_t attr) override;
  void ConsoleLineEnd() override;
  void ConsoleCursor(int row, int column) override;

  bool PointerAvailable() override;
  bool OpenWindow() override;
  void CloseWindow() override;
  void Present(const uint8_t* pixels, const uint32_t* rgb) override;
  void SetCursorVisible(bool visible) override;

  void SpeakerTone(uint16_t hz, uint64_t at) override;
  void SpeakerHold(uint64_t until) override;
  uint64_t SpeakerLatency() override;

 private:
  // Takes what has arrived: from the window while it is open, else from
  // the terminal.
  void Gather();
  // Carries out a stop that waited for the window to leave full screen,
  // and takes full screen back once the program is continued.
  void StopIfAsked();
  void WaitForInput(uint64_t deadline);

  Terminal terminal_;
  SdlVideo video_;
  SdlAudioOutput audio_;
  SpeakerQueue speaker_;
  std::deque<InputEvent> pending_;
  // Why the mouse driver was looked for and not found; "" when it was.
  std::string noDisplayReason_;
};

}  // namespace platform
