// The counted turns since the last RESET or SCRAMBLE, newest first.
#pragma once

#include "model/face_turns.h"

struct MoveRecord {
  FaceIndex face;
  TurnDirection direction;
  MoveRecord* link;
};

extern MoveRecord* MoveHistory;

// False when no memory was left for the record: the history is unchanged.
[[nodiscard]] bool PushMove(MoveRecord*& history, FaceIndex face,
                            TurnDirection direction);
void PopMove(MoveRecord*& history, FaceIndex& face, TurnDirection& direction,
             bool& empty);
void ClearHistory(MoveRecord*& history);
