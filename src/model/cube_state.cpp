#include "model/cube_state.h"

int16_t CubeState[7][10];

// Filled by ComputeLayout at start-up, before the first ResetCube.
int16_t FaceColour[7];

void ResetCube() {
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      CubeState[face][slot] = FaceColour[face];
    }
  }
}
