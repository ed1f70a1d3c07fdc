// The narrow interface between the platform services and the machine they
// run on. The services (framebuffer, console model, key queue, mouse driver,
// speaker, clock) are the same everywhere; a backend only moves pictures,
// text, input, time and sound in and out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr uint64_t MicrosPerSecond = 1000000;

// The PC's keyboard buffer held 15 keystrokes; what was typed while it
// was full was lost. The backends hold no more than that either.
constexpr size_t KeyBufferKeystrokes = 15;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct TimeOfDay {
  uint16_t hour, minute, second, sec100;
};

// One piece of input, in the order it happened.
struct InputEvent {
  enum class Kind : uint8_t {
    Key,          // codes[0..length): one code, or 0 and a scan code
    InputClosed,  // the terminal's input has ended
    PointerMove,  // x, y in 640x480 coordinates
    ButtonDown,   // button: the bits below; x, y as well
    ButtonUp,
    CloseWindow,  // the window's close button
  };
  // The buttons as the mouse driver numbers them.
  static constexpr uint8_t LeftButton = 1, RightButton = 2, MiddleButton = 4;
  Kind kind = Kind::Key;
  uint8_t codes[2] = {0, 0};
  uint8_t length = 0;
  uint8_t button = 0;
  int16_t x = 0, y = 0;
};

// A key as the PC keyboard gave it: one code, or 0 and a scan code.
InputEvent KeyEvent(uint8_t code);
InputEvent ExtendedKeyEvent(uint8_t scanCode);

class Backend {
 public:
  virtual ~Backend() = default;

  // Clock. Monotonic microseconds since an arbitrary start, never 0: a
  // deadline of 0 means "none" (WaitForEvent), so no time may be 0.
  virtual uint64_t Now() = 0;
  virtual void SleepUntil(uint64_t micros) = 0;
  virtual TimeOfDay LocalTime() = 0;

  // Input. PollEvent takes the next event that has arrived, if any.
  // WaitForEvent blocks until an event is there or the deadline passes
  // (0: no deadline); it consumes nothing.
  virtual bool PollEvent(InputEvent& event) = 0;
  virtual void WaitForEvent(uint64_t deadline) = 0;

  // Text console: called after the console model has changed. Row and
  // column are 0-based screen cells; text is code page 437.
  virtual void ConsoleClear(int left, int top, int right, int bottom,
                            uint8_t attr) = 0;
  virtual void ConsoleText(int row, int column, std::string_view text,
                           uint8_t attr) = 0;
  virtual void ConsoleLineEnd() = 0;
  virtual void ConsoleCursor(int row, int column) = 0;

  // Graphics. PointerAvailable: a display with a pointer can be reached.
  // OpenWindow false: graphics cannot be shown. Present gets 640x480
  // colour numbers and the sixteen colours as 0xRRGGBB.
  virtual bool PointerAvailable() = 0;
  virtual bool OpenWindow() = 0;
  virtual void CloseWindow() = 0;
  virtual void Present(const uint8_t* pixels, const uint32_t* rgb) = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // Speaker: the square wave changes to hz (0: off) at the given time, on
  // the clock of Now() but up to a few hundred milliseconds ahead of it
  // (the program's own time). SpeakerHold says the tone will not change
  // before the given time. SpeakerLatency: how long after its time a
  // change leaves the sound device, while one is in use (else 0).
  virtual void SpeakerTone(uint16_t hz, uint64_t at) = 0;
  virtual void SpeakerHold(uint64_t until) = 0;
  virtual uint64_t SpeakerLatency() = 0;
};

// The backend in use; set once by the program's entry (or a test). Setting
// one puts every platform service back to its state at start; setting none
// turns the graphics off and leaves the console's text.
void SetBackend(Backend* backend);
// The platform services as at start: the console cleared, no keys, no
// graphics.
void ResetPlatform();
Backend& TheBackend();

}  // namespace platform
