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
  PointType A[8];             // A1..A7, view A
  PointType B[8];             // B1..B7, view B
  PointType N[15];            // N1..N14, the outline of the net
  PointType BigFill[7][10];   // seed of [face][slot] in the big views
  PointType NetOrigin[7];     // top-left corner of each face in the net
};

extern ScreenLayoutRecord ScreenLayout;

void ComputeLayout();
