#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include "platform/sdl/sdl_system.h"
#include "platform/terminal/terminal.h"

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

// Xlib ends the process when this returns, and it may have been called in
// the middle of anything: only async-signal-safe calls, and no return.
int OnDisplayLost(Display*) {
  PutTerminalBackNow();
  SayOnStderr("the connection to the display was lost");
  _exit(1);
}

}  // namespace

void CatchLostDisplay() {
  XSetIOErrorHandler(OnDisplayLost);
}

int X11ConnectionFd(SDL_Window* window) {
  Display* display = X11Display(window);
  return display == nullptr ? -1 : ConnectionNumber(display);
}

bool XPendingEvents(SDL_Window* window) {
  Display* display = X11Display(window);
  return display != nullptr && XPending(display) > 0;
}

}  // namespace platform
