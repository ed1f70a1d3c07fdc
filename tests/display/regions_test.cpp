// The region labelling the display tests rely on: 4-connected, walls of
// the border colour only.
#include "support/scripted/regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using regions::RegionMap;

constexpr int W = 640, H = 480;

// A 1-pixel square ring from (10, 10) to (20, 20).
bool OnSquareRing(int x, int y) {
  bool side = (x == 10 || x == 20) && y >= 10 && y <= 20;
  bool topOrBottom = (y == 10 || y == 20) && x >= 10 && x <= 20;
  return side || topOrBottom;
}

// Diagonal steps only, round (100, 100).
bool OnDiamond(int x, int y) {
  return std::abs(x - 100) + std::abs(y - 100) == 5;
}

bool OnRingWithGap(int x, int y) {
  return OnSquareRing(x, y) && !(x == 15 && y == 10);
}

struct Shape {
  const char* name;
  uint8_t wall;                  // colour the shape is drawn in
  bool (*onWall)(int x, int y);  // the shape's pixels
  int probeX, probeY;            // a pixel inside it
  bool closed;                   // whether it closes a region
  size_t insideSize;             // pixels of that region, when closed
  regions::Box insideBounds;
};

// Diagonal steps close a region, as regions spread only across edges.
const Shape Shapes[] = {
    {"square ring", 13, OnSquareRing, 15, 15, true, 81, {11, 11, 19, 19}},
    {"diamond of diagonal steps",
     13,
     OnDiamond,
     100,
     100,
     true,
     41,
     {96, 96, 104, 104}},
    {"square ring with a gap", 13, OnRingWithGap, 15, 15, false, 0, {}},
    {"ring in another colour", 12, OnSquareRing, 15, 15, false, 0, {}},
};

TEST(RegionMap, ShapesCloseRegionsAsAFloodFillSeesThem) {
  for (const Shape& s : Shapes) {
    std::vector<uint8_t> pixels(W * H, 0);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (s.onWall(x, y)) pixels[static_cast<size_t>(y * W + x)] = s.wall;
      }
    }
    RegionMap map(pixels.data());
    int inside = map.Label(s.probeX, s.probeY);
    int outside = map.Label(639, 479);
    ASSERT_NE(inside, RegionMap::Border) << s.name;
    EXPECT_TRUE(map.TouchesEdge(outside)) << s.name;
    if (!s.closed) {
      EXPECT_EQ(inside, outside) << s.name;
      EXPECT_EQ(map.Count(), 1) << s.name;
      continue;
    }
    EXPECT_NE(inside, outside) << s.name;
    EXPECT_EQ(map.Count(), 2) << s.name;
    EXPECT_FALSE(map.TouchesEdge(inside)) << s.name;
    EXPECT_EQ(map.Members(inside).size(), s.insideSize) << s.name;
    regions::Box box = map.Bounds(inside);
    EXPECT_EQ(box.left, s.insideBounds.left) << s.name;
    EXPECT_EQ(box.top, s.insideBounds.top) << s.name;
    EXPECT_EQ(box.right, s.insideBounds.right) << s.name;
    EXPECT_EQ(box.bottom, s.insideBounds.bottom) << s.name;
    EXPECT_EQ(map.Members(outside).size(),
              W * H - s.insideSize -
                  static_cast<size_t>(
                      std::count_if(pixels.begin(), pixels.end(),
                                    [&](uint8_t p) { return p == s.wall; })))
        << s.name;
  }
}

TEST(RegionMap, WallsAndPointsOffTheScreenHaveNoRegion) {
  std::vector<uint8_t> pixels(W * H, 0);
  pixels[5 * W + 7] = 13;
  RegionMap map(pixels.data());
  EXPECT_EQ(map.Label(7, 5), RegionMap::Border);
  EXPECT_EQ(map.Label(-1, 0), RegionMap::Border);
  EXPECT_EQ(map.Label(0, 480), RegionMap::Border);
  EXPECT_EQ(map.Label(640, 0), RegionMap::Border);
  EXPECT_NE(map.Label(6, 5), RegionMap::Border);
}

}  // namespace
