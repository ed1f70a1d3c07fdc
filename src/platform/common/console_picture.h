// The text console as the VGA's text mode shows it: 80x25 cells of 8x16
// pixels, for a backend that has no terminal and draws the text screen
// itself.
#pragma once

#include <cstdint>

namespace platform {

constexpr int TextCellWidth = 8;
constexpr int TextCellHeight = 16;
constexpr int ConsolePictureWidth = 640;   // 80 cells
constexpr int ConsolePictureHeight = 400;  // 25 cells

// The sixteen text colours of the PC, as 0xRRGGBB.
extern const uint32_t TextColours[16];

// Draws the console model into colours (ConsolePictureWidth x
// ConsolePictureHeight, row-major, text colour numbers 0..15): each cell's
// glyph in its attribute's colours and the cursor as an underline in the
// colour of the text under it. The blink bit shows as a steady background.
void DrawConsoleColours(uint8_t* colours);
// The same picture as 0xRRGGBB, each colour number through TextColours.
void DrawConsolePicture(uint32_t* rgb);

}  // namespace platform
