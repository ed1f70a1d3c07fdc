#include "platform/sdl/sdl_video.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_x11.h"

namespace platform {

namespace {

// Room left for the window's title bar and frame when the scale is chosen.
constexpr int FrameAllowance = 40;

// The window's own 32-bit format, so that copying the picture to the window
// is a plain copy; else a common one that SDL converts.
Uint32 TextureFormat(SDL_Window* window) {
  Uint32 format = SDL_GetWindowPixelFormat(window);
  if (SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format) &&
      !SDL_ISPIXELFORMAT_FOURCC(format)) {
    return format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

SdlVideo::~SdlVideo() {
  Close();
}

bool SdlVideo::StartVideo() {
  if (videoTried_) return videoUp_;
  videoTried_ = true;
  QuietStderr quiet;
  videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (videoUp_) {
    const char* driver = SDL_GetCurrentVideoDriver();
    pointer_ = driver != nullptr && (std::strcmp(driver, "x11") == 0 ||
                                     std::strcmp(driver, "wayland") == 0);
  }
  return videoUp_;
}

bool SdlVideo::PointerAvailable() {
  StartVideo();
  return pointer_;
}

int SdlVideo::WindowScale() const {
  SDL_Rect usable = {};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / ScreenWidth,
                       (usable.h - FrameAllowance) / ScreenHeight);
  return std::max(scale, 1);
}

bool SdlVideo::Open() {
  if (window_ != nullptr) return true;
  if (!StartVideo()) return false;
  QuietStderr quiet;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A click that gives the window the focus is a click like any other. SDL
  // drops a press taken in within 10 ms of the focus, and it judges that by
  // when it reads them: a program held up while its window got the focus
  // takes both in at once and would lose the click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // X already grabs the pointer for the window while a button is down;
  // SDL's own capture adds a grab and a round trip to every click.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  int scale = WindowScale();
  window_ = SDL_CreateWindow("Mirolaz", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    format_ = SDL_AllocFormat(TextureFormat(window_));
  }
  if (format_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, format_->format,
                                 SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                 ScreenHeight);
  }
  if (texture_ == nullptr ||
      SDL_RenderSetLogicalSize(renderer_, ScreenWidth, ScreenHeight) != 0) {
    Close();
    return false;
  }
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // The picture is opaque: a plain copy, not a blend, puts it on screen.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
  SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
  xFd_ = X11ConnectionFd(window_);
  // The mode is set: a black screen until the first picture.
  pixels_.assign(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
  std::fill(std::begin(rgb_), std::end(rgb_), 0u);
  Upload(0, ScreenHeight - 1);
  Show(true);
  return true;
}

void SdlVideo::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (format_ != nullptr) SDL_FreeFormat(format_);
  format_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  xFd_ = -1;
  if (videoUp_) {
    QuietStderr quiet;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  videoUp_ = false;
  videoTried_ = false;
}

void SdlVideo::Present(const uint8_t* pixels, const uint32_t* rgb) {
  if (texture_ == nullptr) return;
  // Only the rows that changed are converted; mostly a few stickers or a
  // line of text.
  int first = 0, last = ScreenHeight - 1;
  if (std::memcmp(rgb_, rgb, sizeof rgb_) == 0) {
    auto same = [&](int y) {
      size_t at = static_cast<size_t>(y) * ScreenWidth;
      return std::memcmp(pixels_.data() + at, pixels + at, ScreenWidth) == 0;
    };
    while (first <= last && same(first)) ++first;
    if (first > last) return;  // nothing to show that is not shown
    while (same(last)) --last;
  }
  size_t from = static_cast<size_t>(first) * ScreenWidth;
  size_t count = static_cast<size_t>(last - first + 1) * ScreenWidth;
  std::memcpy(pixels_.data() + from, pixels + from, count);
  std::memcpy(rgb_, rgb, sizeof rgb_);
  Upload(first, last);
  Show(false);
}

void SdlVideo::Upload(int first, int last) {
  uint32_t lookup[16];
  for (int i = 0; i < 16; ++i) {
    lookup[i] = SDL_MapRGB(format_, static_cast<Uint8>(rgb_[i] >> 16),
                           static_cast<Uint8>(rgb_[i] >> 8),
                           static_cast<Uint8>(rgb_[i]));
  }
  SDL_Rect rows = {0, first, ScreenWidth, last - first + 1};
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &rows, &data, &pitch) != 0) return;
  const uint8_t* source =
      pixels_.data() + static_cast<size_t>(first) * ScreenWidth;
  for (int y = 0; y < rows.h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(
        static_cast<uint8_t*>(data) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < ScreenWidth; ++x) row[x] = lookup[source[x] & 0x0F];
    source += ScreenWidth;
  }
  SDL_UnlockTexture(texture_);
}

void SdlVideo::Show(bool clear) {
  // The letterbox around the picture needs painting only when the window
  // has a new surface (at the start, after a resize or an expose).
  if (clear) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (window_ != nullptr) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlVideo::TakeEvents(std::deque<InputEvent>& out) {
  if (!videoUp_) return;
  for (;;) {
    SDL_Event event;
    bool repaint = false, reupload = false;
    while (SDL_PollEvent(&event) != 0) {
      switch (input_.Translate(event, out)) {
        case SdlInput::Effect::Repaint:
          repaint = true;
          break;
        case SdlInput::Effect::Reupload:
          reupload = true;
          break;
        case SdlInput::Effect::None:
          break;
      }
    }
    if (window_ == nullptr || (!repaint && !reupload)) return;
    if (reupload) Upload(0, ScreenHeight - 1);
    // Showing the picture reads the X connection: take what it brought in
    // before anyone sleeps on the connection.
    Show(true);
  }
}

void SdlVideo::Wait(int timeoutMs) {
  if (!videoUp_) return;
  if (xFd_ >= 0) {
    // Events that Xlib (or XCB below it) read in while waiting for a reply
    // after SDL's last look are not on the connection any more: a poll
    // would sleep on them. Sleep only when nothing at all is queued.
    if (XPendingEvents(window_) ||
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      return;
    }
    pollfd fd = {xFd_, POLLIN, 0};
    poll(&fd, 1, timeoutMs);
    return;
  }
  SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace platform
