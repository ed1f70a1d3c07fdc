#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/common/console_picture.h"
#include "platform/common/local_time.h"
#include "platform/web/web_keys.h"

// The page's side, in library.js.
extern "C" {
// The canvas shows the picture; only its rows first..last have changed.
void mirolaz_web_show(const uint32_t* rgba, int width, int height, int first,
                      int last);
void mirolaz_web_sleep(double ms);  // suspends the program for ms
// Suspends the program until input arrives or ms have passed (ms < 0: no
// deadline).
void mirolaz_web_wait(double ms);
void mirolaz_web_tone(int hz, double atMs);
void mirolaz_web_pointer_shown(int shown);
void mirolaz_web_ended(int code);
}

namespace platform {

namespace {

// Now() counts from here, so that it is never 0 (0 means "no deadline").
const double clockStartMs = emscripten_get_now() - 0.001;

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

WebBackend::WebBackend() : rgba_(size_t{ScreenWidth} * ScreenHeight) {
  instance = this;
}

uint64_t WebBackend::Now() {
  return static_cast<uint64_t>((emscripten_get_now() - clockStartMs) * 1000.0);
}

void WebBackend::SleepUntil(uint64_t micros) {
  ShowConsoleIfChanged();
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
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

void WebBackend::WaitForEvent(uint64_t deadline) {
  ShowConsoleIfChanged();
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
  std::vector<uint32_t> rgb(size_t{ConsolePictureWidth} * ConsolePictureHeight);
  DrawConsolePicture(rgb.data());
  for (size_t i = 0; i < rgb.size(); ++i) rgba_[i] = Rgba(rgb[i]);
  mirolaz_web_show(rgba_.data(), ConsolePictureWidth, ConsolePictureHeight, 0,
                   ConsolePictureHeight - 1);
  shown_.clear();
}

// The canvas goes on showing the cleared text screen until the program's
// first picture, which comes at its next wait.
bool WebBackend::OpenWindow() {
  graphics_ = true;
  return true;
}

void WebBackend::CloseWindow() {
  graphics_ = false;
  consoleChanged_ = true;
  mirolaz_web_pointer_shown(1);
}

// Only the rows that changed since the last picture are converted and
// handed over: a turn repaints the views and the panel, not the screen.
void WebBackend::Present(const uint8_t* pixels, const uint32_t* rgb) {
  if (!graphics_) return;
  const size_t count = size_t{ScreenWidth} * ScreenHeight;
  int first = 0, last = ScreenHeight - 1;
  if (shown_.size() == count && std::equal(rgb, rgb + 16, shownRgb_)) {
    auto same = [&](int row) {
      const size_t at = size_t{ScreenWidth} * static_cast<size_t>(row);
      return std::equal(pixels + at, pixels + at + ScreenWidth,
                        shown_.begin() + static_cast<std::ptrdiff_t>(at));
    };
    while (first <= last && same(first)) ++first;
    while (last >= first && same(last)) --last;
    if (first > last) return;
  }
  shown_.assign(pixels, pixels + count);
  std::copy(rgb, rgb + 16, shownRgb_);
  uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = Rgba(rgb[c]);
  for (size_t i = size_t{ScreenWidth} * static_cast<size_t>(first);
       i < size_t{ScreenWidth} * static_cast<size_t>(last + 1); ++i) {
    rgba_[i] = colours[pixels[i] & 0x0F];
  }
  mirolaz_web_show(rgba_.data(), ScreenWidth, ScreenHeight, first, last);
}

void WebBackend::SetCursorVisible(bool visible) {
  if (graphics_) mirolaz_web_pointer_shown(visible ? 1 : 0);
}

void WebBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  mirolaz_web_tone(hz, static_cast<double>(at) / 1000.0 + clockStartMs);
}

void WebBackend::Key(std::string_view code, char32_t typed, int modifiers) {
  InputEvent event;
  if (PcKeyForWebKey(code, typed, modifiers, event)) pending_.push_back(event);
}

void WebBackend::Pointer(InputEvent::Kind kind, uint8_t button, int x, int y) {
  if (!graphics_) {
    // On the text screen a click is a key, as the front page asks for one.
    if (kind == InputEvent::Kind::ButtonDown) pending_.push_back(KeyEvent(' '));
    return;
  }
  InputEvent event;
  event.kind = kind;
  event.button = button;
  event.x = static_cast<int16_t>(std::clamp(x, 0, ScreenWidth - 1));
  event.y = static_cast<int16_t>(std::clamp(y, 0, ScreenHeight - 1));
  pending_.push_back(event);
}

void WebBackend::AwaitRestart(int code) {
  ShowConsoleIfChanged();
  mirolaz_web_ended(code);
  for (;;) {
    while (!pending_.empty()) {
      const InputEvent event = pending_.front();
      pending_.pop_front();
      if (event.kind == InputEvent::Kind::Key) return;
    }
    mirolaz_web_wait(-1.0);
  }
}

void WebBackend::Restart() {
  pending_.clear();
  graphics_ = false;
  consoleChanged_ = true;
}

}  // namespace platform

// Called by the page (input.js) as its events arrive; the program may be
// suspended in a wait, which the page then ends.
extern "C" {

// KeyboardEvent.code is written here, NUL-ended, before mirolaz_web_key
// is called.
char keyCode[64];

EMSCRIPTEN_KEEPALIVE char* mirolaz_web_key_code() {
  return keyCode;
}

EMSCRIPTEN_KEEPALIVE void mirolaz_web_key(int typed, int modifiers) {
  if (platform::instance == nullptr) return;
  keyCode[sizeof keyCode - 1] = 0;
  platform::instance->Key(keyCode, static_cast<char32_t>(typed), modifiers);
}

EMSCRIPTEN_KEEPALIVE void mirolaz_web_pointer(int kind, int button, int x,
                                              int y) {
  if (platform::instance == nullptr) return;
  using Kind = platform::InputEvent::Kind;
  const Kind kinds[] = {Kind::PointerMove, Kind::ButtonDown, Kind::ButtonUp};
  if (kind < 0 || kind > 2) return;
  platform::instance->Pointer(kinds[kind], static_cast<uint8_t>(button), x, y);
}
}
