// The graphics library's flood fill, on its framebuffer of colour numbers.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform {

using Frame = uint8_t[ScreenHeight][ScreenWidth];

// Paints the 4-connected region around the seed, bounded by the border
// colour and the screen's edges, in the colour; nothing when the seed is
// off the screen or on the border.
void SeedFill(Frame& frame, int seedX, int seedY, uint8_t border,
              uint8_t colour);

}  // namespace platform
