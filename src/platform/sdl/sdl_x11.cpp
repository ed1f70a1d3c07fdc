#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>

namespace platform {

namespace {

Display* X11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

}  // namespace

int X11ConnectionFd(SDL_Window* window) {
  Display* display = X11Display(window);
  return display == nullptr ? -1 : ConnectionNumber(display);
}

bool XPendingEvents(SDL_Window* window) {
  Display* display = X11Display(window);
  return display != nullptr && XPending(display) > 0;
}

}  // namespace platform
