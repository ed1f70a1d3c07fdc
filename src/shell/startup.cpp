#include "shell/startup.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/face_selection.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/cube_state.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "shell/intro_screen.h"

namespace {

constexpr uint8_t NormalForeground = LightGray;
constexpr uint8_t NormalBackground = Black;
constexpr uint8_t PromptColour = Yellow;

// Any key leaves the front page, ESC too. Only the first code of an
// extended key is taken here: its second code is the first input of play.
void WaitForAnyKey() {
  while (!KeyPressed()) {
  }
  ReadKey();
}

void ShowFrontPage() {
  ShowIntroScreen();
  TextColor(PromptColour);
  GotoXY(58, 20);  // on the last about line, inside the box
  Write("Press any key ...");
  WaitForAnyKey();
}

void ClearToBlack() {
  Window(1, 1, 80, 25);
  TextBackground(NormalBackground);
  ClrScr();
  TextColor(NormalForeground);
}

// The driver is reset once more in graphics mode; the cursor ends hidden
// until the main loop shows it.
void PrepareMouseForPlay() {
  ResetMouse();
  ShowMouse();
  HideMouse();
}

void StartUp() {
  InitMouseLayer();
  ShowFrontPage();
  ClearToBlack();
  CheckMouseDriver();
  StartGraphics();
  PrepareMouseForPlay();
  ComputeLayout();
  DrawScene();
}

// The box stays on the screen after the exit, with the prompt of the
// shell below it.
void ShutDown() {
  HideMouse();
  CloseGraph();
  TextMode(LastMode);
  DirectVideo = true;
  ShowIntroScreen();
  Window(1, 1, 80, 25);
  TextBackground(NormalBackground);
  TextColor(NormalForeground);
  GotoXY(1, 23);
  Halt(0);
}

}  // namespace

bool SoundAtStart = true;

void CheckMouseDriver() {
  ClrScr();
  ResetMouse();
  if (MouseState.DriverPresent) return;
  WriteLn("Mouse driver not present.");
  WriteLn("Terminating program.");
  Halt(0);
}

void StartGraphics() {
  DirectVideo = false;
  if (RegisterBGIdriver(&EgaVgaDriver) < 0) AbortOnGraphError("EGA/VGA");
  if (RegisterBGIfont(&TriplexFontData) < 0) AbortOnGraphError("Triplex");

  int16_t driver = VGA;
  int16_t mode = VGAHi;
  InitGraph(driver, mode, "");
  const int16_t code = GraphResult();
  if (code != grOk) {
    WriteLn("Graphics error: " + GraphErrorMsg(code));
    WriteLn("You probably don't have a VGA graphics card!");
    WriteLn("Program aborted ...");
    Halt(1);
  }

  MaxX = GetMaxX();
  MaxY = GetMaxY();
  Randomize();
  ClearViewPort();

  SoundEnabled = SoundAtStart;
  Undoing = false;
  Scrambling = false;
  MoveCount = 0;
  GetTime(StartTime.hour, StartTime.minute, StartTime.second, StartTime.sec100);
  MoveHistory = nullptr;
}

void AbortOnGraphError(const std::string& name) {
  WriteLn(name + ": " + GraphErrorMsg(GraphResult()));
  Halt(1);
}

void ResetToFreshProcess() {
  ClearHistory(MoveHistory);
  for (auto& face : CubeState) std::fill(std::begin(face), std::end(face), 0);
  std::fill(std::begin(FaceColour), std::end(FaceColour), 0);
  MaxX = 0;
  MaxY = 0;
  ScreenLayout = ScreenLayoutRecord{};
  OutlineColour = 0;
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
  SoundEnabled = true;
  SoundAtStart = true;
  StartTime = TimeRecord{};
  ElapsedTime = ElapsedTimeRecord{};
}

int RunMirolaz() {
  try {
    StartUp();
    MainLoop();
    ShutDown();
  } catch (const HaltRequest& halt) {
    return halt.code;
  }
  return 0;  // not reached: shut-down ends in Halt
}
