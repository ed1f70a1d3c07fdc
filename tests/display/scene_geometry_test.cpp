// The drawn lines cut every face into its nine stickers, and every seed
// lies inside its own sticker, as the fills see the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/scene_screen.h"
#include "display/screen_layout.h"
#include "platform/framebuffer.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/regions.h"

namespace {

using regions::RegionMap;
using scene_test::Picture;
using scene_test::Point;
using scene_test::StickerMiddle;
using scene_test::StickerName;

// A point that must lie inside a given sticker.
struct StickerPoint {
  std::string name;
  Picture picture;
  int face, slot;
  Point at;
};

// Every seed the program fills from: the 48 of the big views with the six
// centre middles, and the 48 of the net with the six net centres.
std::vector<StickerPoint> AllSeeds() {
  std::vector<StickerPoint> seeds;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      Point big = slot == 9 ? StickerMiddle(Picture::BigView, face, 9)
                            : Point{ScreenLayout.BigFill[face][slot].x,
                                    ScreenLayout.BigFill[face][slot].y};
      seeds.push_back({"seed of " + StickerName(Picture::BigView, face, slot),
                       Picture::BigView, face, slot, big});
      Point net = slot == 9 ? StickerMiddle(Picture::Net, face, 9)
                            : known::NetSeed(face, slot);
      seeds.push_back({"seed of " + StickerName(Picture::Net, face, slot),
                       Picture::Net, face, slot, net});
    }
  }
  return seeds;
}

class SceneGeometry : public ::testing::Test {
 protected:
  scene_test::SceneScreen screen;
  RegionMap map{platform::Pixels()};
  // Where the bars and the background are.
  int background = map.Label(639, 479);
};

TEST_F(SceneGeometry, NoSeedLiesOnALine) {
  for (const StickerPoint& seed : AllSeeds()) {
    EXPECT_NE(platform::GetPixel(seed.at.x, seed.at.y), scene_test::LineColour)
        << seed.name << " at (" << seed.at.x << ", " << seed.at.y << ")";
  }
}

// 108 stickers, 108 different regions: each face is cut into nine, and no
// region holds a seed of another sticker, of any face, in any picture.
TEST_F(SceneGeometry, EverySeedHasARegionOfItsOwn) {
  std::map<int, std::string> owner;
  for (const StickerPoint& seed : AllSeeds()) {
    int label = map.Label(seed.at.x, seed.at.y);
    ASSERT_NE(label, RegionMap::Border) << seed.name;
    EXPECT_NE(label, background) << seed.name << " is in the background";
    EXPECT_FALSE(map.TouchesEdge(label)) << seed.name;
    auto [it, added] = owner.emplace(label, seed.name);
    EXPECT_TRUE(added) << seed.name << " shares its region with " << it->second;
  }
}

// A seed's region is the sticker in its slot: the one around the middle of
// the cell that the slot order gives, and no bigger than one sticker.
TEST_F(SceneGeometry, EverySeedIsInTheStickerOfItsSlot) {
  for (const StickerPoint& seed : AllSeeds()) {
    Point middle = StickerMiddle(seed.picture, seed.face, seed.slot);
    int label = map.Label(seed.at.x, seed.at.y);
    EXPECT_EQ(label, map.Label(middle.x, middle.y))
        << seed.name << " at (" << seed.at.x << ", " << seed.at.y
        << ") is not in the sticker around (" << middle.x << ", " << middle.y
        << ")";
    if (label == RegionMap::Border) continue;
    // And it stays within the cell's corners (lines included).
    int left = 640, top = 480, right = -1, bottom = -1;
    for (auto [across, down] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0},
                                std::pair{1.0, 1.0}, std::pair{0.0, 1.0}}) {
      Point c = scene_test::StickerPoint(seed.picture, seed.face, seed.slot,
                                         across, down);
      left = std::min(left, c.x);
      top = std::min(top, c.y);
      right = std::max(right, c.x);
      bottom = std::max(bottom, c.y);
    }
    regions::Box box = map.Bounds(label);
    EXPECT_TRUE(box.left >= left - 1 && box.top >= top - 1 &&
                box.right <= right + 1 && box.bottom <= bottom + 1)
        << seed.name << " fills (" << box.left << ", " << box.top << ") to ("
        << box.right << ", " << box.bottom << "), more than its cell (" << left
        << ", " << top << ") to (" << right << ", " << bottom << ")";
  }
}

// The hotspots that face selection tests, at 640x480.
struct Hotspot {
  int face, left, top, right, bottom;
};
constexpr Hotspot FaceHotspot[] = {
    {3, 489, 279, 539, 329}, {1, 439, 195, 514, 229}, {6, 389, 229, 414, 329},
    {4, 175, 100, 225, 150}, {5, 75, 100, 100, 175},  {2, 125, 216, 200, 233},
};

TEST_F(SceneGeometry, HotspotsHoldTheirCentreAndDoNotOverlap) {
  for (const Hotspot& h : FaceHotspot) {
    Point middle = StickerMiddle(Picture::BigView, h.face, 9);
    EXPECT_TRUE(middle.x >= h.left && middle.x <= h.right &&
                middle.y >= h.top && middle.y <= h.bottom)
        << "hotspot of face " << h.face << " misses its centre at (" << middle.x
        << ", " << middle.y << ")";
    for (const Hotspot& other : FaceHotspot) {
      if (other.face == h.face) continue;
      bool apart = h.right < other.left || other.right < h.left ||
                   h.bottom < other.top || other.bottom < h.top;
      EXPECT_TRUE(apart) << "hotspots of faces " << h.face << " and "
                         << other.face << " overlap";
    }
  }
}

}  // namespace
