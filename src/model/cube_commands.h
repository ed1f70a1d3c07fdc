// RESET, UNDO and SCRAMBLE.
#pragma once

#include <cstdint>

#include "model/face_turns.h"

extern uint16_t ScrambleCount;
extern FaceIndex LastScrambleFace;
extern TurnDirection LastScrambleDirection;

void ResetCommand();
// Undoes by making the opposite turn, which TurnFace then neither records nor counts.
void UndoCommand();
void ScrambleCommand();
