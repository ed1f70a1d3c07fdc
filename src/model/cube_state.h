// The colours of the 54 stickers and the colours of the solved faces.
#pragma once

#include <cstdint>

using FaceIndex = uint8_t;  // 1..6
using SlotIndex = uint8_t;  // 1..9: 1..8 clockwise from top-left, 9 centre

// Indexed [face][slot] from 1, as the faces and slots are numbered.
extern int16_t CubeState[7][10];
extern int16_t FaceColour[7];

void ResetCube();
