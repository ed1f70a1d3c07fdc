// The text console: an 80x25 model of cells that the backend mirrors.
#include "platform/console.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/crt.h"

uint16_t LastMode = CO80;
bool DirectVideo = true;
uint8_t TextAttr = platform::NormalAttr;

namespace platform {

namespace {

struct ConsoleModel {
  Cell cells[ConsoleRows][ConsoleColumns];
  int left = 1, top = 1, right = ConsoleColumns, bottom = ConsoleRows;
  int row = 1, column = 1;  // screen coordinates of the cursor
};

ConsoleModel console;

void FillWindow(uint8_t attr) {
  for (int r = console.top; r <= console.bottom; ++r) {
    for (int c = console.left; c <= console.right; ++c) {
      console.cells[r - 1][c - 1] = {' ', attr};
    }
  }
  TheBackend().ConsoleClear(console.left - 1, console.top - 1,
                            console.right - 1, console.bottom - 1, attr);
}

void MoveCursor(int row, int column) {
  console.row = row;
  console.column = column;
  TheBackend().ConsoleCursor(row - 1, column - 1);
}

// The cursor moves to the start of the window's next row. At the window's
// bottom it stays on the last row: the program never writes that far, and
// overwriting is safer than scrolling text the mirror cannot follow.
void NewLine() {
  int row = std::min(console.row + 1, console.bottom);
  MoveCursor(row, console.left);
}

}  // namespace

const Cell& ConsoleCell(int row, int column) {
  row = std::clamp(row, 1, ConsoleRows);
  column = std::clamp(column, 1, ConsoleColumns);
  return console.cells[row - 1][column - 1];
}

int CursorRow() {
  return console.row;
}
int CursorColumn() {
  return console.column;
}

void ResetConsole() {
  console = ConsoleModel{};
  for (auto& line : console.cells) {
    std::fill(std::begin(line), std::end(line), Cell{' ', NormalAttr});
  }
  LastMode = CO80;
  DirectVideo = true;
  TextAttr = NormalAttr;
}

}  // namespace platform

using platform::console;

void TextMode(uint16_t mode) {
  LastMode = mode;
  TextAttr = platform::NormalAttr;
  console.left = 1;
  console.top = 1;
  console.right = platform::ConsoleColumns;
  console.bottom = platform::ConsoleRows;
  // Setting a video mode clears the screen.
  platform::FillWindow(TextAttr);
  platform::MoveCursor(1, 1);
}

void Window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > platform::ConsoleColumns ||
      y2 > platform::ConsoleRows) {
    return;  // an impossible window is ignored
  }
  console.left = x1;
  console.top = y1;
  console.right = x2;
  console.bottom = y2;
  platform::MoveCursor(console.top, console.left);
}

void ClrScr() {
  platform::FillWindow(TextAttr);
  platform::MoveCursor(console.top, console.left);
}

void GotoXY(uint8_t x, uint8_t y) {
  int column = console.left + x - 1;
  int row = console.top + y - 1;
  if (x < 1 || y < 1 || column > console.right || row > console.bottom) {
    return;  // outside the window: the cursor stays where it is
  }
  platform::MoveCursor(row, column);
}

void TextColor(uint8_t color) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x70) | (color & 0x8F));
}

void TextBackground(uint8_t color) {
  TextAttr = static_cast<uint8_t>((TextAttr & 0x8F) | ((color & 0x07) << 4));
}

void Write(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    // As much as fits on the cursor's row of the window; the rest wraps.
    size_t room = static_cast<size_t>(console.right - console.column + 1);
    size_t count = std::min(room, text.size() - start);
    for (size_t i = 0; i < count; ++i) {
      console.cells[console.row - 1][console.column - 1 + static_cast<int>(i)] =
          {static_cast<uint8_t>(text[start + i]), TextAttr};
    }
    platform::TheBackend().ConsoleText(
        console.row - 1, console.column - 1,
        std::string_view(text).substr(start, count), TextAttr);
    start += count;
    console.column += static_cast<int>(count);
    if (console.column > console.right) {
      platform::NewLine();
    } else {
      platform::MoveCursor(console.row, console.column);
    }
  }
}

void WriteLn(const std::string& text) {
  Write(text);
  platform::TheBackend().ConsoleLineEnd();
  platform::NewLine();
}
