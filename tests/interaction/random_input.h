// Random input for whole sessions: clicks on the faces, the buttons and
// anywhere else, some held past the repeat wait, and keys; never QUIT or
// ESC, so that a session runs as long as its script.
#pragma once

#include <cstdint>

#include "interaction/screen_probe.h"
#include "platform/scripted/scripted_backend.h"

namespace probe {

// A rectangle of the screen, bounds inclusive.
struct Area {
  int x1, y1, x2, y2;
};

class RandomInput : Dice {
 public:
  using Dice::Dice;

  // Scripts the next input a little after now.
  void ScriptNext(platform::ScriptedBackend& backend);

 private:
  Point InArea(const Area& area);
  void Click(platform::ScriptedBackend& backend, uint64_t at, Point p);
};

}  // namespace probe
