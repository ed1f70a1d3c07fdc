// The 80x25 text console model, for the backends and the tests.
#pragma once

#include <cstdint>

namespace platform {

constexpr int ConsoleColumns = 80;
constexpr int ConsoleRows = 25;
// Light grey on black: the console's colours at start.
constexpr uint8_t NormalAttr = 0x07;

struct Cell {
  uint8_t ch;    // code page 437
  uint8_t attr;  // background << 4 | foreground
};

// 1-based screen row and column.
const Cell& ConsoleCell(int row, int column);
int CursorRow();
int CursorColumn();

// The console as it is when the program starts: cleared, light grey on
// black, full-screen window.
void ResetConsole();

}  // namespace platform
