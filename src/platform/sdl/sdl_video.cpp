#include "platform/sdl/sdl_video.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_system.h"

namespace platform {

namespace {

// Room left for the window's title bar and frame when the scale is chosen.
constexpr int FrameAllowance = 40;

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
  int scale = WindowScale();
  window_ = SDL_CreateWindow("Mirolaz", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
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
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
  SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
  // The mode is set: a black screen until the first picture.
  pixels_.assign(static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
  std::fill(std::begin(rgb_), std::end(rgb_), 0u);
  Upload();
  Show();
  return true;
}

void SdlVideo::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoUp_) {
    QuietStderr quiet;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  videoUp_ = false;
  videoTried_ = false;
}

void SdlVideo::Present(const uint8_t* pixels, const uint32_t* rgb) {
  if (texture_ == nullptr) return;
  std::memcpy(pixels_.data(), pixels, pixels_.size());
  std::memcpy(rgb_, rgb, sizeof rgb_);
  Upload();
  Show();
}

void SdlVideo::Upload() {
  uint32_t lookup[16];
  for (int i = 0; i < 16; ++i) lookup[i] = 0xFF000000u | (rgb_[i] & 0xFFFFFFu);
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &data, &pitch) != 0) return;
  const uint8_t* source = pixels_.data();
  for (int y = 0; y < ScreenHeight; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(
        static_cast<uint8_t*>(data) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < ScreenWidth; ++x) row[x] = lookup[source[x] & 0x0F];
    source += ScreenWidth;
  }
  SDL_UnlockTexture(texture_);
}

void SdlVideo::Show() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (window_ != nullptr) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlVideo::TakeEvents(std::deque<InputEvent>& out) {
  if (!videoUp_) return;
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
  if (window_ == nullptr) return;
  if (reupload) Upload();
  if (repaint || reupload) Show();
}

void SdlVideo::Wait(int timeoutMs) {
  if (!videoUp_) return;
  SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace platform
