// The program does nothing between inputs: it polls the keyboard and the
// mouse until one of them has something, then hands that one input on.
#include "interaction/main_loop.h"

#include "display/scene.h"
#include "interaction/command_bar.h"
#include "interaction/face_selection.h"
#include "interaction/mouse_layer.h"
#include "platform/crt.h"
#include "platform/graph.h"

int16_t InputCode;

void WaitForInput() {
  // The handlers that follow draw with this fill and colour.
  SetFillStyle(SolidFill, White);
  SetColor(static_cast<uint16_t>(OutlineColour));
  for (;;) {
    // Keys first: while keys wait the mouse is not polled, so a key acts
    // at the pointer position of the last poll before it.
    if (KeyPressed()) {
      InputCode = ReadKey();
      return;
    }
    if (MouseClicked()) {
      InputCode = ClickCode;
      return;
    }
  }
}

void MainLoop() {
  ShowMouse();
  InputCode = 0;
  WaitForInput();
  HandleCommandBar();
  while (InputCode != QuitCode) {
    SelectFace();
    WaitForInput();
    HandleCommandBar();
  }
}
