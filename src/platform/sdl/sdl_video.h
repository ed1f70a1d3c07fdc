// The VGA screen as an SDL window: 640x480 at the largest whole scale the
// window allows, centred on black, scaled down to fit whole in a window
// smaller than that. The picture goes straight into the window's pixels
// (shared memory of our own on X11, sent with no wait for the server; SDL's
// window surface elsewhere), and only the parts that changed are converted
// and sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/common/picture_layout.h"
#include "platform/sdl/sdl_factory.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/x11_picture.h"

namespace platform {

class SdlVideo {
 public:
  explicit SdlVideo(const WindowOptions& options = {});
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // True when SDL came up on a real display (X11 or Wayland), where there
  // is a pointer; SDL's offscreen and dummy drivers have none.
  bool PointerAvailable();
  bool Open();
  // Destroys the window and shuts SDL's video down, so that nothing of
  // the window is left for a later event wait to trip over.
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // The video driver SDL came up with ("" when none), for the reason why
  // there is no pointer.
  const std::string& Driver() const { return driver_; }
  // What became of a scale asked for that the screen could not hold, for
  // the user; "" when none was refused.
  const std::string& ScaleNote() const { return scaleNote_; }
  void Present(const uint8_t* pixels, const uint32_t* rgb);
  void SetCursorVisible(bool visible);
  // Shows or hides the pointer as last asked, before the program sleeps.
  void SettleCursor();

  // Whether full screen is asked for now (F11, Alt+Enter, --fullscreen).
  bool FullScreen() const;
  // While the program is stopped, full screen is left, so that the frozen
  // picture does not cover the desktop; LeaveFullScreen says whether it
  // was on, TakeFullScreenBack asks for it again.
  bool LeaveFullScreen();
  void TakeFullScreenBack();

  // Takes every event SDL has and appends what it means.
  void TakeEvents(std::deque<InputEvent>& out);
  // Sleeps until SDL has an event, one of alsoFds (-1: none) has bytes to
  // read, or the time (ms, -1: none) is up.
  void Wait(int timeoutMs, std::initializer_list<int> alsoFds = {});

 private:
  bool StartVideo();
  // Takes the window's size and makes its surface anew when that changed
  // (renewed: SDL said so), painted whole.
  enum class Fit { None, Same, Painted };
  Fit Refit(bool renewed = false);
  void Relayout();
  // What the next picture is drawn into (small: it changes little), and
  // what sends its parts.
  SDL_Surface* WindowPixels(bool small = false);
  void Send(const SDL_Rect* rects, int count);
  void PaintWhole();
  void Paint(const std::vector<PixelRect>& areas);
  void ToggleFullScreen();
  void AskFullScreen(bool on);
  // The window's pixels per point of its size (above 1 on a HiDPI screen).
  void UpdatePointScale();

  WindowOptions options_;
  std::string driver_;
  std::string scaleNote_;
  bool videoTried_ = false;
  bool videoUp_ = false;
  bool pointer_ = false;
  bool cursorVisible_ = false;  // as the program asks
  bool cursorShown_ = false;    // as the window has it
  // On X11 the window manager is asked for full screen, and this is what
  // was last asked; elsewhere SDL's own full screen is used.
  bool x11_ = false;
  bool fullScreen_ = false;
  SDL_Window* window_ = nullptr;
  // The window's pixels through shared memory of our own on X11 (nullptr
  // where that cannot be had), else SDL's window surface, as last taken.
  std::unique_ptr<X11Picture> picture_;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  SDL_Surface* staging_ = nullptr;  // 32-bit pixels for a surface of others
  PictureLayout layout_;
  int xFd_ = -1;  // the X connection, when on X11
  SdlInput input_;
  // What was last given, and so is shown whenever the window asks.
  ChangedAreas changes_;
  std::vector<SDL_Rect> sent_;  // the window pixels the last paint wrote
  uint32_t rgb_[16] = {};
  uint32_t lut_[16] = {};
};

}  // namespace platform
