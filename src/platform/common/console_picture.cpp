/*
 * Turns the console model into pixels in two stages. Each cell is first drawn as colour numbers,
 * one byte a pixel; the RGB picture then comes from looking those numbers up in TextColours. Both
 * callers' buffers must hold the full picture, as its size is not passed in.
 */
#include "platform/common/console_picture.h"

#include <cstddef>
#include <vector>

#include "platform/console.h"
#include "platform/text_font.h"

namespace platform {

const uint32_t TextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The BIOS sets the cursor to these scan lines of a 16-line cell.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

void DrawCell(uint8_t* colours, int row, int column, const Cell& cell,
              bool cursor) {
  const uint8_t ink = cell.attr & 0x0F;
  // Three bits only, so the blink bit is dropped: attribute 0x9E is ink 14 on paper 1.
  const uint8_t paper = (cell.attr >> 4) & 0x07;
  const uint8_t* glyph = TextFontGlyphs[cell.ch];
  for (int line = 0; line < TextCellHeight; ++line) {
    uint8_t* out = colours +
                   (row * TextCellHeight + line) * ConsolePictureWidth +
                   column * TextCellWidth;
    const bool underline =
        cursor && line >= CursorFirstLine && line <= CursorLastLine;
    for (int x = 0; x < TextCellWidth; ++x) {
      // The top bit of a glyph byte is the leftmost pixel.
      const bool set = underline || (glyph[line] & (0x80 >> x)) != 0;
      out[x] = set ? ink : paper;
    }
  }
}

}  // namespace

void DrawConsoleColours(uint8_t* colours) {
  // The console model counts cells from 1, the picture from 0.
  for (int row = 1; row <= ConsoleRows; ++row) {
    for (int column = 1; column <= ConsoleColumns; ++column) {
      const bool cursor = row == CursorRow() && column == CursorColumn();
      DrawCell(colours, row - 1, column - 1, ConsoleCell(row, column), cursor);
    }
  }
}

void DrawConsolePicture(uint32_t* rgb) {
  std::vector<uint8_t> colours(std::size_t{ConsolePictureWidth} *
                               ConsolePictureHeight);
  DrawConsoleColours(colours.data());
  for (std::size_t i = 0; i < colours.size(); ++i)
    rgb[i] = TextColours[colours[i]];
}

}  // namespace platform
