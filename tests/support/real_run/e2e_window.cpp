/*
 * Stands in for a window manager over an X connection of its own, and compares a window's pixels
 * with an expected picture. After the constructor has subscribed to the root window, full-screen
 * requests wait in the connection's queue until Pump reads them, carries them out and logs them in
 * requests_. saved_ holds the former place of each window Pump has made full screen, and an entry
 * there is also how Pump knows that a window is full screen. The other methods talk to the server
 * directly, and PlacedDifference needs no server.
 */
#include "support/real_run/e2e_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// _NET_WM_STATE's actions: 0 removes (the rest of the cases), 1 adds,
// 2 toggles.
constexpr long AddState = 1, ToggleState = 2;

// Both edges belong to the rectangle: left 0 and right 7 cover eight columns.
bool Ignored(const std::vector<Rect>& ignore, int x, int y) {
  return std::any_of(ignore.begin(), ignore.end(), [&](const Rect& r) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  });
}

}  // namespace

WindowManagerStandIn::WindowManagerStandIn(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot open X display " + display);
  }
  // A client's request to the window manager is sent to the root window
  // for whoever listens to its children's changes.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // Waits until the server has taken the subscription, so a request sent after the constructor
  // returns is not missed. False keeps the queued events.
  XSync(display_, False);
}

WindowManagerStandIn::~WindowManagerStandIn() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void WindowManagerStandIn::Pump() {
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom fullscreen =
      XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  // XNextEvent blocks on an empty queue, so it is called only while XPending reports an event;
  // Pump thus returns at once when nothing came.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != ClientMessage || event.xclient.message_type != state) {
      continue;
    }
    const XClientMessageEvent& message = event.xclient;
    // One message can change two states, in l[1] and l[2], and full screen may stand in either.
    if (static_cast<Atom>(message.data.l[1]) != fullscreen &&
        static_cast<Atom>(message.data.l[2]) != fullscreen) {
      continue;
    }
    const Window window = message.window;
    auto saved =
        std::find_if(saved_.begin(), saved_.end(),
                     [&](const Saved& s) { return s.window == window; });
    const bool isFull = saved != saved_.end();
    const long action = message.data.l[0];
    // A toggle goes by saved_, not by the window's property: without an entry it means on, with
    // one it means off.
    const bool on = action == AddState || (action == ToggleState && !isFull);
    // Logged even when nothing changes; a second "on" adds to the list but leaves the saved place
    // alone.
    requests_.push_back(on ? "on" : "off");
    if (on && !isFull) {
      XWindowAttributes attributes{};
      Window child = 0;
      int x = 0, y = 0;
      XGetWindowAttributes(display_, window, &attributes);
      // The position in the attributes is relative to the parent, so it is translated to the
      // root's. Both have to be read before the move below, or the full-screen place would be
      // saved as the one to return to.
      XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0,
                            &x, &y, &child);
      saved_.push_back({window, x, y, attributes.width, attributes.height});
      const Screen* screen = DefaultScreenOfDisplay(display_);
      XMoveResizeWindow(display_, window, 0, 0,
                        static_cast<unsigned>(screen->width),
                        static_cast<unsigned>(screen->height));
      // Xlib reads items of format 32 as longs, whatever their size on the platform, so the atom
      // is passed as an unsigned long and not as a 32-bit integer.
      const unsigned long value = fullscreen;
      XChangeProperty(display_, window, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&value), 1);
    } else if (!on && isFull) {
      XMoveResizeWindow(display_, window, saved->x, saved->y,
                        static_cast<unsigned>(saved->width),
                        static_cast<unsigned>(saved->height));
      XDeleteProperty(display_, window, state);
      saved_.erase(saved);
    }
    XSync(display_, False);
  }
}

void WindowManagerStandIn::Resize(XClient::WindowId window, int width,
                                  int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(display_, False);
}

bool WindowManagerStandIn::HasFullScreenState(XClient::WindowId window) {
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom fullscreen =
      XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, state, 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  const auto* atoms = reinterpret_cast<const unsigned long*>(data);
  // Only items of format 32 arrive as longs; with another format the array must not be read
  // through this pointer.
  const bool found = format == 32 && std::find(atoms, atoms + count,
                                               fullscreen) != atoms + count;
  XFree(data);
  return found;
}

bool WindowManagerStandIn::Icon(XClient::WindowId window, int& width,
                                int& height, std::vector<uint32_t>& argb) {
  const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4 MiB are read; an image cut off there fails the
  // count check below.
  if (XGetWindowProperty(display_, window, icon, 0, 1 << 20, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  // 32-bit items come as longs: width, height, then the pixels.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  bool ok = format == 32 && count >= 2;
  if (ok) {
    width = static_cast<int>(items[0]);
    height = static_cast<int>(items[1]);
    const unsigned long pixels =
        static_cast<unsigned long>(width) * static_cast<unsigned long>(height);
    // A 16x16 image needs 2 + 256 = 258 items; what follows, such as further sizes, is not read.
    // On failure here width and height are already overwritten, while argb is untouched.
    ok = width > 0 && height > 0 && count >= 2 + pixels;
    if (ok) {
      argb.assign(pixels, 0);
      for (unsigned long i = 0; i < pixels; ++i) {
        argb[i] = static_cast<uint32_t>(items[2 + i]);
      }
    }
  }
  XFree(data);
  return ok;
}

bool WindowManagerStandIn::Chord(const std::vector<unsigned long>& keysyms) {
  std::vector<KeyCode> codes;
  for (unsigned long keysym : keysyms) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // All keys are looked up before the first press, so a missing one leaves no key held down.
    if (code == 0) return false;
    codes.push_back(code);
  }
  for (KeyCode code : codes) XTestFakeKeyEvent(display_, code, True, 0);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    XTestFakeKeyEvent(display_, *it, False, 0);
  }
  XSync(display_, False);
  return true;
}

std::string PlacedDifference(const std::vector<uint32_t>& rgb, int width,
                             int height, const PicturePlace& place,
                             const Picture& expected,
                             const std::vector<Rect>& ignore) {
  std::ostringstream out;
  size_t wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t got = rgb[static_cast<size_t>(y) * width + x];
      const bool inside = x >= place.x && x < place.x + place.width &&
                          y >= place.y && y < place.y + place.height;
      uint32_t want = 0;
      if (inside) {
        // Scales down to the nearest picture pixel by integer division. With the 640 wide picture
        // shown 1280 wide, offset 5 gives 5 * 640 / 1280 = 2 and the last offset, 1279, gives 639,
        // so the index stays within the picture.
        const int px = (x - place.x) * PictureWidth / place.width;
        const int py = (y - place.y) * PictureHeight / place.height;
        // Applies only inside the picture; the black around it is always compared.
        if (Ignored(ignore, px, py)) continue;
        want = expected.palette.rgb[expected.At(px, py)];
      }
      if (got == want) continue;
      // Every wrong pixel counts, but only the first five are described, which keeps the message
      // short.
      if (++wrong <= 5) {
        out << "window pixel (" << x << ", " << y << ") is " << std::hex << got
            << ", expected " << want << std::dec
            << (inside ? " of the picture; " : " of the black around; ");
      }
    }
  }
  if (wrong == 0) return "";
  out << wrong << " pixels differ in all";
  return out.str();
}

}  // namespace e2e
