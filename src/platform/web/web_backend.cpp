#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/common/console_picture.h"
#include "platform/common/local_time.h"
#include "platform/common/speaker_queue.h"
#include "platform/web/web_keys.h"

// The page's side, in library.js.
extern "C" {
// The canvas shows the picture (RGBA, width x height); only the areas
// (count of x, y, w, h) have changed.
void mirolaz_web_show(const uint32_t* rgba, int width, int height,
                      const int32_t* areas, int count);
void mirolaz_web_sleep(double ms);  // suspends the program for ms
// Suspends the program until input arrives or ms have passed (ms < 0: no
// deadline).
void mirolaz_web_wait(double ms);
// The tone changes since the last call, in one go: count pairs of hz and
// the program's time in ms.
void mirolaz_web_tones(const double* changes, int count);
// How long after its time a change leaves the sound device, in ms; 0 when
// the page's audio is not running.
double mirolaz_web_speaker_latency();
void mirolaz_web_pointer_shown(int shown);
void mirolaz_web_ended(int code);
// The numbers the page's speaker and input share with the program, given
// once at start, so that the page has them from the program alone.
void mirolaz_web_speaker_start(double leadMs, double level);
void mirolaz_web_input_start(int move, int down, int up, int shift, int ctrl,
                             int alt, int numLock, int left, int right,
                             int middle, char* keyCode, int keyCodeBytes);
}

namespace platform {

namespace {

// Now() counts from a millisecond before here, so that it is never 0 (0
// means "no deadline"), rounding and all.
const double clockStartMs = emscripten_get_now() - 1.0;

// The page's events wait here while the program runs; the program takes
// them when it next polls.
WebBackend* instance = nullptr;

// 0xRRGGBB as the canvas's bytes R, G, B, A in one little-endian word.
uint32_t Rgba(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

double MsUntil(uint64_t nowMicros, uint64_t micros) {
  return micros <= nowMicros ? 0.0
                             : static_cast<double>(micros - nowMicros) / 1000.0;
}

}  // namespace

WebBackend::WebBackend()
    : rgba_(size_t{ScreenWidth} * ScreenHeight),
      console_(size_t{ScreenWidth} * ScreenHeight) {
  instance = this;
  mirolaz_web_speaker_start(
      static_cast<double>(SpeakerQueue::Lead) / 1000.0,
      static_cast<double>(SpeakerQueue::Amplitude) / 32768.0);
  using Kind = InputEvent::Kind;
  mirolaz_web_input_start(
      static_cast<int>(Kind::PointerMove), static_cast<int>(Kind::ButtonDown),
      static_cast<int>(Kind::ButtonUp), WebShift, WebCtrl, WebAlt, WebNumLock,
      InputEvent::LeftButton, InputEvent::RightButton, InputEvent::MiddleButton,
      keyCode_, static_cast<int>(sizeof keyCode_));
}

uint64_t WebBackend::Now() {
  return static_cast<uint64_t>((emscripten_get_now() - clockStartMs) * 1000.0);
}

void WebBackend::SleepUntil(uint64_t micros) {
  ShowConsoleIfChanged();
  SendTones();
  // The browser's timers may end a fraction of a millisecond early.
  for (uint64_t now = Now(); now < micros; now = Now()) {
    mirolaz_web_sleep(MsUntil(now, micros));
  }
}

TimeOfDay WebBackend::LocalTime() {
  return SystemLocalTime();
}

bool WebBackend::PollEvent(InputEvent& event) {
  ShowConsoleIfChanged();
  SendTones();
  return Next(event);
}

bool WebBackend::Next(InputEvent& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  if (event.kind == InputEvent::Kind::Key) --pendingKeys_;
  return true;
}

// A key beyond what the keyboard buffer holds is lost on arrival, as the
// PC lost it (the buffer would drop it once the program takes these); a
// move right after a move only changes where the pointer is. So what waits
// here while the program is busy, or idle with the pointer moving, stays
// small.
void WebBackend::Arrive(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::Key) {
    if (pendingKeys_ >= KeyBufferKeystrokes) return;
    ++pendingKeys_;
  } else if (event.kind == InputEvent::Kind::PointerMove && !pending_.empty() &&
             pending_.back().kind == InputEvent::Kind::PointerMove) {
    pending_.back() = event;
    return;
  }
  pending_.push_back(event);
}

void WebBackend::WaitForEvent(uint64_t deadline) {
  ShowConsoleIfChanged();
  SendTones();
  // An event the backend drops (a modifier key alone) wakes the wait too.
  while (pending_.empty()) {
    if (deadline == 0) {
      mirolaz_web_wait(-1.0);
      continue;
    }
    const uint64_t now = Now();
    if (now >= deadline) return;
    mirolaz_web_wait(MsUntil(now, deadline));
  }
}

void WebBackend::ConsoleClear(int, int, int, int, uint8_t) {
  consoleChanged_ = true;
}

void WebBackend::ConsoleText(int, int, std::string_view, uint8_t) {
  consoleChanged_ = true;
}

void WebBackend::ConsoleLineEnd() {
  consoleChanged_ = true;
}

void WebBackend::ConsoleCursor(int, int) {
  consoleChanged_ = true;
}

void WebBackend::ShowConsoleIfChanged() {
  if (graphics_ || !consoleChanged_) return;
  consoleChanged_ = false;
  DrawConsoleColours(console_.data());
  Show(console_.data(), TextColours, ConsolePictureHeight);
}

void WebBackend::ShowAfresh() {
  changes_.Forget();
}

// The window's way: the tiles that changed since the last picture, through
// the colours into the canvas's bytes, and only those handed over (a turn
// repaints the views and the panel, not the screen).
void WebBackend::Show(const uint8_t* pixels, const uint32_t* rgb, int height) {
  const bool newColours = !std::equal(rgb, rgb + 16, rgb_);
  std::copy(rgb, rgb + 16, rgb_);
  const PixelRect whole{0, 0, ScreenWidth, height};
  const std::vector<PixelRect>& changed = changes_.Take(pixels);
  const std::span<const PixelRect> areas =
      newColours ? std::span<const PixelRect>(&whole, 1) : changed;
  uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = Rgba(rgb[c]);
  // One canvas pixel a picture pixel: the page scales the canvas.
  const PictureLayout layout;
  areas_.clear();
  for (const PixelRect& area : areas) {
    PixelRect shown = area;
    shown.h = std::min(area.y + area.h, height) - area.y;
    if (shown.h <= 0) continue;
    ConvertArea(changes_.Shown(), lut, layout, shown,
                reinterpret_cast<uint8_t*>(rgba_.data()),
                ScreenWidth * static_cast<int>(sizeof(uint32_t)));
    areas_.insert(areas_.end(), {shown.x, shown.y, shown.w, shown.h});
  }
  if (areas_.empty()) return;
  mirolaz_web_show(rgba_.data(), ScreenWidth, height, areas_.data(),
                   static_cast<int>(areas_.size() / 4));
}

// The canvas goes on showing the cleared text screen until the program's
// first picture, which comes at its next wait.
bool WebBackend::OpenWindow() {
  graphics_ = true;
  ShowAfresh();
  return true;
}

void WebBackend::CloseWindow() {
  graphics_ = false;
  consoleChanged_ = true;
  ShowAfresh();
  mirolaz_web_pointer_shown(1);
}

void WebBackend::Present(const uint8_t* pixels, const uint32_t* rgb) {
  if (graphics_) Show(pixels, rgb, ScreenHeight);
}

void WebBackend::SetCursorVisible(bool visible) {
  if (graphics_) mirolaz_web_pointer_shown(visible ? 1 : 0);
}

// A cue's changes wait here while program time runs ahead, and go to Web
// Audio together at the program's next wait: one call for the whole sweep.
void WebBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  tones_.push_back(hz);
  tones_.push_back(static_cast<double>(at) / 1000.0 + clockStartMs);
}

void WebBackend::SendTones() {
  if (tones_.empty()) return;
  mirolaz_web_tones(tones_.data(), static_cast<int>(tones_.size() / 2));
  tones_.clear();
}

uint64_t WebBackend::SpeakerLatency() {
  // The cue's start fixes where its changes fall in the audio clock.
  SendTones();
  const double ms = mirolaz_web_speaker_latency();
  return ms > 0 ? static_cast<uint64_t>(ms * 1000.0) : 0;
}

void WebBackend::Key(char32_t typed, int modifiers) {
  keyCode_[sizeof keyCode_ - 1] = 0;
  InputEvent event;
  if (PcKeyForWebKey(keyCode_, typed, modifiers, event)) Arrive(event);
}

void WebBackend::Pointer(InputEvent::Kind kind, uint8_t button, int x, int y) {
  if (!graphics_) {
    // On the text screen a click is a key, as the front page asks for one.
    if (kind == InputEvent::Kind::ButtonDown) Arrive(KeyEvent(' '));
    return;
  }
  InputEvent event;
  event.kind = kind;
  event.button = button;
  event.x = static_cast<int16_t>(std::clamp(x, 0, ScreenWidth - 1));
  event.y = static_cast<int16_t>(std::clamp(y, 0, ScreenHeight - 1));
  Arrive(event);
}

void WebBackend::AwaitRestart(int code) {
  ShowConsoleIfChanged();
  SendTones();
  mirolaz_web_ended(code);
  for (;;) {
    InputEvent event;
    while (Next(event)) {
      if (event.kind == InputEvent::Kind::Key) return;
    }
    mirolaz_web_wait(-1.0);
  }
}

void WebBackend::Restart() {
  pending_.clear();
  pendingKeys_ = 0;
  graphics_ = false;
  consoleChanged_ = true;
  ShowAfresh();
}

}  // namespace platform

// Called by the page (input.js) as its events arrive; the program may be
// suspended in a wait, which the page then ends.
extern "C" {

EMSCRIPTEN_KEEPALIVE void mirolaz_web_key(int typed, int modifiers) {
  if (platform::instance == nullptr) return;
  platform::instance->Key(static_cast<char32_t>(typed), modifiers);
}

EMSCRIPTEN_KEEPALIVE void mirolaz_web_pointer(int kind, int button, int x,
                                              int y) {
  if (platform::instance == nullptr) return;
  using Kind = platform::InputEvent::Kind;
  for (const Kind known :
       {Kind::PointerMove, Kind::ButtonDown, Kind::ButtonUp}) {
    if (kind == static_cast<int>(known)) {
      platform::instance->Pointer(known, static_cast<uint8_t>(button), x, y);
    }
  }
}
}
