#include "interaction/random_input.h"

namespace probe {

namespace {

// The face hotspots and the buttons other than QUIT at 640x480; QUIT would
// end the session.
constexpr Area FaceAreas[] = {{489, 279, 539, 329}, {439, 195, 514, 229},
                              {389, 229, 414, 329}, {175, 100, 225, 150},
                              {75, 100, 100, 175},  {125, 216, 200, 233}};
constexpr Area ButtonAreas[] = {{162, 4, 175, 19},
                                {267, 4, 282, 19},
                                {267, 4, 282, 19},  // UNDO twice as often
                                {378, 4, 392, 19},
                                {512, 4, 526, 19}};
constexpr Area QuitArea = {46, 4, 61, 19};

bool Inside(const Area& area, int x, int y) {
  return area.x1 <= x && x <= area.x2 && area.y1 <= y && y <= area.y2;
}

}  // namespace

void RandomInput::ScriptNext(platform::ScriptedBackend& backend) {
  uint64_t at = backend.NowMs() + Between(1, 1500);
  int kind = Between(0, 99);
  if (kind < 45) {
    Click(backend, at, InArea(FaceAreas[Between(0, 5)]));
  } else if (kind < 60) {
    Click(backend, at, InArea(ButtonAreas[Between(0, 4)]));
  } else if (kind < 80) {
    Point p = {Between(0, 639), Between(0, 479)};
    while (Inside(QuitArea, p.x, p.y)) p = {Between(0, 639), Between(0, 479)};
    Click(backend, at, p);
  } else {
    if (Between(0, 1) == 0) {
      const Area& area = Between(0, 1) == 0 ? FaceAreas[Between(0, 5)]
                                            : ButtonAreas[Between(0, 4)];
      Point p = InArea(area);
      backend.MoveAt(at, p.x, p.y);
      at += Between(1, 100);
    }
    if (Between(0, 3) == 0) {
      backend.ExtendedKeyAt(at, static_cast<uint8_t>(Between(0x3B, 0x53)));
    } else {
      int code = Between(1, 254);
      if (code == 27) code = 'x';  // ESC would end the session
      backend.KeyAt(at, static_cast<uint8_t>(code));
    }
  }
}

Point RandomInput::InArea(const Area& area) {
  return {Between(area.x1, area.x2), Between(area.y1, area.y2)};
}
void RandomInput::Click(platform::ScriptedBackend& backend, uint64_t at,
                        Point p) {
  // Mostly one button; sometimes both, or the middle one as well, which
  // is pressed and let go at once (held, it would stop the virtual
  // clock: the program polls without pause while it sees no click).
  constexpr uint8_t Words[] = {1, 1, 1, 2, 2, 2, 3, 4, 5, 6};
  uint8_t buttons = Words[Between(0, 9)];
  uint64_t hold = Between(0, 9) == 0 ? Between(260, 900) : 20;
  if (buttons & MiddlePress) hold = 0;
  backend.ClickAt(at, p.x, p.y, buttons, hold);
}

}  // namespace probe
