/*
 * Cuts a screen into regions once, in the constructor, and answers questions about them from the
 * stored result. The scan starts a flood fill at each pixel that is neither wall nor already seen,
 * so labels follow the row-major order of each region's first pixel. Bounds and TouchesEdge are
 * worked out from the member list on every call.
 */
#include "support/scripted/regions.h"

#include <algorithm>

#include "platform/backend.h"

namespace regions {

namespace {
constexpr int Width = platform::ScreenWidth;
constexpr int Height = platform::ScreenHeight;
}  // namespace

RegionMap::RegionMap(const uint8_t* pixels, uint8_t border)
    : labels_(static_cast<size_t>(Width * Height), Border) {
  std::vector<bool> seen(labels_.size(), false);
  std::vector<Pixel> stack;
  auto isWall = [&](int x, int y) {
    // Only the low four bits count: with border 13 (0x0D), a pixel of 0x1D is a wall too.
    return (pixels[y * Width + x] & 0x0F) == (border & 0x0F);
  };
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      if (seen[static_cast<size_t>(y * Width + x)] || isWall(x, y)) continue;
      // Taken before the new list is added, so a label is also its region's index in members_.
      int label = Count();
      members_.emplace_back();
      stack.push_back({x, y});
      seen[static_cast<size_t>(y * Width + x)] = true;
      while (!stack.empty()) {
        Pixel p = stack.back();
        stack.pop_back();
        labels_[static_cast<size_t>(p.y * Width + p.x)] = label;
        members_.back().push_back(p);
        const Pixel next[] = {
            {p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (Pixel n : next) {
          if (n.x < 0 || n.y < 0 || n.x >= Width || n.y >= Height) continue;
          size_t at = static_cast<size_t>(n.y * Width + n.x);
          if (seen[at] || isWall(n.x, n.y)) continue;
          // Marked when pushed, not when popped; otherwise two neighbours could push the same
          // pixel and it would be listed twice.
          seen[at] = true;
          stack.push_back(n);
        }
      }
    }
  }
}

int RegionMap::Label(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return Border;
  return labels_[static_cast<size_t>(y * Width + x)];
}

const std::vector<Pixel>& RegionMap::Members(int label) const {
  // Border (-1) turns into a huge index here, so at() throws std::out_of_range.
  return members_.at(static_cast<size_t>(label));
}

Box RegionMap::Bounds(int label) const {
  // Starts inside out, so the first pixel sets all four sides.
  Box box{Width, Height, -1, -1};
  for (Pixel p : Members(label)) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

bool RegionMap::TouchesEdge(int label) const {
  Box box = Bounds(label);
  return box.left == 0 || box.top == 0 || box.right == Width - 1 ||
         box.bottom == Height - 1;
}

}  // namespace regions
