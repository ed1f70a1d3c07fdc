// The backend of the page: one canvas for the text screen and the
// graphics mode, the browser's input events, Web Audio for the speaker and
// the browser's clocks. The program's waits suspend it (Asyncify) until
// the next input event or the wait's deadline, so an idle page runs no
// code at all.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

class WebBackend : public Backend {
 public:
  WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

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

  bool PointerAvailable() override { return true; }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Present(const uint8_t* pixels, const uint32_t* rgb) override;
  void SetCursorVisible(bool visible) override;

  void SpeakerTone(uint16_t hz, uint64_t at) override;
  void SpeakerHold(uint64_t) override {}

  // The page's input, as it arrives.
  void Key(std::string_view code, char32_t typed, int modifiers);
  void Pointer(InputEvent::Kind kind, uint8_t button, int x, int y);

  // The program has ended with this exit code: the text screen stays, the
  // page says so below it, and the next key or click returns. The program
  // starts anew from a clean console.
  void AwaitRestart(int code);
  void Restart();

 private:
  // The text screen is drawn only when the program waits, once for all the
  // changes made since the last time.
  void ShowConsoleIfChanged();

  bool graphics_ = false;
  bool consoleChanged_ = true;
  std::deque<InputEvent> pending_;
  std::vector<uint32_t> rgba_;  // what the canvas gets, RGBA bytes
  // The picture on the canvas, as colour numbers and colours.
  std::vector<uint8_t> shown_;
  uint32_t shownRgb_[16] = {};
};

}  // namespace platform
