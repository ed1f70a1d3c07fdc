// Every coordinate the cube is drawn from, computed once at start-up.
#pragma once

#include <cstdint>

#include "model/cube_state.h"

struct PointType {
  int16_t x, y;
};

// The largest x and y of the screen, kept by start-up.
extern int16_t MaxX;
extern int16_t MaxY;

struct ScreenLayoutRecord {
  PointType A[8];            // A1..A7, view A
  PointType B[8];            // B1..B7, view B
  PointType N[15];           // N1..N14, the outline of the net
  PointType BigFill[7][10];  // seed of [face][slot] in the big views
  PointType NetOrigin[7];    // top-left corner of each face in the net
};

extern ScreenLayoutRecord ScreenLayout;

void ComputeLayout();

// The named corner points, so that tables of points can be written as
// offsets from them, the way the drawings are built.
// clang-format off
enum class Corner : uint8_t {
  A1, A2, A3, A4, A5, A6, A7,
  B1, B2, B3, B4, B5, B6, B7,
  N1, N2, N3, N4, N5, N6, N7, N8, N9, N10, N11, N12, N13, N14,
};
// clang-format on

// A point whose x and whose y are each an offset from a corner; the two
// corners differ for a few points.
struct CornerOffset {
  Corner xFrom;
  int16_t dx;
  Corner yFrom;
  int16_t dy;
};

PointType LocateCorner(Corner corner);
PointType LocatePoint(CornerOffset offset);
