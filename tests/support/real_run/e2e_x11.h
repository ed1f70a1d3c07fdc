// An X client for the end-to-end tests: finds the program's window, reads
// its pixels and sends it pointer, button, key and window-manager input
// through the XTest extension, the way a user and a window manager would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Xlib's own name for a Display, declared so that Xlib's header stays in
// the .cpp.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace e2e {

class XClient {
 public:
  using WindowId = unsigned long;

  struct Geometry {
    int rootX = 0, rootY = 0;  // the window's top-left corner on the screen
    int width = 0, height = 0;
    bool viewable = false;
  };

  // Throws std::runtime_error when the display cannot be opened or has no
  // XTest extension.
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // A top-level window whose WM_NAME or _NET_WM_NAME is title; 0 if none.
  WindowId FindWindow(std::string_view title);
  bool GetGeometry(WindowId window, Geometry& geometry);
  // The root window: its geometry is the screen's size.
  WindowId Root();
  // Whether the window offers the window manager's close request.
  bool TakesDeleteWindow(WindowId window);
  // The class of its WM_CLASS, by which docks match a window to its
  // desktop entry; empty when it has none.
  std::string WindowClass(WindowId window);

  // The window's pixels as 0xRRGGBB, row-major; false when they cannot be
  // read (the window is gone or not shown).
  bool Grab(WindowId window, int width, int height, std::vector<uint32_t>& rgb);

  // Screen coordinates; X button numbers (1 left, 2 middle, 3 right).
  void MovePointer(int rootX, int rootY);
  void Button(unsigned button, bool down);
  // Presses and releases the key of the keysym, with the key of modifier
  // (a keysym such as Alt_L; 0: none) held; a keysym that the keyboard map
  // has no key for is given a spare key first. False when there is none.
  bool Key(unsigned long keysym, unsigned long modifier = 0);
  void Focus(WindowId window);
  // What a window manager sends when the user clicks the close button.
  void SendDeleteWindow(WindowId window);
  void Sync();
  // Holds the server for this client alone (it serves no other until let
  // go), and lets it go.
  void HoldServer();
  void LetServerGo();

  // The X errors that came back since the last call, for failure messages.
  std::string TakeErrors();

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace e2e
