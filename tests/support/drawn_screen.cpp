/*
 * Brings the program's globals and the graphics screen to the state play starts from, reads pixels
 * back for tests, and reports speaker and cursor changes to a test's callbacks. The globals
 * outlive a single test, so both setup and teardown clear the move history.
 */
#include "support/drawn_screen.h"

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/face_selection.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "shell/startup.h"
#include "support/known_screen.h"

void SetUpDrawnScreen() {
  ClearHistory(MoveHistory);
  ScrambleCount = 0;
  LastScrambleFace = 0;
  LastScrambleDirection = 0;
  CurrentFace = 0;
  CurrentDirection = 0;

  InitMouseLayer();
  ResetMouse();
  // Graphics mode and the start values of play, as start-up sets them; a
  // refusal would end the test with the program's own exit.
  StartGraphics();
  // On failure this returns from the function, so nothing below draws without graphics mode.
  ASSERT_TRUE(platform::GraphicsActive());

  ResetMouse();
  ShowMouse();
  HideMouse();
  ComputeLayout();
  DrawScene();
  ShowMouse();
}

void TearDownDrawnScreen() {
  ClearHistory(MoveHistory);
  MoveCount = 0;
  CloseGraph();
}

int BigViewColour(int face, int slot) {
  const PointType& seed = ScreenLayout.BigFill[face][slot];
  return platform::GetPixel(seed.x, seed.y);
}

int NetColour(int face, int slot) {
  const known::Point seed = known::NetSeed(face, slot);
  return platform::GetPixel(seed.x, seed.y);
}

// Pixels come row by row: (x, y) is at (y - top) * (right - left + 1) + (x - left). For columns 10
// to 12 and rows 5 to 6, (11, 6) is entry 4 of 6.
std::vector<uint8_t> ScreenRegion(int left, int top, int right, int bottom) {
  std::vector<uint8_t> pixels;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      pixels.push_back(platform::GetPixel(x, y));
    }
  }
  return pixels;
}

// The callback runs before the base class handles the change; an unset one is skipped.
void ObservingBackend::SpeakerTone(uint16_t hz, uint64_t at) {
  if (onTone) onTone(hz);
  ScriptedBackend::SpeakerTone(hz, at);
}

void ObservingBackend::SetCursorVisible(bool visible) {
  if (onCursor) onCursor(visible);
  ScriptedBackend::SetCursorVisible(visible);
}
