// The X11 side of the window's event wait.
#pragma once

#include <SDL.h>

// SDL_syswm.h brings Xlib's macros (None, Status...) with it: kept to the
// files that talk to X.
struct SDL_SysWMinfo;

namespace platform {

// The window's X display and window in info; false when the window is not
// on X11.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info);

// The X connection's file descriptor behind the window; -1 when the
// window is not on X11.
//
// While SDL_WaitEventTimeout blocks, SDL answers every event it takes in
// by waking itself: it sends an event to the window over a second X
// connection. When the program quits right after an input and destroys
// the window, the server can take that event only after the window is
// gone; the BadWindow error then surfaces when SDL closes that connection,
// after it has put Xlib's default error handler back, which ends the
// process with code 1. Waiting on the connection ourselves keeps SDL from
// sending such events at all.
int X11ConnectionFd(SDL_Window* window);

// Makes a lost X connection end the program as every other way out does:
// Xlib's own handler exits at once, leaving the terminal raw. Ours puts
// the terminal back, says what happened and ends with exit code 1. Called
// once the video system is up (SDL sets handlers of its own there), and
// again when the window is open.
void CatchLostDisplay();

// Whether events wait on the window's X connection that SDL has not taken
// yet: read already (by a reply's wait) or readable now. Flushes the
// requests first, as SDL does before it looks.
bool XPendingEvents(SDL_Window* window);

// Full screen asked of the window manager (_NET_WM_STATE_FULLSCREEN), the
// window's size left to it: SDL's own full screen takes the screen's size
// for the window's at once, whether or not a window manager grants it, and
// with none, or one that ignores the request, the picture would be drawn
// for a screen that the window does not cover. Here the window keeps the
// size that X reports, full screen or not. MarkFullScreen sets the state
// on a window not yet shown (the window manager reads it as it maps the
// window); AskFullScreen asks for it on or off for a window shown. Both
// false when the window is not on X11.
bool MarkFullScreen(SDL_Window* window);
bool AskFullScreen(SDL_Window* window, bool on);

}  // namespace platform
