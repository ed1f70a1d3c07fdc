// The whole graphics screen, drawn once at start-up.
#pragma once

#include <cstdint>

extern int16_t OutlineColour;

// The SOUND button's disc: a fill from this point colours it.
struct ButtonDisc {
  int16_t x, y;
};
constexpr ButtonDisc SoundDisc = {385, 11};

// The white bar of the status line along the bottom, in the current fill.
void BarStatusLine();

void DrawScene();
