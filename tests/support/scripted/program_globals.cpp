/*
 * Puts the program's global state back by plain assignment, except the history, which ClearHistory
 * must release.
 */
#include "support/scripted/program_globals.h"

#include "interaction/face_selection.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "shell/startup.h"

void ResetProgramGlobals() {
  ClearHistory(MoveHistory);
  MouseState = MouseStateRecord{};
  InputCode = 0;
  CurrentFace = 0;
  CurrentDirection = 0;
  Scrambling = false;
  Undoing = false;
  MoveCount = 0;
  ScrambleCount = 0;
  LastScrambleFace = 0;
  LastScrambleDirection = 0;
  // Both sound flags start out true, unlike the other flags here, which go back to false.
  SoundEnabled = true;
  SoundAtStart = true;
  StartTime = TimeRecord{};
  ElapsedTime = ElapsedTimeRecord{};
}
