// The window manager's side of the end-to-end tests of the window: the
// part of a window manager that the program's full screen, resizing and
// icon need (a test's X server has none), and the picture read back from
// a window of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "support/real_run/e2e_x11.h"

struct _XDisplay;

namespace e2e {

// Where the 640x480 picture stands in a window, in window pixels.
struct PicturePlace {
  int x = 0, y = 0, width = PictureWidth, height = PictureHeight;
};

// Honours the full-screen requests that a desktop's window manager would
// (the window covers the screen, and gets its place back after), resizes
// windows as a user dragging the frame would, and reads what a window
// manager reads of a window.
class WindowManagerStandIn {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit WindowManagerStandIn(const std::string& display);
  ~WindowManagerStandIn();
  WindowManagerStandIn(const WindowManagerStandIn&) = delete;
  WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

  // Handles the requests that came; call it while waiting.
  void Pump();
  // The full-screen requests seen so far, "on" or "off" each, in order.
  const std::vector<std::string>& Requests() const { return requests_; }
  void Resize(XClient::WindowId window, int width, int height);
  // Whether the window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN, as
  // a window that starts in full screen sets it before it is shown.
  bool HasFullScreenState(XClient::WindowId window);

  // The window's _NET_WM_ICON: the first image's size and its pixels as
  // 0xAARRGGBB; false when the property is missing or malformed.
  bool Icon(XClient::WindowId window, int& width, int& height,
            std::vector<uint32_t>& argb);

  // Presses the keys in order and releases them the other way round (a
  // modifier and a key); false when the keyboard map lacks one.
  bool Chord(const std::vector<unsigned long>& keysyms);

 private:
  struct Saved {
    XClient::WindowId window;
    int x, y, width, height;
  };
  _XDisplay* display_ = nullptr;
  std::vector<std::string> requests_;
  std::vector<Saved> saved_;
};

// What differs between the window's pixels (width x height, 0xRRGGBB) and
// the expected picture shown at place, each window pixel showing the
// picture's pixel under it (nearest), black around it; ignore is in
// picture pixels. Empty when nothing does.
std::string PlacedDifference(const std::vector<uint32_t>& rgb, int width,
                             int height, const PicturePlace& place,
                             const Picture& expected,
                             const std::vector<Rect>& ignore = {});

}  // namespace e2e
