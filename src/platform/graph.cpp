// The graphics library: our own 640x480 framebuffer of colour numbers and
// the drawing operations the program calls, with the old library's names
// and defaults. The backend only ever sees finished pictures.
#include "platform/graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/flood_fill.h"
#include "platform/fonts.h"
#include "platform/framebuffer.h"

namespace {

using platform::ScreenHeight;
using platform::ScreenWidth;

constexpr int LastColumn = ScreenWidth - 1;
constexpr int LastRow = ScreenHeight - 1;

constexpr std::array<int8_t, 16> DefaultPalette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint16_t EmptyFill = 0;
constexpr uint16_t LastFillPattern = 12;  // the old library's user fill
constexpr uint16_t LastFontNumber = 10;

// How big the stroked font is drawn at size 4, in pixels per font unit:
// "MIROLAZ" at size 4 keeps within 203 x 48 pixels, its capitals 40 high.
constexpr double StrokeScaleX = 1.45;
constexpr double StrokeScaleY = 1.9;
constexpr int StrokeReferenceSize = 4;

// What InitGraph starts each picture with.
struct Settings {
  std::array<int8_t, 16> palette = DefaultPalette;
  uint8_t backgroundEntry = 0;  // the palette entry that colour 0 shows
  uint8_t drawColour = White;
  uint8_t fillColour = White;
  uint16_t fillPattern = SolidFill;
  bool thickLines = false;
  uint16_t textFont = DefaultFont;
  int textSize = 1;
};

struct GraphicsState {
  bool active = false;   // InitGraph has opened the window
  bool changed = false;  // drawn on since the last present
  int16_t lastResult = grOk;
  const BgiDriverRecord* driver = nullptr;  // the registered records
  const BgiFontRecord* font = nullptr;
  Settings settings;
};

// The picture stays apart from the state: zero at start, it takes no room
// in the program file.
platform::Frame frame;
GraphicsState graphics;
Settings& settings = graphics.settings;

void Plot(int x, int y, uint8_t colour) {
  if (x >= 0 && x <= LastColumn && y >= 0 && y <= LastRow) {
    frame[y][x] = colour;
  }
}

// Fills the clipped rectangle; corners in any order, both included.
void FillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, LastColumn);
  y2 = std::min(y2, LastRow);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    std::memset(&frame[y][x1], colour, static_cast<size_t>(x2 - x1 + 1));
  }
}

// Bresenham, both end points included. Always drawn from the same end, so
// that a line and its reverse are the same pixels.
void ThinLine(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  if ((dx >= dy && x1 > x2) || (dx < dy && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  int x = x1;
  int y = y1;
  if (dx >= dy) {
    int d = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i, x += sx) {
      Plot(x, y, colour);
      if (d > 0) {
        y += sy;
        d -= 2 * dx;
      }
      d += 2 * dy;
    }
  } else {
    int d = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      Plot(x, y, colour);
      if (d > 0) {
        x += sx;
        d -= 2 * dy;
      }
      d += 2 * dx;
    }
  }
}

// A thick line is three thin ones side by side across the major direction.
void DrawLine(int x1, int y1, int x2, int y2) {
  ThinLine(x1, y1, x2, y2, settings.drawColour);
  if (!settings.thickLines) return;
  if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
    ThinLine(x1, y1 - 1, x2, y2 - 1, settings.drawColour);
    ThinLine(x1, y1 + 1, x2, y2 + 1, settings.drawColour);
  } else {
    ThinLine(x1 - 1, y1, x2 - 1, y2, settings.drawColour);
    ThinLine(x1 + 1, y1, x2 + 1, y2, settings.drawColour);
  }
}

void CircleOutline(int cx, int cy, int radius, uint8_t colour) {
  // Midpoint circle: its steps are 8-connected without gaps, which closes
  // the inside against a 4-connected fill.
  int x = radius;
  int y = 0;
  int d = 1 - radius;
  while (x >= y) {
    const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                              {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : points) Plot(cx + p[0], cy + p[1], colour);
    ++y;
    if (d < 0) {
      d += 2 * y + 1;
    } else {
      --x;
      d += 2 * (y - x) + 1;
    }
  }
}

void BitmapText(int x, int y, const std::string& text) {
  const int size = settings.textSize;
  for (unsigned char code : text) {
    const uint8_t* glyph = platform::DefaultFontGlyphs[code];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph[row] & (0x80 >> column)) {
          FillRect(x + column * size, y + row * size,
                   x + column * size + size - 1, y + row * size + size - 1,
                   settings.drawColour);
        }
      }
    }
    x += 8 * size;
  }
}

const BgiStrokeGlyph* StrokeGlyph(const BgiFontRecord& font,
                                  unsigned char code) {
  if (code >= font.firstChar && code < font.firstChar + font.charCount) {
    return &font.glyphs[code - font.firstChar];
  }
  if (' ' >= font.firstChar && ' ' < font.firstChar + font.charCount) {
    return &font.glyphs[' ' - font.firstChar];
  }
  return nullptr;
}

// Font units to pixels are computed from the start of the text each time,
// so that rounding does not add up along a line. The pen covers one font
// unit: drawn larger than one pixel a unit, the triplex glyphs' three
// strokes side by side would come apart into an outline, so each stroke is
// drawn as that many 1-pixel lines next to each other, and they merge into
// the bold stroke the glyphs are designed for.
void StrokeText(int x, int y, const std::string& text) {
  const BgiFontRecord& font = *graphics.font;
  const double scaleX = StrokeScaleX * settings.textSize / StrokeReferenceSize;
  const double scaleY = StrokeScaleY * settings.textSize / StrokeReferenceSize;
  const int penWidth = std::max(1, static_cast<int>(std::ceil(scaleX)));
  const int penHeight = std::max(1, static_cast<int>(std::ceil(scaleY)));
  int pen = 0;  // font units from the text's left edge
  for (unsigned char code : text) {
    const BgiStrokeGlyph* glyph = StrokeGlyph(font, code);
    if (glyph == nullptr) continue;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < glyph->opCount; ++i) {
      const BgiStrokeOp& op = font.ops[glyph->firstOp + i];
      const int px = x + static_cast<int>(
                             std::lround((pen + op.x - glyph->left) * scaleX));
      const int py =
          y + static_cast<int>(std::lround((op.y - font.capTop) * scaleY));
      if (op.draw) {
        for (int dy = 0; dy < penHeight; ++dy) {
          for (int dx = 0; dx < penWidth; ++dx) {
            ThinLine(lastX + dx, lastY + dy, px + dx, py + dy,
                     settings.drawColour);
          }
        }
      }
      lastX = px;
      lastY = py;
    }
    pen += glyph->right - glyph->left;
  }
}

}  // namespace

int16_t RegisterBGIdriver(const BgiDriverRecord* driver) {
  if (driver == nullptr || !DriverRecordValid(*driver)) {
    graphics.lastResult = grInvalidDriver;
    return grInvalidDriver;
  }
  graphics.driver = driver;
  return VGA;
}

int16_t RegisterBGIfont(const BgiFontRecord* font) {
  if (font == nullptr || !FontRecordValid(*font)) {
    graphics.lastResult = grInvalidFont;
    return grInvalidFont;
  }
  graphics.font = font;
  return TriplexFont;
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string&) {
  auto fail = [&driver](int16_t code) {
    graphics.lastResult = code;
    driver = code;
  };
  if (driver == 0) {  // detect: the only adapter we have
    driver = VGA;
    mode = VGAHi;
  }
  // Only a registered driver is available: there are no driver files.
  if (driver != VGA || graphics.driver == nullptr) {
    fail(grFileNotFound);
    return;
  }
  bool modeKnown = false;
  for (int i = 0; i < graphics.driver->modeCount; ++i) {
    modeKnown = modeKnown || graphics.driver->modes[i].number == mode;
  }
  if (!modeKnown) {
    fail(grInvalidMode);
    return;
  }
  if (!graphics.active && !platform::TheBackend().OpenWindow()) {
    fail(grNotDetected);
    return;
  }
  graphics.active = true;
  settings = Settings{};
  std::memset(frame, 0, sizeof frame);
  graphics.changed = true;
  graphics.lastResult = grOk;
}

int16_t GraphResult() {
  const int16_t code = graphics.lastResult;
  graphics.lastResult = grOk;
  return code;
}

std::string GraphErrorMsg(int16_t code) {
  // No driver or font file is ever looked for, so their names are empty.
  const std::string driverFile;
  const std::string fontFile;
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found (" + driverFile + ")";
    case grInvalidDriver:
      return "Invalid device driver file (" + driverFile + ")";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found (" + fontFile + ")";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file (" + fontFile + ")";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

int16_t GetMaxX() {
  return LastColumn;
}
int16_t GetMaxY() {
  return LastRow;
}

void CloseGraph() {
  if (!graphics.active) return;
  platform::TheBackend().CloseWindow();
  graphics.active = false;
}

void GetPalette(PaletteType& palette) {
  palette.Size = MaxColors + 1;
  std::copy(std::begin(settings.palette), std::end(settings.palette),
            palette.Colors);
}

void SetPalette(uint16_t colorNum, int16_t color) {
  if (colorNum > MaxColors) {
    graphics.lastResult = grError;
    return;
  }
  settings.palette[colorNum] = static_cast<int8_t>(color & 0x3F);
  graphics.changed = true;
}

void SetBkColor(uint16_t colorNum) {
  settings.backgroundEntry = static_cast<uint8_t>(colorNum & 0x0F);
  graphics.changed = true;
}

void ClearViewPort() {
  std::memset(frame, 0, sizeof frame);
  graphics.changed = true;
}

void SetColor(uint16_t color) {
  settings.drawColour = static_cast<uint8_t>(color & 0x0F);
}

void SetFillStyle(uint16_t pattern, uint16_t color) {
  if (pattern > LastFillPattern) {
    graphics.lastResult = grError;
    return;
  }
  settings.fillPattern = pattern;
  settings.fillColour = static_cast<uint8_t>(color & 0x0F);
}

void SetLineStyle(uint16_t, uint16_t, uint16_t thickness) {
  // Every line is drawn solid; the program asks for nothing else.
  settings.thickLines = thickness == ThickWidth;
}

void SetTextStyle(uint16_t font, uint16_t, uint16_t charSize) {
  const int size = std::clamp<int>(charSize, 1, 10);
  if (font == DefaultFont) {
    settings.textFont = DefaultFont;
    settings.textSize = size;
  } else if (font == TriplexFont && graphics.font != nullptr) {
    settings.textFont = TriplexFont;
    settings.textSize = size;
  } else {
    // Stroked fonts come only from registration: there are no font files.
    graphics.lastResult =
        font > LastFontNumber ? grInvalidFontNum : grFontNotFound;
  }
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y2);
  graphics.changed = true;
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
  graphics.changed = true;
}

void Circle(int16_t x, int16_t y, uint16_t radius) {
  CircleOutline(x, y, radius, settings.drawColour);
  graphics.changed = true;
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  FillRect(x1, y1, x2, y2,
           settings.fillPattern == EmptyFill ? 0 : settings.fillColour);
  graphics.changed = true;
}

void FloodFill(int16_t x, int16_t y, uint16_t border) {
  platform::SeedFill(
      frame, x, y, static_cast<uint8_t>(border & 0x0F),
      settings.fillPattern == EmptyFill ? 0 : settings.fillColour);
  graphics.changed = true;
}

void OutTextXY(int16_t x, int16_t y, const std::string& text) {
  if (settings.textFont == TriplexFont && graphics.font != nullptr) {
    StrokeText(x, y, text);
  } else {
    BitmapText(x, y, text);
  }
  graphics.changed = true;
}

namespace platform {

uint8_t GetPixel(int x, int y) {
  if (x < 0 || x > LastColumn || y < 0 || y > LastRow) return 0;
  return frame[y][x];
}

const uint8_t* Pixels() {
  return &frame[0][0];
}

void PaletteRgb(uint32_t rgb[16]) {
  for (int colour = 0; colour < 16; ++colour) {
    const int entry = colour == 0 ? settings.backgroundEntry : colour;
    const unsigned value =
        static_cast<unsigned>(settings.palette[entry]) & 0x3F;
    // Bits 5..0 are r g b R G B: the capitals weigh 2/3, the others 1/3.
    auto level = [value](int high, int low) {
      return ((value >> high) & 1) * 0xAAu + ((value >> low) & 1) * 0x55u;
    };
    rgb[colour] = level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
  }
}

bool GraphicsActive() {
  return graphics.active;
}

bool DrawingPending() {
  return graphics.active && graphics.changed;
}

void PresentIfChanged() {
  if (!DrawingPending()) return;
  uint32_t rgb[16];
  PaletteRgb(rgb);
  TheBackend().Present(Pixels(), rgb);
  graphics.changed = false;
}

void ResetGraphics() {
  graphics = GraphicsState{};
  std::memset(frame, 0, sizeof frame);
}

}  // namespace platform
