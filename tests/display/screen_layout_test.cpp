// The layout at 640x480, point by point, and how it follows the screen's
// size.
#include "display/screen_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "model/cube_state.h"
#include "support/scripted/known_screen.h"

namespace {

// One row of a table test: a label for the failure message, the layout point to look at, and the
// coordinates it should have.
struct Expected {
  const char* name;
  // Bound by reference into the global layout, so the comparison reads whatever the layout holds
  // when ExpectPoints runs, not when the table was built.
  const PointType& actual;
  int x, y;
};

// Takes a pointer and a count so tables of different lengths can share it. The EXPECT macros don't
// stop the test, so one run reports every wrong coordinate with its name.
void ExpectPoints(const Expected* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Expected& c = cases[i];
    EXPECT_EQ(c.actual.x, c.x) << c.name;
    EXPECT_EQ(c.actual.y, c.y) << c.name;
  }
}

// Sets the global screen limits first, because ComputeLayout takes no arguments. The parameters
// are the largest coordinates, not the size: 639 and 479 stand for 640x480. The result stays in
// the globals after the test ends.
void LayOut(int maxX, int maxY) {
  MaxX = static_cast<int16_t>(maxX);
  MaxY = static_cast<int16_t>(maxY);
  ComputeLayout();
}

// An alias, not a copy: after each LayOut call it shows the newly computed points.
const ScreenLayoutRecord& L = ScreenLayout;

TEST(ScreenLayout, CornerPointsAt640x480) {
  LayOut(639, 479);
  const Expected cases[] = {
      {"A1", L.A[1], 50, 100},    {"A2", L.A[2], 200, 250},
      {"A3", L.A[3], 50, 250},    {"A4", L.A[4], 275, 200},
      {"A5", L.A[5], 275, 50},    {"A6", L.A[6], 125, 50},
      {"A7", L.A[7], 125, 200},   {"B1", L.B[1], 439, 229},
      {"B2", L.B[2], 589, 229},   {"B3", L.B[3], 439, 379},
      {"B4", L.B[4], 589, 379},   {"B5", L.B[5], 364, 329},
      {"B6", L.B[6], 364, 179},   {"B7", L.B[7], 514, 179},
      {"N1", L.N[1], 50, 339},    {"N2", L.N[2], 95, 339},
      {"N3", L.N[3], 140, 339},   {"N4", L.N[4], 140, 294},
      {"N5", L.N[5], 185, 294},   {"N6", L.N[6], 185, 339},
      {"N7", L.N[7], 230, 339},   {"N8", L.N[8], 230, 384},
      {"N9", L.N[9], 185, 384},   {"N10", L.N[10], 185, 429},
      {"N11", L.N[11], 140, 429}, {"N12", L.N[12], 140, 384},
      {"N13", L.N[13], 95, 384},  {"N14", L.N[14], 50, 384},
  };
  ExpectPoints(cases, std::size(cases));
}

// Covers slots 1 to 8 of each face, 48 seeds in all; slot 9, the centre, is not checked here.
// Seeds sit a little inside their face: face 3 slot 1 at (444, 234) is 5 pixels right of and below
// corner B1 at (439, 229).
TEST(ScreenLayout, BigFillSeedsAt640x480) {
  LayOut(639, 479);
  struct Seed {
    int face, slot, x, y;
  };
  const Seed seeds[] = {
      {1, 1, 374, 183}, {1, 2, 424, 183}, {1, 3, 514, 184}, {1, 4, 539, 200},
      {1, 5, 544, 223}, {1, 6, 489, 224}, {1, 7, 439, 223}, {1, 8, 439, 207},
      {2, 1, 125, 205}, {2, 2, 180, 205}, {2, 3, 230, 205}, {2, 4, 230, 222},
      {2, 5, 200, 245}, {2, 6, 115, 246}, {2, 7, 60, 246},  {2, 8, 100, 228},
      {3, 1, 444, 234}, {3, 2, 494, 234}, {3, 3, 544, 234}, {3, 4, 584, 284},
      {3, 5, 584, 374}, {3, 6, 494, 374}, {3, 7, 444, 374}, {3, 8, 444, 284},
      {4, 1, 130, 55},  {4, 2, 180, 55},  {4, 3, 230, 55},  {4, 4, 270, 105},
      {4, 5, 270, 195}, {4, 6, 180, 195}, {4, 7, 130, 195}, {4, 8, 130, 105},
      {5, 1, 55, 100},  {5, 2, 80, 95},   {5, 3, 120, 60},  {5, 4, 120, 110},
      {5, 5, 120, 200}, {5, 6, 80, 220},  {5, 7, 55, 244},  {5, 8, 55, 195},
      {6, 1, 369, 194}, {6, 2, 394, 204}, {6, 3, 434, 229}, {6, 4, 434, 284},
      {6, 5, 434, 369}, {6, 6, 409, 354}, {6, 7, 369, 329}, {6, 8, 369, 244},
  };
  for (const Seed& s : seeds) {
    const PointType& p = L.BigFill[s.face][s.slot];
    std::string name =
        "face " + std::to_string(s.face) + " slot " + std::to_string(s.slot);
    EXPECT_EQ(p.x, s.x) << name;
    EXPECT_EQ(p.y, s.y) << name;
  }
}

// Each origin coincides with a net corner from the first test: face 1 with N4 at (140, 294), face
// 2 with N12 at (140, 384).
TEST(ScreenLayout, NetOriginsAt640x480) {
  LayOut(639, 479);
  const Expected cases[] = {
      {"face 1", L.NetOrigin[1], 140, 294},
      {"face 2", L.NetOrigin[2], 140, 384},
      {"face 3", L.NetOrigin[3], 140, 339},
      {"face 4", L.NetOrigin[4], 50, 339},
      {"face 5", L.NetOrigin[5], 185, 339},
      {"face 6", L.NetOrigin[6], 95, 339},
  };
  ExpectPoints(cases, std::size(cases));
}

// View A and the net's x stay put; view B keeps its distance to the
// bottom-right corner and the net its distance to the bottom edge. The
// seeds follow the corners they hang from.
TEST(ScreenLayout, FollowsTheScreenSize) {
  LayOut(639, 479);
  // This must be a copy, since the next LayOut overwrites ScreenLayout and a reference would
  // compare the new layout with itself.
  ScreenLayoutRecord small = ScreenLayout;
  const int dx = 160, dy = 120;
  // Lays out for 800x600, limits 799 and 599. B1 should then go from (439, 229) to (599, 349),
  // while A1 stays at (50, 100).
  LayOut(639 + dx, 479 + dy);
  for (int i = 1; i <= 7; ++i) {
    std::string n = std::to_string(i);
    EXPECT_EQ(L.A[i].x, small.A[i].x) << "A" << n;
    EXPECT_EQ(L.A[i].y, small.A[i].y) << "A" << n;
    EXPECT_EQ(L.B[i].x, small.B[i].x + dx) << "B" << n;
    EXPECT_EQ(L.B[i].y, small.B[i].y + dy) << "B" << n;
  }
  for (int i = 1; i <= 14; ++i) {
    EXPECT_EQ(L.N[i].x, small.N[i].x) << "N" << i;
    EXPECT_EQ(L.N[i].y, small.N[i].y + dy) << "N" << i;
  }
  // Faces 1, 3 and 6 are in view B, 2, 4 and 5 in view A.
  const bool inViewB[7] = {false, true, false, true, false, false, true};
  for (int face = 1; face <= 6; ++face) {
    // The expected shift depends on the face's view: face 1 slot 1 goes from (374, 183) to (534,
    // 303), but face 2 slot 1 stays at (125, 205).
    int shiftX = inViewB[face] ? dx : 0;
    int shiftY = inViewB[face] ? dy : 0;
    for (int slot = 1; slot <= 8; ++slot) {
      EXPECT_EQ(L.BigFill[face][slot].x, small.BigFill[face][slot].x + shiftX)
          << "face " << face << " slot " << slot;
      EXPECT_EQ(L.BigFill[face][slot].y, small.BigFill[face][slot].y + shiftY)
          << "face " << face << " slot " << slot;
    }
    EXPECT_EQ(L.NetOrigin[face].x, small.NetOrigin[face].x) << "face " << face;
    EXPECT_EQ(L.NetOrigin[face].y, small.NetOrigin[face].y + dy)
        << "face " << face;
  }
  // Puts the shared globals back to 640x480, so the larger layout does not carry over into code
  // that runs later in the same process.
  LayOut(639, 479);
}

// The layout also fills the solved colours and solves the cube, whatever
// the cube held before.
TEST(ScreenLayout, FillsFaceColoursAndSolvesTheCube) {
  // Spoils both tables first, so that values left by an earlier layout cannot satisfy the checks.
  // The nine slots of a face get nine different numbers, so at most one could already match its
  // solved colour.
  for (int face = 1; face <= 6; ++face) {
    FaceColour[face] = 0;
    for (int slot = 1; slot <= 9; ++slot) {
      CubeState[face][slot] = static_cast<int16_t>(slot);
    }
  }
  LayOut(639, 479);
  for (int face = 1; face <= 6; ++face) {
    EXPECT_EQ(FaceColour[face], known::SolvedColour[face]) << "face " << face;
    for (int slot = 1; slot <= 9; ++slot) {
      EXPECT_EQ(CubeState[face][slot], known::SolvedColour[face])
          << "face " << face << " slot " << slot;
    }
  }
}

}  // namespace
