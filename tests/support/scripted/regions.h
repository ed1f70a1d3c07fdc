// The screen cut into the regions a flood fill sees: 4-connected areas of
// pixels that are not the border colour.
#pragma once

#include <cstdint>
#include <vector>

namespace regions {

struct Pixel {
  int x, y;
};

struct Box {
  int left, top, right, bottom;  // inclusive
};

class RegionMap {
 public:
  static constexpr int Border = -1;

  // Labels a 640x480 screen of colour numbers; pixels whose low four bits
  // equal border's are the walls between regions.
  explicit RegionMap(const uint8_t* pixels, uint8_t border = 13);

  // The region of a pixel, or Border; Border also off the screen.
  int Label(int x, int y) const;
  int Count() const { return static_cast<int>(members_.size()); }
  const std::vector<Pixel>& Members(int label) const;
  Box Bounds(int label) const;
  // Whether the region reaches the edge of the screen.
  bool TouchesEdge(int label) const;

 private:
  std::vector<int> labels_;
  std::vector<std::vector<Pixel>> members_;
};

}  // namespace regions
