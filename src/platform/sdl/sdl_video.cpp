#include "platform/sdl/sdl_video.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_x11.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_keys.h"

namespace platform {

namespace {

constexpr int MaxScale = 8;

PixelRect UsableArea() {
  SDL_Rect usable = {};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 &&
      SDL_GetDisplayBounds(0, &usable) != 0) {
    return PixelRect{0, 0, ScreenWidth, ScreenHeight};
  }
  return PixelRect{usable.x, usable.y, usable.w, usable.h};
}

void SetIcon(SDL_Window* window) {
  const WindowIcon icon = TheWindowIcon();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(icon.rgba), icon.size, icon.size, 32, icon.size * 4,
      SDL_PIXELFORMAT_ABGR8888);  // bytes R, G, B, A
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

SdlVideo::SdlVideo(const WindowOptions& options) : options_(options) {
  options_.scale = std::clamp(options_.scale, 0, MaxScale);
}

SdlVideo::~SdlVideo() {
  Close();
}

bool SdlVideo::StartVideo() {
  if (videoTried_) return videoUp_;
  videoTried_ = true;
  QuietStderr quiet;
  videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (videoUp_) {
    CatchLostDisplay();
    const char* driver = SDL_GetCurrentVideoDriver();
    driver_ = driver != nullptr ? driver : "";
    pointer_ = driver_ == "x11" || driver_ == "wayland";
  }
  return videoUp_;
}

bool SdlVideo::PointerAvailable() {
  StartVideo();
  return pointer_;
}

bool SdlVideo::Open() {
  if (window_ != nullptr) return true;
  if (!StartVideo()) return false;
  QuietStderr quiet;
  // The window's pixels are a shared-memory image (ours on X11, else SDL's
  // window surface), not a texture of a renderer: no OpenGL to load for
  // sixteen colours.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that gives the window the focus is a click like any other. SDL
  // drops a press taken in within 10 ms of the focus, and it judges that by
  // when it reads them: a program held up while its window got the focus
  // takes both in at once and would lose the click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // X already grabs the pointer for the window while a button is down;
  // SDL's own capture adds a grab and a round trip to every click.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  const PixelRect usable = UsableArea();
  const WindowPlacement place = PlaceWindow(usable, options_.scale);
  if (place.tooLarge) {
    const int took = place.width / ScreenWidth;
    scaleNote_ = "--scale " + std::to_string(options_.scale) +
                 " does not fit the screen (" + std::to_string(usable.w) + "x" +
                 std::to_string(usable.h) + " free): the window took " +
                 (took >= 1 ? "scale " + std::to_string(took)
                            : std::string("the whole screen, scaled down"));
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("Mirolaz", place.x, place.y, place.width,
                             place.height, flags | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return false;
  SetIcon(window_);
  // Smaller than 640x480 only where the screen is.
  SDL_SetWindowMinimumSize(window_, std::min(place.width, ScreenWidth),
                           std::min(place.height, ScreenHeight));
  fullScreen_ = false;
  x11_ = options_.fullscreen ? MarkFullScreen(window_)
                             : X11ConnectionFd(window_) >= 0;
  if (options_.fullscreen && !x11_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  // Asked once more now that it is shown, for a window manager that took
  // the window without reading its state.
  if (options_.fullscreen && x11_) AskFullScreen(true);
  cursorShown_ = cursorVisible_;
  SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
  xFd_ = X11ConnectionFd(window_);
  CatchLostDisplay();
  // The mode is set: a black screen until the first picture.
  const std::vector<uint8_t> black(
      static_cast<size_t>(ScreenWidth) * ScreenHeight, 0);
  std::fill(std::begin(rgb_), std::end(rgb_), 0u);
  changes_.Forget();
  changes_.Take(black.data());
  surface_ = nullptr;
  surfaceWidth_ = surfaceHeight_ = 0;
  // On X11 a window's size is in pixels.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  picture_ = X11Picture::Make(window_, width, height);
  if (Refit() == Fit::None) {
    Close();
    return false;
  }
  return true;
}

void SdlVideo::Close() {
  picture_.reset();  // before the window and the X connection go
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  surface_ = nullptr;  // the window's own, freed with it
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  xFd_ = -1;
  if (videoUp_) {
    QuietStderr quiet;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  videoUp_ = false;
  videoTried_ = false;
}

void SdlVideo::UpdatePointScale() {
  int points = 0, pointsHigh = 0;
  SDL_GetWindowSize(window_, &points, &pointsHigh);
  const double x = points > 0 ? 1.0 * surfaceWidth_ / points : 1.0;
  const double y = pointsHigh > 0 ? 1.0 * surfaceHeight_ / pointsHigh : 1.0;
  input_.SetPictureLayout(layout_, x, y);
}

SdlVideo::Fit SdlVideo::Refit(bool renewed) {
  if (picture_ != nullptr) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);  // pixels on X11
    const bool same = width == surfaceWidth_ && height == surfaceHeight_;
    if (!renewed && same) return Fit::Same;
    if (picture_->Resize(width, height)) {
      surfaceWidth_ = width;
      surfaceHeight_ = height;
      Relayout();
      return Fit::Painted;
    }
    // No segments for this size: SDL's own surface from here on.
    picture_.reset();
    surfaceWidth_ = surfaceHeight_ = 0;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    surface_ = nullptr;
    return Fit::None;
  }
  // A surface made anew may have the old one's address: its size tells,
  // and SDL's word that the window's size changed.
  if (!renewed && surface == surface_ && surface->w == surfaceWidth_ &&
      surface->h == surfaceHeight_) {
    return Fit::Same;
  }
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (surface_->format->BytesPerPixel != 4) {
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
  }
  Relayout();
  return Fit::Painted;
}

void SdlVideo::Relayout() {
  layout_ = PictureLayout::ForWindow(surfaceWidth_, surfaceHeight_);
  UpdatePointScale();
  PaintWhole();
}

SDL_Surface* SdlVideo::WindowPixels(bool small) {
  return picture_ != nullptr ? picture_->Free(small) : surface_;
}

void SdlVideo::Send(const SDL_Rect* rects, int count) {
  if (picture_ != nullptr) {
    picture_->Show(rects, count);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }
}

void SdlVideo::PaintWhole() {
  // The black bars around the picture, then the picture (unless all its
  // colours are black, as when the window opens).
  SDL_Surface* pixels = WindowPixels();
  if (pixels == nullptr) return;
  SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
  if (std::any_of(std::begin(rgb_), std::end(rgb_),
                  [](uint32_t c) { return c != 0; })) {
    Paint({PixelRect{0, 0, ScreenWidth, ScreenHeight}});
  }
  const SDL_Rect whole = {0, 0, surfaceWidth_, surfaceHeight_};
  Send(&whole, 1);
}

void SdlVideo::Paint(const std::vector<PixelRect>& areas) {
  // A status line, the elapsed time, a hint: an eighth of the picture at
  // most.
  long changed = 0;
  for (const PixelRect& area : areas) changed += long{area.w} * area.h;
  SDL_Surface* pixels =
      WindowPixels(changed * 8 <= long{ScreenWidth} * ScreenHeight);
  if (pixels == nullptr) return;
  SDL_Surface* target = staging_ != nullptr ? staging_ : pixels;
  for (int i = 0; i < 16; ++i) {
    lut_[i] = SDL_MapRGB(target->format, static_cast<Uint8>(rgb_[i] >> 16),
                         static_cast<Uint8>(rgb_[i] >> 8),
                         static_cast<Uint8>(rgb_[i]));
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  sent_.clear();
  for (const PixelRect& area : areas) {
    const PixelRect out =
        ConvertArea(changes_.Shown(), lut_, layout_, area,
                    static_cast<uint8_t*>(target->pixels), target->pitch);
    if (out.w > 0 && out.h > 0) sent_.push_back({out.x, out.y, out.w, out.h});
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (staging_ != nullptr) {
    for (SDL_Rect& rect : sent_) {
      SDL_BlitSurface(staging_, &rect, pixels, &rect);
    }
  }
}

void SdlVideo::Present(const uint8_t* pixels, const uint32_t* rgb) {
  if (window_ == nullptr) return;
  const bool newColours = std::memcmp(rgb_, rgb, sizeof rgb_) != 0;
  std::memcpy(rgb_, rgb, sizeof rgb_);
  std::vector<PixelRect> areas = changes_.Take(pixels);
  if (newColours) areas = {PixelRect{0, 0, ScreenWidth, ScreenHeight}};
  if (areas.empty()) return;  // nothing to show that is not shown
  // A new surface is painted whole, with these pixels.
  if (Refit() != Fit::Same) return;
  Paint(areas);
  Send(sent_.data(), static_cast<int>(sent_.size()));
}

void SdlVideo::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  // The program hides the pointer around all its drawing; the window's
  // pointer is the display's own and never spoils the picture, so a hide
  // that a show follows before the program waits costs no request at all.
  if (visible) SettleCursor();
}

void SdlVideo::SettleCursor() {
  if (window_ == nullptr || cursorShown_ == cursorVisible_) return;
  cursorShown_ = cursorVisible_;
  SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlVideo::FullScreen() const {
  if (window_ == nullptr) return false;
  if (x11_) return fullScreen_;
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlVideo::AskFullScreen(bool on) {
  if (x11_) {
    fullScreen_ = on;
    platform::AskFullScreen(window_, on);
    return;
  }
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlVideo::ToggleFullScreen() {
  AskFullScreen(!FullScreen());
}

bool SdlVideo::LeaveFullScreen() {
  if (!FullScreen()) return false;
  AskFullScreen(false);
  return true;
}

void SdlVideo::TakeFullScreenBack() {
  if (window_ != nullptr) AskFullScreen(true);
}

void SdlVideo::TakeEvents(std::deque<InputEvent>& out) {
  if (!videoUp_) return;
  for (;;) {
    SDL_Event event;
    bool repaint = false, renewed = false;
    while (SDL_PollEvent(&event) != 0) {
      // SDL makes the window's surface anew after this.
      if (event.type == SDL_WINDOWEVENT &&
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        renewed = true;
      }
      if (window_ != nullptr && event.type == SDL_KEYDOWN &&
          IsFullScreenKey(event.key.keysym)) {
        if (event.key.repeat == 0) ToggleFullScreen();
        continue;
      }
      if (input_.Translate(event, out) != SdlInput::Effect::None) {
        repaint = true;
      }
    }
    if (window_ == nullptr || !repaint) return;
    // A new size gets a new surface, painted whole; else the window shows
    // its picture again (SDL's surface holds it whole; our segments only
    // what each send changed). SDL's showing reads the X connection: take
    // what that brought in before anyone sleeps on the connection.
    if (Refit(renewed) == Fit::Same) {
      if (picture_ != nullptr) {
        PaintWhole();
      } else {
        SDL_UpdateWindowSurface(window_);
      }
    }
  }
}

void SdlVideo::Wait(int timeoutMs, std::initializer_list<int> alsoFds) {
  if (!videoUp_) return;
  SettleCursor();
  if (xFd_ >= 0) {
    // Events that Xlib (or XCB below it) read in while waiting for a reply
    // after SDL's last look are not on the connection any more: a poll
    // would sleep on them. Sleep only when nothing at all is queued.
    if (XPendingEvents(window_) ||
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      return;
    }
    std::vector<pollfd> fds = {{xFd_, POLLIN, 0}};
    for (int fd : alsoFds) {
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    }
    poll(fds.data(), fds.size(), timeoutMs);
    return;
  }
  // SDL's own wait cannot watch a descriptor: look at them now and then.
  constexpr int LookEveryMs = 100;
  const bool watching = std::any_of(alsoFds.begin(), alsoFds.end(),
                                    [](int fd) { return fd >= 0; });
  if (watching && (timeoutMs < 0 || timeoutMs > LookEveryMs)) {
    timeoutMs = LookEveryMs;
  }
  SDL_WaitEventTimeout(nullptr, timeoutMs);
}

}  // namespace platform
