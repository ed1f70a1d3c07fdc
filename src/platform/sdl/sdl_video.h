// The VGA screen as an SDL window: 640x480 scaled by the largest whole
// factor that fits the desktop, letterboxed when resized, drawn by SDL's
// software renderer (no OpenGL to load for sixteen colours).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_input.h"

namespace platform {

class SdlVideo {
 public:
  SdlVideo() = default;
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
  void Present(const uint8_t* pixels, const uint32_t* rgb);
  void SetCursorVisible(bool visible);

  // Takes every event SDL has and appends what it means.
  void TakeEvents(std::deque<InputEvent>& out);
  // Sleeps until SDL has an event or the time (ms, -1: none) is up.
  void Wait(int timeoutMs);

 private:
  bool StartVideo();
  int WindowScale() const;
  void Upload(int firstRow, int lastRow);
  void Show(bool clear);

  bool videoTried_ = false;
  bool videoUp_ = false;
  bool pointer_ = false;
  bool cursorVisible_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_PixelFormat* format_ = nullptr;  // the texture's
  int xFd_ = -1;                       // the X connection, when on X11
  SdlInput input_;
  // The last picture, for a renderer that loses its texture.
  std::vector<uint8_t> pixels_;
  uint32_t rgb_[16] = {};
};

}  // namespace platform
