/*
 * Looks at other programs' windows and sends them input over an Xlib connection. FindWindow gives
 * the id that the other methods take; these read geometry, class and pixels, or inject pointer,
 * button and key events through XTest. The constructor replaces Xlib's process-wide error
 * handlers, so protocol errors gather in CollectedErrors, which all connections of the process
 * share, until TakeErrors empties it. The input methods only flush their requests; Sync waits
 * until the server has handled them. HoldServer and LetServerGo belong together as a pair.
 */
#include "support/real_run/e2e_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// Xlib's own handler ends the process on any error; a window that goes
// away while the test looks at it is an expected event, so errors are
// collected instead.
std::string CollectedErrors;

// Xlib calls this while it reads from the server, often well after the request that failed, so the
// text names the request code. A handler must not send requests itself; XGetErrorText only looks
// up a text.
int CollectError(Display* display, XErrorEvent* error) {
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  CollectedErrors += std::string(text) + " (request " +
                     std::to_string(int{error->request_code}) + "); ";
  return 0;
}

int ShiftOf(unsigned long mask) {
  int shift = 0;
  // A mask of 0xFF00 gives 8. The test for 0 ends the loop for an empty mask, which has no bit to
  // find.
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

std::string TitleOf(Display* display, Window window) {
  std::string title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
    return title;
  }
  // Reached only when the window has no WM_NAME to fetch. The length of 1024 counts 32-bit units,
  // so a title is cut after 4096 bytes.
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

// A test may end the X server itself: the client's calls then fail
// instead of ending the test program, as Xlib's own handlers would.
int QuietIOError(Display*) {
  return 0;
}
void KeepRunning(Display*, void*) {}

}  // namespace

XClient::XClient(const std::string& display) {
  XSetErrorHandler(CollectError);
  XSetIOErrorHandler(QuietIOError);
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) {
    throw std::runtime_error("cannot open X display " + display);
  }
  // Set per display, so it has to wait for the open connection, while the two handlers above are
  // process-wide and already cover the opening. Xlib calls it once QuietIOError has returned; its
  // default would exit the process.
  XSetIOErrorExitHandler(display_, KeepRunning, nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    XCloseDisplay(display_);
    display_ = nullptr;
    throw std::runtime_error("the X server has no XTest extension");
  }
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::string XClient::WindowClass(WindowId window) {
  XClassHint hint{};
  if (XGetClassHint(display_, window, &hint) == 0) return "";
  // The hint holds an instance name and a class; only the class is returned, but both strings are
  // the caller's to free.
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

XClient::WindowId XClient::FindWindow(std::string_view title) {
  const Window root = XDefaultRootWindow(display_);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  WindowId found = 0;
  if (XQueryTree(display_, root, &rootReturn, &parent, &children, &count) ==
      0) {
    return 0;
  }
  // Top-level windows are children of the root; with a window manager
  // they would sit one level further down, in its frames.
  for (unsigned i = 0; i < count && found == 0; ++i) {
    // The title has to match in full, and the first match wins. A window that goes away during the
    // search has no title and no children to list, so the search moves on.
    if (TitleOf(display_, children[i]) == title) {
      found = children[i];
      break;
    }
    Window r = 0, p = 0;
    Window* inner = nullptr;
    unsigned innerCount = 0;
    if (XQueryTree(display_, children[i], &r, &p, &inner, &innerCount) != 0) {
      for (unsigned j = 0; j < innerCount && found == 0; ++j) {
        if (TitleOf(display_, inner[j]) == title) found = inner[j];
      }
      if (inner != nullptr) XFree(inner);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool XClient::GetGeometry(WindowId window, Geometry& geometry) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  Window child = 0;
  int x = 0, y = 0;
  // The position in the attributes is relative to the parent, which may be a frame; the translated
  // one is in root coordinates, as MovePointer takes them.
  if (!XTranslateCoordinates(display_, window, XDefaultRootWindow(display_), 0,
                             0, &x, &y, &child)) {
    return false;
  }
  geometry.rootX = x;
  geometry.rootY = y;
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  geometry.viewable = attributes.map_state == IsViewable;
  return true;
}

XClient::WindowId XClient::Root() {
  return XDefaultRootWindow(display_);
}

bool XClient::TakesDeleteWindow(WindowId window) {
  const Atom wanted = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  Atom* protocols = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(display_, window, &protocols, &count) != 0) {
    for (int i = 0; i < count; ++i) takes = takes || protocols[i] == wanted;
    XFree(protocols);
  }
  return takes;
}

bool XClient::Grab(WindowId window, int width, int height,
                   std::vector<uint32_t>& rgb) {
  XWindowAttributes attributes{};
  // The server refuses to read an unmapped window, so this is asked first. A rectangle that
  // reaches outside the window fails as well and gives a null image below.
  if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  XImage* image =
      XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), ~0ul, ZPixmap);
  if (image == nullptr) return false;
  const int redShift = ShiftOf(image->red_mask);
  const int greenShift = ShiftOf(image->green_mask);
  const int blueShift = ShiftOf(image->blue_mask);
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The masks say where each channel sits: with a red mask of 0xFF0000 the shift is 16, and
      // pixel 0x336699 gives 0x33. Packing them as 0xRRGGBB relies on eight bits a channel.
      const auto r = (pixel & image->red_mask) >> redShift;
      const auto g = (pixel & image->green_mask) >> greenShift;
      const auto b = (pixel & image->blue_mask) >> blueShift;
      rgb[static_cast<size_t>(y * width + x)] =
          static_cast<uint32_t>((r << 16) | (g << 8) | b);
    }
  }
  XDestroyImage(image);
  return true;
}

void XClient::MovePointer(int rootX, int rootY) {
  // Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
}

void XClient::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
  XFlush(display_);
}

bool XClient::Key(unsigned long keysym, unsigned long modifier) {
  KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) {
    // A spare key of the keyboard map (one without keysyms) takes it; the
    // clients learn of the change by MappingNotify before the press.
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first),
                                      last - first + 1, &perKey);
    // Searches from the highest key code down. The map holds perKey keysyms for each key: with
    // first 8 and perKey 4, key 10 owns entries 8 to 11, and all of them must be empty.
    for (int key = last; key >= first && code == 0 && map != nullptr; --key) {
      bool spare = true;
      for (int i = 0; i < perKey; ++i) {
        spare = spare && map[(key - first) * perKey + i] == NoSymbol;
      }
      if (spare) code = static_cast<KeyCode>(key);
    }
    if (map != nullptr) XFree(map);
    if (code == 0) return false;
    // The keysym goes into the plain and the shifted position, so a held Shift does not change
    // what the key gives.
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display_, code, 2, both, 1);
    // The server must know the new mapping before the press is sent.
    XSync(display_, False);
  }
  const KeyCode held = modifier == 0 ? 0 : XKeysymToKeycode(display_, modifier);
  // Checked before any press, so a failure leaves no key down.
  if (modifier != 0 && held == 0) return false;
  if (held != 0) XTestFakeKeyEvent(display_, held, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (held != 0) XTestFakeKeyEvent(display_, held, False, CurrentTime);
  XFlush(display_);
  return true;
}

void XClient::Focus(WindowId window) {
  // If the window stops being viewable, the focus reverts to the root window under the pointer.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XFlush(display_);
}

void XClient::SendDeleteWindow(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. It only asks
  // that program to close; the window is not destroyed here.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XClient::Sync() {
  XSync(display_, False);
}

void XClient::HoldServer() {
  XGrabServer(display_);
  // XGrabServer alone may stay in the output buffer; after the sync the grab is in force, and
  // requests of other connections wait.
  XSync(display_, False);
}

void XClient::LetServerGo() {
  XUngrabServer(display_);
  // Without the flush the release could stay in the buffer and the other clients would stay
  // blocked.
  XFlush(display_);
}

std::string XClient::TakeErrors() {
  // Errors arrive asynchronously; the sync brings in those of all requests sent so far on this
  // connection.
  XSync(display_, False);
  std::string errors;
  errors.swap(CollectedErrors);
  return errors;
}

}  // namespace e2e
