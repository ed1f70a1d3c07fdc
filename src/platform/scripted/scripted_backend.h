// A backend that drives the program from a script of timed inputs on a
// virtual clock, and records what the program showed and sounded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/fonts.h"

namespace platform {

// Thrown when the program waits for input after the script's last event.
struct ScriptEnded {};

class ScriptedBackend : public Backend {
 public:
  struct Options {
    bool pointer = true;  // a mouse driver answers
    bool window = true;   // the graphics mode can be entered
    // The embedded driver or font record is damaged while the backend
    // lives, so that registering it is refused.
    bool damagedDriver = false;
    bool damagedFont = false;
    TimeOfDay start = {12, 0, 0, 0};
  };

  ScriptedBackend();
  explicit ScriptedBackend(Options options);
  ~ScriptedBackend() override;

  // The script; times are milliseconds of virtual time from the start.
  void KeyAt(uint64_t ms, uint8_t code);
  void ExtendedKeyAt(uint64_t ms, uint8_t scanCode);
  void MoveAt(uint64_t ms, int x, int y);
  void PressAt(uint64_t ms, uint8_t button);
  void ReleaseAt(uint64_t ms, uint8_t button);
  // Move there, press the buttons, release them holdMs later.
  void ClickAt(uint64_t ms, int x, int y, uint8_t buttons,
               uint64_t holdMs = 20);
  void CloseWindowAt(uint64_t ms);
  void InputClosedAt(uint64_t ms);

  // Called when the program waits for input and the script has run out:
  // the input before has been handled in full. It may script more events
  // (return true) or end the script (return false).
  void WhenScriptEnds(std::function<bool()> more) { more_ = std::move(more); }

  // What happened.
  struct ToneChange {
    uint64_t at;  // microseconds of virtual time
    uint16_t hz;  // 0: off
  };
  uint64_t NowMs() const { return now_ / 1000; }
  const std::vector<ToneChange>& SpeakerLog() const { return speaker_; }
  const std::string& StandardOutput() const { return stdout_; }
  int PresentCount() const { return presents_; }
  bool WindowOpen() const { return windowOpen_; }
  bool CursorVisible() const { return cursorVisible_; }
  // The last presented picture, as colour numbers.
  const std::vector<uint8_t>& LastPresented() const { return presented_; }

  // Backend.
  uint64_t Now() override { return now_; }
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
  bool PointerAvailable() override { return options_.pointer; }
  bool OpenWindow() override;
  void CloseWindow() override;
  void Present(const uint8_t* pixels, const uint32_t* rgb) override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void SpeakerTone(uint16_t hz, uint64_t at) override;
  void SpeakerHold(uint64_t) override {}
  uint64_t SpeakerLatency() override { return 0; }

 private:
  struct Timed {
    uint64_t at;  // microseconds
    InputEvent event;
  };
  void Add(uint64_t ms, const InputEvent& event);
  void ButtonAt(uint64_t ms, InputEvent::Kind kind, uint8_t button);

  Options options_;
  // One microsecond in at the start, as no time may be 0.
  uint64_t now_ = 1;
  std::vector<Timed> script_;  // kept in time order
  size_t next_ = 0;
  int16_t lastX_ = ScreenWidth / 2, lastY_ = ScreenHeight / 2;
  std::vector<ToneChange> speaker_;
  std::string stdout_;
  int presents_ = 0;
  bool windowOpen_ = false;
  bool cursorVisible_ = false;
  std::vector<uint8_t> presented_;
  std::function<bool()> more_;
  BgiDriverRecord wholeDriver_ = {};
  BgiFontRecord wholeFont_ = {};
  std::vector<BgiStrokeOp> damagedOps_;
};

// Writes the current framebuffer, through the current palette, as a PNG.
bool WriteScreenPng(const std::string& path);

}  // namespace platform
