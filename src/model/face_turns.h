// A quarter turn of one face, with its sound, repaint, record and count.
#pragma once

#include <cstdint>

#include "model/cube_state.h"

using TurnDirection = char;  // 'L' counter-clockwise, 'R' clockwise

extern FaceIndex CurrentFace;
extern TurnDirection CurrentDirection;
extern bool Scrambling;
extern bool Undoing;
extern uint16_t MoveCount;

void TurnFace();
