#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include "platform/sdl/sdl_system.h"
#include "platform/terminal/terminal.h"

namespace platform {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

namespace {

Display* X11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11Info(window, info) ? info.info.x11.display : nullptr;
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

bool MarkFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen =
      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32,
                  PropModeAppend,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
  XFlush(display);
  return true;
}

bool AskFullScreen(SDL_Window* window, bool on) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  // The window manager's protocol: a message to the root window naming the
  // window, the action (0 remove, 1 add; never 2, toggle, so that of many
  // quick requests the last decides) and the state.
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = info.info.x11.window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(
      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // from a normal application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

}  // namespace platform
