// The window's pixels sent to an X server on this machine through shared
// memory, with no round trip. SDL's own window surface is shared memory
// too, but each update ends by waiting for the server's reply, and so
// wakes the program once more for every picture shown.
//
// Here a picture is sent and the program goes on. The server reads the
// segment when it takes the request, so a segment is written again only
// once the server is known to be past it: each send is followed by a
// request that does nothing, and any event or reply the program reads
// afterwards (the next click, say) carries the number of the last request
// the server took. A second segment takes a small picture that comes
// while the first may still be read (after a turn's repaint, the picture
// with the pointer shown; after a miss's first picture, its hint, with no
// event between); only a large one then, or a third picture in a row,
// waits for the server's answer, as every picture through SDL does.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform {

class X11Picture {
 public:
  // nullptr where the window is not on X11, the server is not on this
  // machine or has no shared-memory images, the window's pixels are not
  // 32-bit xRGB, or the first segments cannot be attached: the window's
  // pictures then go through SDL.
  static std::unique_ptr<X11Picture> Make(SDL_Window* window, int width,
                                          int height);
  ~X11Picture();
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;

  // Segments for the window's new size; false when they cannot be made.
  bool Resize(int width, int height);
  // The pixels to draw the next picture into (xRGB, the window's size),
  // which the server no longer reads; waits for the server only when no
  // segment for it is known read (small: the picture changes a small part
  // of the window, and may take the second). The same until Show. What a
  // segment held before is not kept: each send converts what it sends.
  SDL_Surface* Free(bool small = false);
  // Sends these parts of what Free gave to the window.
  void Show(const SDL_Rect* rects, int count);

  struct Parts;

 private:
  explicit X11Picture(std::unique_ptr<Parts> parts);
  void Release();

  std::unique_ptr<Parts> parts_;
  int width_ = 0, height_ = 0;
};

}  // namespace platform
