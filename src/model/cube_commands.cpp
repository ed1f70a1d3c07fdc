#include "model/cube_commands.h"

#include "display/scene.h"
#include "display/status_panel.h"
#include "display/sticker_painting.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/move_history.h"
#include "platform/graph.h"
#include "platform/system.h"

uint16_t ScrambleCount = 0;
// No face, so the first scramble turn of the run has no previous turn.
FaceIndex LastScrambleFace = 0;
TurnDirection LastScrambleDirection = 0;

void ResetCommand() {
  MoveCount = 0;
  ResetCube();
  PaintBigViews();
  PaintNet();
  ClearHistory(MoveHistory);
  HideMouse();
  ScrambleCount = 0;
  ShowScrambleCount();
  ShowMouse();
}

void UndoCommand() {
  if (MoveCount > 0) --MoveCount;
  bool empty = true;
  PopMove(MoveHistory, CurrentFace, CurrentDirection, empty);
  if (!empty) {
    CurrentDirection = CurrentDirection == 'R' ? 'L' : 'R';
    Undoing = true;
    TurnFace();
  }
  Undoing = false;
}

void ScrambleCommand() {
  MoveCount = 0;
  ResetCube();
  PaintBigViews();
  PaintNet();
  ClearHistory(MoveHistory);
  HideMouse();
  ScrambleCount = Random(26) + 10;
  ShowScrambleCount();

  // The scramble's turns are silent, and sound stays off afterwards.
  SoundEnabled = false;
  SetFillStyle(SolidFill, LightGray);
  FloodFill(SoundDisc.x, SoundDisc.y, OutlineColour);
  ShowMouse();

  Scrambling = true;
  for (uint16_t turn = 0; turn < ScrambleCount; ++turn) {
    // Face 6 is never drawn; it still moves as a neighbour.
    const auto face = static_cast<FaceIndex>(Random(5) + 1);
    const TurnDirection direction = Random(2) == 0 ? 'L' : 'R';
    CurrentFace = face;
    CurrentDirection = direction;
    // Never turn a face straight back: the same face twice turns twice
    // the same way.
    if (face == LastScrambleFace && direction != LastScrambleDirection) {
      CurrentDirection = LastScrambleDirection;
    }
    TurnFace();
    LastScrambleDirection = CurrentDirection;
    LastScrambleFace = CurrentFace;
  }
  Scrambling = false;
}
