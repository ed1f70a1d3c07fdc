// The corner points of both big views and of the net, the seed of every
// sticker in the big views and the corner of every face in the net.
#include "display/screen_layout.h"

#include "model/cube_state.h"
#include "platform/graph.h"

int16_t MaxX;
int16_t MaxY;
ScreenLayoutRecord ScreenLayout;

namespace {

using enum Corner;

// View A stays where it is on any screen.
constexpr PointType ViewACorner[] = {
    {50, 100},   // A1
    {200, 250},  // A2
    {50, 250},   // A3
    {275, 200},  // A4
    {275, 50},   // A5
    {125, 50},   // A6
    {125, 200},  // A7
};

// View B keeps its distance to the bottom-right corner: offsets from
// (MaxX, MaxY).
constexpr PointType ViewBCorner[] = {
    {-200, -250},  // B1
    {-50, -250},   // B2
    {-200, -100},  // B3
    {-50, -100},   // B4
    {-275, -150},  // B5
    {-275, -300},  // B6
    {-125, -300},  // B7
};

// The net keeps its distance to the bottom edge: x fixed, y an offset
// from MaxY.
constexpr PointType NetCorner[] = {
    {50, -140},   // N1
    {95, -140},   // N2
    {140, -140},  // N3
    {140, -185},  // N4
    {185, -185},  // N5
    {185, -140},  // N6
    {230, -140},  // N7
    {230, -95},   // N8
    {185, -95},   // N9
    {185, -50},   // N10
    {140, -50},   // N11
    {140, -95},   // N12
    {95, -95},    // N13
    {50, -95},    // N14
};

// Face 0 is not a face.
constexpr int16_t SolvedFaceColour[7] = {
    Black, Blue, White, LightRed, Red, Yellow, Green,
};

struct SeedRule {
  FaceIndex face;
  SlotIndex slot;
  CornerOffset at;
};

// Several seeds lie only one pixel clear of a 3-pixel line: they were
// placed by hand for exactly these outlines.
constexpr SeedRule BigFillRule[] = {
    {1, 1, {B6, 10, B6, 4}},   {1, 2, {B6, 60, B6, 4}},
    {1, 3, {B7, 0, B7, 5}},    {1, 4, {B1, 100, B7, 21}},
    {1, 5, {B1, 105, B2, -6}}, {1, 6, {B1, 50, B1, -5}},
    {1, 7, {B1, 0, B1, -6}},   {1, 8, {B1, 0, B1, -22}},
    {2, 1, {A7, 0, A7, 5}},    {2, 2, {A7, 55, A7, 5}},
    {2, 3, {A7, 105, A7, 5}},  {2, 4, {A7, 105, A7, 22}},
    {2, 5, {A2, 0, A2, -5}},   {2, 6, {A3, 65, A3, -4}},
    {2, 7, {A3, 10, A3, -4}},  {2, 8, {A3, 50, A3, -22}},
    {3, 1, {B1, 5, B1, 5}},    {3, 2, {B1, 55, B1, 5}},
    {3, 3, {B1, 105, B1, 5}},  {3, 4, {B2, -5, B1, 55}},
    {3, 5, {B4, -5, B4, -5}},  {3, 6, {B3, 55, B3, -5}},
    {3, 7, {B3, 5, B3, -5}},   {3, 8, {B1, 5, B1, 55}},
    {4, 1, {A6, 5, A6, 5}},    {4, 2, {A6, 55, A6, 5}},
    {4, 3, {A6, 105, A6, 5}},  {4, 4, {A5, -5, A5, 55}},
    {4, 5, {A4, -5, A4, -5}},  {4, 6, {A7, 55, A7, -5}},
    {4, 7, {A7, 5, A7, -5}},   {4, 8, {A6, 5, A6, 55}},
    {5, 1, {A1, 5, A1, 0}},    {5, 2, {A1, 30, A1, -5}},
    {5, 3, {A6, -5, A6, 10}},  {5, 4, {A6, -5, A6, 60}},
    {5, 5, {A7, -5, A7, 0}},   {5, 6, {A3, 30, A3, -30}},
    {5, 7, {A3, 5, A3, -6}},   {5, 8, {A3, 5, A3, -55}},
    {6, 1, {B6, 5, B6, 15}},   {6, 2, {B6, 30, B6, 25}},
    {6, 3, {B1, -5, B1, 0}},   {6, 4, {B1, -5, B1, 55}},
    {6, 5, {B3, -5, B3, -10}}, {6, 6, {B3, -30, B3, -25}},
    {6, 7, {B5, 5, B5, 0}},    {6, 8, {B5, 5, B6, 65}},
};

// The top-left corner of each face's square in the net (entry 0 unused).
constexpr Corner NetOriginCorner[7] = {N1, N4, N12, N3, N1, N6, N2};

int16_t Short(int value) {
  return static_cast<int16_t>(value);
}

void ComputeCornerPoints() {
  for (int i = 0; i < 7; ++i) {
    ScreenLayout.A[i + 1] = ViewACorner[i];
  }
  for (int i = 0; i < 7; ++i) {
    ScreenLayout.B[i + 1] = {Short(MaxX + ViewBCorner[i].x),
                             Short(MaxY + ViewBCorner[i].y)};
  }
  for (int i = 0; i < 14; ++i) {
    ScreenLayout.N[i + 1] = {NetCorner[i].x, Short(MaxY + NetCorner[i].y)};
  }
}

void SolveCube() {
  for (int face = 1; face <= 6; ++face) {
    FaceColour[face] = SolvedFaceColour[face];
  }
  ResetCube();
}

void ComputeSeeds() {
  for (FaceIndex face = 1; face <= 6; ++face) {
    for (const SeedRule& rule : BigFillRule) {
      if (rule.face == face) {
        ScreenLayout.BigFill[face][rule.slot] = LocatePoint(rule.at);
      }
    }
    ScreenLayout.NetOrigin[face] = LocateCorner(NetOriginCorner[face]);
  }
}

}  // namespace

PointType LocateCorner(Corner corner) {
  int index = static_cast<int>(corner);
  if (index <= static_cast<int>(A7)) {
    return ScreenLayout.A[index - static_cast<int>(A1) + 1];
  }
  if (index <= static_cast<int>(B7)) {
    return ScreenLayout.B[index - static_cast<int>(B1) + 1];
  }
  return ScreenLayout.N[index - static_cast<int>(N1) + 1];
}

PointType LocatePoint(CornerOffset offset) {
  return {Short(LocateCorner(offset.xFrom).x + offset.dx),
          Short(LocateCorner(offset.yFrom).y + offset.dy)};
}

void ComputeLayout() {
  ComputeCornerPoints();
  SolveCube();
  ComputeSeeds();
}
