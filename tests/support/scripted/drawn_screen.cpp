/*
 * Brings the program to its drawn play scene without running its main loop, then reads the screen
 * back pixel by pixel. SetUpDrawnScreen resets the globals before starting graphics and drawing,
 * and TearDownDrawnScreen resets them again before closing graphics. DrawnScreen ties that pair to
 * the life of one object; the colour readers need graphics mode up.
 */
#include "support/scripted/drawn_screen.h"

#include <stdexcept>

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
#include "support/scripted/known_screen.h"

bool SetUpDrawnScreen() {
  ResetToFreshProcess();
  InitMouseLayer();
  ResetMouse();
  // Graphics mode and the start values of play, as start-up sets them.
  try {
    StartGraphics();
  } catch (const HaltRequest&) {
    // A halt during start-up becomes a plain false, for the caller to report.
    return false;
  }
  if (!platform::GraphicsActive()) return false;

  ResetMouse();
  ShowMouse();
  HideMouse();
  ComputeLayout();
  DrawScene();
  ShowMouse();
  return true;
}

void TearDownDrawnScreen() {
  HideMouse();
  ResetToFreshProcess();
  CloseGraph();
}

DrawnScreen::DrawnScreen(ObservingBackend::Options options)
    : backend_(options) {
  if (!SetUpDrawnScreen()) {
    throw std::runtime_error("graphics mode did not start");
  }
}

DrawnScreen::~DrawnScreen() {
  // The hooks go first: hiding the mouse below still works on the backend, and a hook may refer to
  // test objects that are already gone.
  backend_.StopObserving();
  TearDownDrawnScreen();
}

int BigViewColour(int face, int slot) {
  const PointType& seed = ScreenLayout.BigFill[face][slot];
  return platform::GetPixel(seed.x, seed.y);
}

int NetColour(int face, int slot) {
  const known::Point seed = known::NetSeed(face, slot);
  return platform::GetPixel(seed.x, seed.y);
}

std::vector<uint8_t> ScreenRegion(int left, int top, int right, int bottom) {
  std::vector<uint8_t> pixels;
  // Row by row: for the region 10, 20, 12, 21 the pixel (11, 21) lands at index 1 * 3 + 1 = 4.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      pixels.push_back(platform::GetPixel(x, y));
    }
  }
  return pixels;
}

int CountColour(int left, int top, int right, int bottom, uint8_t colour) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (platform::GetPixel(x, y) == colour) ++count;
    }
  }
  return count;
}
