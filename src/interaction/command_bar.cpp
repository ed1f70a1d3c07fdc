// The five round buttons of the white bar along the top. Only the circles
// are buttons; the words left of them are not.
#include "interaction/command_bar.h"

#include "display/scene.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "platform/crt.h"
#include "platform/graph.h"

namespace {

void QuitCommand() {
  InputCode = QuitCode;
}

void SoundCommand() {
  HideMouse();
  SoundEnabled = !SoundEnabled;
  // The disc inside the SOUND circle is dark while sound is on.
  SetFillStyle(SolidFill, SoundEnabled ? DarkGray : LightGray);
  FloodFill(SoundDisc.x, SoundDisc.y, static_cast<uint16_t>(OutlineColour));
  Delay(100);
  ShowMouse();
}

struct CommandButton {
  int16_t left, top, right, bottom;  // hit rectangle, bounds inclusive
  void (*command)();
};

// In the order they are tested; the rectangles do not depend on the
// screen size.
constexpr CommandButton CommandBar[] = {
    {46, 4, 61, 19, QuitCommand},        // QUIT
    {162, 4, 175, 19, ResetCommand},     // RESET
    {267, 4, 282, 19, UndoCommand},      // UNDO
    {378, 4, 392, 19, SoundCommand},     // SOUND
    {512, 4, 526, 19, ScrambleCommand},  // SCRAMBLE
};

}  // namespace

void HandleCommandBar() {
  // Keys come here as well as clicks: the last polled pointer position
  // decides, whatever the input was.
  for (const CommandButton& button : CommandBar) {
    if (PointInRect(button.left, button.top, button.right, button.bottom,
                    MouseState.MouseX, MouseState.MouseY)) {
      button.command();
      return;
    }
  }
}
