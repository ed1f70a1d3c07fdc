// Where the 640x480 picture stands in a window of any size, which logical
// pixel a window pixel shows, and the conversion of changed parts of the
// picture into the window's pixels. Pure code: the window backend and its
// tests share it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace platform {

// A rectangle: left, top, width, height.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

struct PictureLayout {
  // The picture's place in the window, in the window's own pixels.
  int x = 0, y = 0;
  int width = ScreenWidth, height = ScreenHeight;

  // The largest whole multiple of 640x480 that fits, centred; a window
  // smaller than that gets the picture scaled down to fit whole.
  static PictureLayout ForWindow(int windowWidth, int windowHeight);

  // The whole factor of the picture's size; 0 when it is scaled down.
  int Scale() const;
  // The logical pixel that a window pixel shows; positions outside the
  // picture count as its nearest edge.
  int LogicalX(int windowX) const;
  int LogicalY(int windowY) const;
  // The first window pixel that shows logical column (row) n; n may be
  // 640 (480), the end.
  int WindowX(int n) const;
  int WindowY(int n) const;
  // The window pixels that show a rectangle of logical pixels.
  PixelRect InWindow(const PixelRect& logical) const;

  bool operator==(const PictureLayout&) const = default;
};

// The window's size, and where on the screen's usable area it goes:
// centred when it fits, at the area's top-left where it does not, so that
// nothing of the picture starts off the screen. Scale 0 asks for the
// largest whole scale that fits (room left for a title bar); a screen too
// small for 640x480 gets a window as big as fits, the picture scaled down.
// A scale asked for that the usable area cannot hold is not taken: the
// window gets the largest that fits instead, and says so (tooLarge).
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool tooLarge = false;
};
WindowPlacement PlaceWindow(const PixelRect& usable, int scale);

// Writes the logical rectangle's pixels, each colour number through lut,
// into 32-bit window pixels (row pitch in bytes), as the layout scales
// them. Returns the window rectangle written.
PixelRect ConvertArea(const uint8_t* pixels, const uint32_t lut[16],
                      const PictureLayout& layout, const PixelRect& logical,
                      uint8_t* window, int pitch);

// The parts of a 640x480 picture that differ from the one shown before,
// as few rectangles as tiles of it allow.
class ChangedAreas {
 public:
  static constexpr int Tile = 8;
  // Compares pixels with what was last taken, takes them, and returns
  // the rectangles that differ (all of the picture the first time).
  const std::vector<PixelRect>& Take(const uint8_t* pixels);
  // Forgets what was shown: the next Take returns the whole picture.
  void Forget();
  // The picture as last taken.
  const uint8_t* Shown() const { return shown_.data(); }

 private:
  std::vector<uint8_t> shown_;
  std::vector<PixelRect> changed_;
};

}  // namespace platform
