#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/local_time.h"
#include "platform/common/shown_word.h"
#include "platform/sdl/sdl_system.h"

namespace platform {

namespace {

uint64_t MonotonicMicros() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * MicrosPerSecond +
         static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// Milliseconds from now to a deadline, rounded up so that a wait never
// ends before it; -1 for no deadline.
int WaitMs(uint64_t now, uint64_t deadline) {
  if (deadline == 0) return -1;
  if (deadline <= now) return 0;
  uint64_t ms = (deadline - now + 999) / 1000;
  return static_cast<int>(std::min<uint64_t>(ms, 1000 * 60 * 60));
}

uint64_t Earliest(uint64_t a, uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

bool pageLost = false;  // standard output did not take the page

// Now() counts from here, so that it is never 0 (0 means "no deadline").
const uint64_t clockStart = MonotonicMicros() - 1;

// Why no mouse driver answered, for the line below the two of the old
// program: which video driver SDL_VIDEODRIVER named and what became of it,
// else which display variables were set, and that none could be used.
// driver: the one SDL came up with, "" when none.
std::string NoDisplayReason(const std::string& driver) {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (wanted != nullptr && *wanted != '\0') {
    const std::string named = "SDL_VIDEODRIVER=" + ShownWord(wanted);
    if (!driver.empty()) {
      return named + " names a video driver with no display and no pointer";
    }
    std::string known;
    bool found = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const char* name = SDL_GetVideoDriver(i);
      if (name == nullptr) continue;
      found = found || SDL_strcasecmp(name, wanted) == 0;
      known += (known.empty() ? "" : ", ") + std::string(name);
    }
    if (!found)
      return named + " names no video driver (there are " + known + ")";
    if (SDL_strcasecmp(wanted, "x11") != 0 &&
        SDL_strcasecmp(wanted, "wayland") != 0) {
      return named + " names a video driver that did not start";
    }
  }
  std::string set;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (!set.empty()) set += ", ";
    set += std::string(name) + "=" + value;
  }
  return "no X11 or Wayland display was found (" +
         (set.empty() ? std::string("DISPLAY, WAYLAND_DISPLAY unset")
                      : set + " unreachable") +
         ")";
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

SdlBackend::SdlBackend(const WindowOptions& options)
    : video_(options), speaker_(audio_, [this] { return Now(); }) {
  // Our own handlers put the terminal back; SDL must not take the signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's close button is the ESC key, not a request to quit SDL.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A puzzle left alone may let the screen saver come on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  QuietSdlLog();
  QuietStderrForRun();
}

SdlBackend::~SdlBackend() {
  speaker_.Close();
  video_.Close();
  {
    QuietStderr quiet;
    SDL_Quit();
  }
  terminal_.Restore();
  RestoreStderr();
  // Below the old program's two lines, on the terminal only: why.
  if (!noDisplayReason_.empty() && isatty(STDOUT_FILENO) != 0 &&
      isatty(STDERR_FILENO) != 0) {
    SayOnStderr(noDisplayReason_.c_str());
  }
  if (!video_.ScaleNote().empty()) SayOnStderr(video_.ScaleNote().c_str());
  if (const int error = terminal_.OutputError(); error != 0) {
    pageLost = true;
    const std::string why =
        std::string("standard output did not take the page: ") +
        std::strerror(error);
    SayOnStderr(why.c_str());
  }
}

int DesktopExitCode(int programCode) {
  return pageLost ? 1 : programCode;
}

uint64_t SdlBackend::Now() {
  return MonotonicMicros() - clockStart;
}

void SdlBackend::SleepUntil(uint64_t micros) {
  terminal_.Flush();
  video_.SettleCursor();
  uint64_t target = clockStart + micros;
  timespec when = {};
  when.tv_sec = static_cast<time_t>(target / MicrosPerSecond);
  when.tv_nsec = static_cast<long>(target % MicrosPerSecond * 1000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) ==
         EINTR) {
  }
  StopIfAsked();
}

void SdlBackend::StopIfAsked() {
  if (!terminal_.TakeStopRequest()) return;
  const bool full = video_.LeaveFullScreen();
  terminal_.Stop();
  if (full) video_.TakeFullScreenBack();
}

TimeOfDay SdlBackend::LocalTime() {
  return SystemLocalTime();
}

void SdlBackend::Gather() {
  if (video_.IsOpen()) {
    video_.TakeEvents(pending_);
    terminal_.DropInput();
    // Stopped in full screen, the frozen picture would cover the desktop.
    terminal_.DeferStops(video_.FullScreen());
    StopIfAsked();
  } else {
    terminal_.RepaintIfAsked();
    terminal_.TakeInput(Now(), pending_);
  }
}

bool SdlBackend::PollEvent(InputEvent& event) {
  if (pending_.empty()) {
    Gather();
    speaker_.Pump(Now());
    terminal_.Flush();
  }
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

void SdlBackend::WaitForEvent(uint64_t deadline) {
  speaker_.Waiting(true);
  WaitForInput(deadline);
  speaker_.Waiting(false);
}

void SdlBackend::WaitForInput(uint64_t deadline) {
  for (;;) {
    if (!pending_.empty()) return;
    Gather();
    if (!pending_.empty()) return;
    uint64_t now = Now();
    if (deadline != 0 && now >= deadline) return;
    speaker_.Pump(now);
    uint64_t wake = Earliest(deadline, speaker_.WakeTime(now));
    if (video_.IsOpen()) {
      terminal_.Flush();
      video_.Wait(WaitMs(now, wake), {terminal_.DropFd(), terminal_.WakeFd()});
    } else {
      terminal_.Wait(WaitMs(now, Earliest(wake, terminal_.Deadline())));
    }
  }
}

void SdlBackend::ConsoleClear(int left, int top, int right, int bottom,
                              uint8_t attr) {
  terminal_.Screen().Clear(left, top, right, bottom, attr);
}

void SdlBackend::ConsoleText(int row, int column, std::string_view text,
                             uint8_t attr) {
  terminal_.Screen().Text(row, column, text, attr);
}

void SdlBackend::ConsoleLineEnd() {
  terminal_.Screen().LineEnd();
}

void SdlBackend::ConsoleCursor(int row, int column) {
  terminal_.Screen().Cursor(row, column);
}

bool SdlBackend::PointerAvailable() {
  const bool pointer = video_.PointerAvailable();
  noDisplayReason_ = pointer ? "" : NoDisplayReason(video_.Driver());
  return pointer;
}

bool SdlBackend::OpenWindow() {
  terminal_.Flush();
  return video_.Open();
}

void SdlBackend::CloseWindow() {
  speaker_.Close();
  video_.Close();
  terminal_.DeferStops(false);
}

void SdlBackend::Present(const uint8_t* pixels, const uint32_t* rgb) {
  video_.Present(pixels, rgb);
}

void SdlBackend::SetCursorVisible(bool visible) {
  video_.SetCursorVisible(visible);
}

void SdlBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  speaker_.Tone(hz, at);
}

void SdlBackend::SpeakerHold(uint64_t until) {
  speaker_.Hold(until);
}

uint64_t SdlBackend::SpeakerLatency() {
  return speaker_.Latency();
}

}  // namespace platform
