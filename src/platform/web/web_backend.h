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
#include "platform/common/picture_layout.h"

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
  uint64_t SpeakerLatency() override;

  // The page's input, as it arrives (a key's code where the page wrote
  // it).
  void Key(char32_t typed, int modifiers);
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
  // Puts the parts of the picture (colour numbers, 640 wide, height rows
  // shown) that changed since the canvas last got one on the canvas.
  void Show(const uint8_t* pixels, const uint32_t* rgb, int height);
  // The canvas shows something else now: the next picture goes whole.
  void ShowAfresh();
  void Arrive(const InputEvent& event);
  bool Next(InputEvent& event);
  void SendTones();

  bool graphics_ = false;
  bool consoleChanged_ = true;
  std::deque<InputEvent> pending_;
  size_t pendingKeys_ = 0;  // of the events in pending_
  // The picture on the canvas, its colour numbers and colours, and the
  // canvas's RGBA bytes of it.
  ChangedAreas changes_;
  uint32_t rgb_[16] = {};
  std::vector<uint32_t> rgba_;
  std::vector<int32_t> areas_;    // x, y, w, h of each area handed over
  std::vector<uint8_t> console_;  // the text screen's colour numbers
  // The page writes a key's KeyboardEvent.code here, NUL-ended, before it
  // calls the program.
  char keyCode_[64] = {};
  std::vector<double> tones_;  // hz and time in ms, pair after pair
};

}  // namespace platform
