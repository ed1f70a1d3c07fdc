// Repainting the stickers from any cube state: every sticker shows its
// slot's colour, and nothing else on the screen changes.
#include "display/sticker_painting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "display/scene_screen.h"
#include "model/cube_state.h"
#include "platform/framebuffer.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/regions.h"

namespace {

using regions::RegionMap;
using scene_test::Picture;
using scene_test::SceneScreen;
using scene_test::Snapshot;
using scene_test::StickerMiddle;
using scene_test::StickerName;

using Colours = int16_t[7][10];

void Solve(Colours& cube) {
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      cube[face][slot] = known::SolvedColour[face];
    }
  }
}

struct Sticker {
  int face, slot;
};

// Face 3 turned clockwise once from the solved cube: the strips of its
// four neighbours that touch it move round it.
void FaceThreeTurned(Colours& cube) {
  Solve(cube);
  for (int slot : {5, 6, 7}) cube[1][slot] = 2;   // from face 6
  for (int slot : {7, 8, 1}) cube[5][slot] = 1;   // from face 1
  for (int slot : {5, 6, 7}) cube[2][slot] = 14;  // from face 5
  for (int slot : {3, 4, 5}) cube[6][slot] = 15;  // from face 2
}

// Face 1 turned clockwise once: the top rows of the four side faces.
void FaceOneTurned(Colours& cube) {
  Solve(cube);
  for (int slot : {1, 2, 3}) {
    cube[6][slot] = 12;
    cube[4][slot] = 2;
    cube[5][slot] = 4;
    cube[3][slot] = 14;
  }
}

// Each sticker a colour of its own where the sixteen allow: 48 stickers
// in sixteen colours, every colour on three stickers, none in its slot's
// face colour where it can be helped.
void EveryColour(Colours& cube) {
  Solve(cube);
  int n = 0;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 8; ++slot) {
      int colour = (n++ * 5 + face) % 16;
      if (colour == 13) colour = 3;  // 13 is the lines' colour
      cube[face][slot] = static_cast<int16_t>(colour);
    }
  }
}

// A random shuffle of the 48 non-centre stickers.
void Shuffled(Colours& cube, unsigned seed) {
  Solve(cube);
  std::vector<int16_t> rim;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 8; ++slot) rim.push_back(cube[face][slot]);
  }
  std::mt19937 random(seed);
  std::shuffle(rim.begin(), rim.end(), random);
  size_t i = 0;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 8; ++slot) cube[face][slot] = rim[i++];
  }
}

struct CubeCase {
  const char* name;
  void (*make)(Colours&);
};
const CubeCase Cubes[] = {
    {"face 3 turned clockwise", FaceThreeTurned},
    {"face 1 turned clockwise", FaceOneTurned},
    {"every colour", EveryColour},
    {"shuffle 1", [](Colours& c) { Shuffled(c, 1); }},
    {"shuffle 2", [](Colours& c) { Shuffled(c, 2); }},
    {"shuffle 3", [](Colours& c) { Shuffled(c, 3); }},
};

void Load(const Colours& cube) {
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      CubeState[face][slot] = cube[face][slot];
    }
  }
}

void Repaint() {
  PaintBigViews();
  PaintNet();
}

std::string Changed(const std::vector<uint8_t>& before,
                    const std::vector<uint8_t>& after,
                    const std::set<int>& except, const RegionMap& map) {
  std::string changed;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      size_t at = static_cast<size_t>(y * 640 + x);
      if (before[at] != after[at] && !except.count(map.Label(x, y)) &&
          changed.size() < 300) {
        changed += "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                   std::to_string(before[at]) + " to " +
                   std::to_string(after[at]) + "; ";
      }
    }
  }
  return changed;
}

TEST(StickerPainting, RightAfterStartUpChangesNoPixel) {
  SceneScreen screen;
  std::vector<uint8_t> before = Snapshot();
  PaintBigViews();
  EXPECT_TRUE(Snapshot() == before) << "PaintBigViews";
  PaintNet();
  EXPECT_TRUE(Snapshot() == before) << "PaintNet";
}

TEST(StickerPainting, EveryStickerShowsItsSlot) {
  for (const CubeCase& c : Cubes) {
    SCOPED_TRACE(c.name);
    SceneScreen screen;
    std::vector<uint8_t> before = Snapshot();
    RegionMap map(platform::Pixels());
    Colours cube;
    c.make(cube);
    Load(cube);
    Repaint();

    std::set<int> stickers;
    for (Picture picture : {Picture::BigView, Picture::Net}) {
      for (int face = 1; face <= 6; ++face) {
        for (int slot = 1; slot <= 9; ++slot) {
          scene_test::Point m = StickerMiddle(picture, face, slot);
          int label = map.Label(m.x, m.y);
          ASSERT_NE(label, RegionMap::Border);
          if (slot != 9) stickers.insert(label);
          int16_t want =
              slot == 9 ? known::SolvedColour[face] : cube[face][slot];
          int wrong = 0;
          for (regions::Pixel p : map.Members(label)) {
            if (platform::GetPixel(p.x, p.y) != want) ++wrong;
          }
          EXPECT_EQ(wrong, 0) << StickerName(picture, face, slot)
                              << " should be all colour " << want;
        }
      }
    }
    EXPECT_EQ(Changed(before, Snapshot(), stickers, map), "");
  }
}

// However scrambled the pictures were, the solved cube repaints them to
// the start-up screen.
TEST(StickerPainting, SolvedCubeRestoresTheStartUpScreen) {
  SceneScreen screen;
  std::vector<uint8_t> start = Snapshot();
  for (const CubeCase& c : Cubes) {
    Colours cube;
    c.make(cube);
    Load(cube);
    Repaint();
  }
  ResetCube();
  Repaint();
  EXPECT_TRUE(Snapshot() == start);
}

// The net's face 2 is turned by half a turn: its slot 1 is the
// bottom-right cell and slot 5 the top-left; on the other faces slot 1 is
// top-left.
TEST(StickerPainting, NetPlacesSlotOneOfEachFace) {
  struct Case {
    int face, slot;
    int dx, dy;  // a pixel of the cell, from the face's corner
  };
  const Case cases[] = {
      {2, 1, 37, 37}, {2, 5, 7, 7}, {2, 3, 7, 37}, {1, 1, 7, 7}, {3, 1, 7, 7},
      {3, 5, 37, 37}, {4, 1, 7, 7}, {5, 1, 7, 7},  {6, 1, 7, 7},
  };
  constexpr int Corner[7][2] = {{0, 0},    {140, 294}, {140, 384}, {140, 339},
                                {50, 339}, {185, 339}, {95, 339}};
  for (const Case& c : cases) {
    SceneScreen screen;
    CubeState[c.face][c.slot] = 10;  // light green, on no face
    PaintNet();
    EXPECT_EQ(
        platform::GetPixel(Corner[c.face][0] + c.dx, Corner[c.face][1] + c.dy),
        10)
        << "face " << c.face << " slot " << c.slot;
  }
}

// All fills of a repaint happen while the cursor is hidden; each of the
// two procedures hides it and shows it again.
TEST(StickerPainting, CursorHiddenWhileFilling) {
  SceneScreen screen;
  // The picture at every show or hide of the cursor.
  struct CursorChange {
    bool visible;
    std::vector<uint8_t> picture;
  };
  std::vector<CursorChange> changes;
  screen.Backend().onCursor = [&changes](bool visible) {
    changes.push_back({visible, Snapshot()});
  };
  std::vector<uint8_t> start = Snapshot();
  Colours cube;
  FaceThreeTurned(cube);
  Load(cube);
  PaintBigViews();
  std::vector<uint8_t> afterViews = Snapshot();
  PaintNet();
  std::vector<uint8_t> afterNet = Snapshot();

  ASSERT_EQ(changes.size(), 4u);
  const struct {
    bool visible;
    const std::vector<uint8_t>& picture;
  } expected[] = {{false, start},
                  {true, afterViews},
                  {false, afterViews},
                  {true, afterNet}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(changes[i].visible, expected[i].visible) << "change " << i;
    EXPECT_TRUE(changes[i].picture == expected[i].picture) << "change " << i;
  }
  EXPECT_FALSE(afterViews == start);
  EXPECT_FALSE(afterNet == afterViews);
}

}  // namespace
