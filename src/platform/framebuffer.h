// What the graphics services drew, for the backends and the tests.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Colour number (0..15) of a pixel; row-major 640x480 array of them.
uint8_t GetPixel(int x, int y);
const uint8_t* Pixels();

// What colours 0..15 show now (palette and background), as 0xRRGGBB.
void PaletteRgb(uint32_t rgb[16]);

bool GraphicsActive();

// Hands the picture to the backend if anything was drawn since the last
// time; called whenever the program waits.
void PresentIfChanged();
// Something was drawn that PresentIfChanged would hand on.
bool DrawingPending();

// Back to the state before InitGraph: no graphics, default settings.
void ResetGraphics();

}  // namespace platform
