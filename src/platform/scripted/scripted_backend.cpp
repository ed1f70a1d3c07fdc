/*
 * Runs the program on a clock that moves only when it sleeps or waits, so a scripted run needs no
 * real time. Scripted events sit in one list in time order, and next_ parts those handed out from
 * those to come. PollEvent gives out what is due, while WaitForEvent jumps the clock to the next
 * event or the deadline. Text, pictures and tones are recorded as they arrive.
 */
#include "platform/scripted/scripted_backend.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/input.h"

namespace platform {

ScriptedBackend::ScriptedBackend() : ScriptedBackend(Options{}) {}

ScriptedBackend::ScriptedBackend(Options options) : options_(options) {
  SetBackend(this);
  if (options_.damagedDriver) {
    // The driver record is global, so the destructor needs this copy to put it back for whatever
    // runs next.
    wholeDriver_ = EgaVgaDriver;
    EgaVgaDriver.modes[0].width ^= 0x40;
  }
  if (options_.damagedFont) {
    // One stroke in the middle of the glyph data is moved.
    wholeFont_ = TriplexFontData;
    // The strokes are reached through a pointer, so saving the record alone would not protect
    // them; the change is made in a copy that lives as long as the backend.
    damagedOps_.assign(TriplexFontData.ops,
                       TriplexFontData.ops + TriplexFontData.opCount);
    if (!damagedOps_.empty()) damagedOps_[damagedOps_.size() / 2].x ^= 0x01;
    TriplexFontData.ops = damagedOps_.data();
  }
}

ScriptedBackend::~ScriptedBackend() {
  if (options_.damagedDriver) EgaVgaDriver = wholeDriver_;
  if (options_.damagedFont) TriplexFontData = wholeFont_;
  SetBackend(nullptr);
}

// The search starts at next_, so an event added late with a time already past is still delivered,
// at the next poll.
void ScriptedBackend::Add(uint64_t ms, const InputEvent& event) {
  uint64_t at = ms * 1000;
  // Events at the same time keep the order they were scripted in.
  auto place = std::upper_bound(
      script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(), at,
      [](uint64_t t, const Timed& timed) { return t < timed.at; });
  script_.insert(place, Timed{at, event});
}

void ScriptedBackend::KeyAt(uint64_t ms, uint8_t code) {
  Add(ms, KeyEvent(code));
}

void ScriptedBackend::ExtendedKeyAt(uint64_t ms, uint8_t scanCode) {
  Add(ms, ExtendedKeyEvent(scanCode));
}

void ScriptedBackend::MoveAt(uint64_t ms, int x, int y) {
  InputEvent event;
  event.kind = InputEvent::Kind::PointerMove;
  event.x = static_cast<int16_t>(x);
  event.y = static_cast<int16_t>(y);
  // Button events carry a position too, and ButtonAt takes it from here. It follows the order of
  // the scripting calls, not their times.
  lastX_ = event.x;
  lastY_ = event.y;
  Add(ms, event);
}

void ScriptedBackend::ButtonAt(uint64_t ms, InputEvent::Kind kind,
                               uint8_t button) {
  InputEvent event;
  event.kind = kind;
  event.button = button;
  event.x = lastX_;
  event.y = lastY_;
  Add(ms, event);
}

void ScriptedBackend::PressAt(uint64_t ms, uint8_t button) {
  ButtonAt(ms, InputEvent::Kind::ButtonDown, button);
}

void ScriptedBackend::ReleaseAt(uint64_t ms, uint8_t button) {
  ButtonAt(ms, InputEvent::Kind::ButtonUp, button);
}

void ScriptedBackend::ClickAt(uint64_t ms, int x, int y, uint8_t buttons,
                              uint64_t holdMs) {
  MoveAt(ms, x, y);
  PressAt(ms, buttons);
  ReleaseAt(ms + holdMs, buttons);
}

void ScriptedBackend::CloseWindowAt(uint64_t ms) {
  InputEvent event;
  event.kind = InputEvent::Kind::CloseWindow;
  Add(ms, event);
}

void ScriptedBackend::InputClosedAt(uint64_t ms) {
  InputEvent event;
  event.kind = InputEvent::Kind::InputClosed;
  Add(ms, event);
}

void ScriptedBackend::SleepUntil(uint64_t micros) {
  // A time already past leaves the clock where it is.
  now_ = std::max(now_, micros);
}

TimeOfDay ScriptedBackend::LocalTime() {
  const TimeOfDay& s = options_.start;
  // Counted in hundredths and wrapped at midnight: a start of 12:00:00.00 with now_ at 1500000
  // adds 150 and gives 12:00:01.50.
  uint64_t centis =
      (uint64_t{s.hour} * 3600 + uint64_t{s.minute} * 60 + s.second) * 100 +
      s.sec100 + now_ / 10000;
  centis %= uint64_t{SecondsPerDay} * 100;
  uint64_t seconds = centis / 100;
  return TimeOfDay{static_cast<uint16_t>(seconds / 3600),
                   static_cast<uint16_t>(seconds / 60 % 60),
                   static_cast<uint16_t>(seconds % 60),
                   static_cast<uint16_t>(centis % 100)};
}

bool ScriptedBackend::PollEvent(InputEvent& event) {
  if (next_ < script_.size() && script_[next_].at <= now_) {
    event = script_[next_++].event;
    return true;
  }
  return false;
}

void ScriptedBackend::WaitForEvent(uint64_t deadline) {
  // Asked only once the script is used up; an answer of false drops the callback, so it is not
  // asked again.
  if (next_ == script_.size() && more_ && !more_()) more_ = nullptr;
  if (next_ < script_.size()) {
    uint64_t at = script_[next_].at;
    // With a deadline before the event, the clock stops at the deadline and the event stays for a
    // later poll.
    if (deadline != 0 && deadline < at) at = deadline;
    now_ = std::max(now_, at);
    return;
  }
  if (deadline != 0) {
    now_ = std::max(now_, deadline);
    return;
  }
  // No event or deadline could end this wait, so the exception unwinds the program instead.
  throw ScriptEnded{};
}

void ScriptedBackend::ConsoleClear(int, int, int, int, uint8_t) {}

void ScriptedBackend::ConsoleText(int, int, std::string_view text, uint8_t) {
  stdout_.append(text);
}

void ScriptedBackend::ConsoleLineEnd() {
  stdout_.push_back('\n');
}

void ScriptedBackend::ConsoleCursor(int, int) {}

bool ScriptedBackend::OpenWindow() {
  windowOpen_ = options_.window;
  return windowOpen_;
}

void ScriptedBackend::CloseWindow() {
  windowOpen_ = false;
}

void ScriptedBackend::Present(const uint8_t* pixels, const uint32_t*) {
  // A copy, so later drawing does not alter the recorded picture.
  presented_.assign(pixels, pixels + ScreenWidth * ScreenHeight);
  ++presents_;
}

void ScriptedBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  // The caller's stamp is kept rather than now_, as program time may run ahead of this clock.
  speaker_.push_back(ToneChange{at, hz});
}

}  // namespace platform
