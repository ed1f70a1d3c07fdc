// The graphics library: our own 640x480 framebuffer of colour numbers and
// the drawing operations the program calls, with the old library's names
// and defaults. The backend only ever sees finished pictures.
#include "platform/graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/framebuffer.h"

namespace {

using platform::ScreenHeight;
using platform::ScreenWidth;

constexpr int LastColumn = ScreenWidth - 1;
constexpr int LastRow = ScreenHeight - 1;

constexpr int8_t DefaultPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                       56, 57, 58, 59, 60, 61, 62, 63};

constexpr uint16_t EmptyFill = 0;
constexpr uint16_t LastFillPattern = 12;  // the old library's user fill
constexpr uint16_t LastFontNumber = 10;

// How big the stroked font is drawn at size 4, in pixels per font unit:
// "MIROLAZ" at size 4 keeps within 203 x 48 pixels, its capitals 40 high.
constexpr double StrokeScaleX = 1.45;
constexpr double StrokeScaleY = 1.9;
constexpr int StrokeReferenceSize = 4;

uint8_t Frame[ScreenHeight][ScreenWidth];
bool Active = false;
bool Changed = false;
int16_t LastResult = grOk;

const BgiDriverRecord* Driver = nullptr;
const BgiFontRecord* Font = nullptr;
bool DamagedDriver = false;
bool DamagedFont = false;

int8_t Palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
uint8_t BackgroundEntry = 0;  // the palette entry that colour 0 shows
uint8_t DrawColour = 15;
uint8_t FillColour = 15;
uint16_t FillPattern = SolidFill;
bool ThickLines = false;
uint16_t TextFont = DefaultFont;
int TextSize = 1;

// Reused by every flood fill, so that a fill allocates nothing once warm.
struct FillSegment {
  int16_t y, left, right, dy;
};
std::vector<FillSegment> FillStack;
struct FillRun {
  int16_t y, left, right;
};
std::vector<FillRun> FillRuns;

void SetDefaults() {
  std::copy(std::begin(DefaultPalette), std::end(DefaultPalette), Palette);
  BackgroundEntry = 0;
  DrawColour = 15;
  FillColour = 15;
  FillPattern = SolidFill;
  ThickLines = false;
  TextFont = DefaultFont;
  TextSize = 1;
}

void Plot(int x, int y, uint8_t colour) {
  if (x >= 0 && x <= LastColumn && y >= 0 && y <= LastRow) {
    Frame[y][x] = colour;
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
    std::memset(&Frame[y][x1], colour, static_cast<size_t>(x2 - x1 + 1));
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
  ThinLine(x1, y1, x2, y2, DrawColour);
  if (!ThickLines) return;
  if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
    ThinLine(x1, y1 - 1, x2, y2 - 1, DrawColour);
    ThinLine(x1, y1 + 1, x2, y2 + 1, DrawColour);
  } else {
    ThinLine(x1 - 1, y1, x2 - 1, y2, DrawColour);
    ThinLine(x1 + 1, y1, x2 + 1, y2, DrawColour);
  }
}

// A flood fill in up to two passes. The plain pass paints runs in the
// fill colour at once and takes that colour for "done", which is right
// unless the region already holds pixels of the fill colour; it gives up
// the moment it meets one. The marking pass then does the fill again with
// pixels marked by bit 4 while it runs, so it passes through such pixels,
// and paints the marked runs in the fill colour at the end.
template <bool Marking>
class FillPass {
 public:
  FillPass(uint8_t border, uint8_t colour)
      : border_(border),
        colour_(colour),
        paint_(Marking ? static_cast<uint8_t>(colour | 0x10) : colour),
        // Filling in the border colour itself: what it paints is border.
        watch_(!Marking && colour != border) {}

  bool Inside(uint8_t pixel) const {
    return pixel != border_ && (Marking ? pixel < 16 : pixel != colour_);
  }

  // False when the plain pass met the fill colour and must be redone.
  bool Run(int seedX, int seedY) {
    FillStack.clear();
    if (Marking) FillRuns.clear();
    uint8_t* row = Frame[seedY];
    if (!Inside(row[seedX])) {  // the seed already has the fill colour
      Stopped(row, seedX);
      return !met_;
    }
    const int left = LeftEnd(row, seedX);
    const int right = FirstStop(row, seedX + 1) - 1;
    if (met_) return false;
    Take(seedY, left, right);
    Push(seedY, left, right, 1);
    Push(seedY, left, right, -1);
    while (!FillStack.empty()) {
      const FillSegment segment = FillStack.back();
      FillStack.pop_back();
      if (!Explore(segment.y + segment.dy, segment.left, segment.right,
                   segment.dy)) {
        return false;
      }
    }
    if (Marking) {
      for (const FillRun& run : FillRuns) {
        std::memset(&Frame[run.y][run.left], colour_,
                    static_cast<size_t>(run.right - run.left + 1));
      }
    }
    return true;
  }

 private:
  // Row y under (or over) a run x1..x2 taken in the row before: take every
  // run that touches those columns, and look on from each.
  bool Explore(int y, int x1, int x2, int dy) {
    uint8_t* row = Frame[y];
    int x = FirstInside(row, x1, x2);
    while (x <= x2) {
      const int left = x == x1 ? LeftEnd(row, x) : x;
      const int right = FirstStop(row, x + 1) - 1;
      if (met_) return false;
      Take(y, left, right);
      Push(y, left, right, dy);
      // A run reaching past its parent's columns looks back the way it
      // came, round the corner.
      if (left < x1) Push(y, left, x1 - 1, -dy);
      if (right > x2) Push(y, x2 + 1, right, -dy);
      x = FirstInside(row, right + 2, x2);
    }
    return !met_;
  }

  void Take(int y, int left, int right) {
    std::memset(&Frame[y][left], paint_, static_cast<size_t>(right - left + 1));
    if (Marking) {
      FillRuns.push_back({static_cast<int16_t>(y), static_cast<int16_t>(left),
                          static_cast<int16_t>(right)});
    }
  }

  static void Push(int y, int left, int right, int dy) {
    if (y + dy < 0 || y + dy > LastRow) return;
    FillStack.push_back({static_cast<int16_t>(y), static_cast<int16_t>(left),
                         static_cast<int16_t>(right),
                         static_cast<int16_t>(dy)});
  }

  void Stopped(const uint8_t* row, int x) {
    if (watch_ && x >= 0 && x < ScreenWidth && row[x] == colour_) met_ = true;
  }

  // The leftmost column of the run through x.
  int LeftEnd(const uint8_t* row, int x) {
    while (x > 0 && Inside(row[x - 1])) --x;
    Stopped(row, x - 1);
    return x;
  }

#if defined(__SSE2__)
  // Bit i: pixel i of the sixteen at row + x stops the fill.
  unsigned StopBits(const uint8_t* row, int x) const {
    const __m128i pixels =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i border =
        _mm_cmpeq_epi8(pixels, _mm_set1_epi8(static_cast<char>(border_)));
    // Pixel values stay below 32, so a signed compare finds the marked.
    const __m128i taken =
        Marking
            ? _mm_cmpgt_epi8(pixels, _mm_set1_epi8(15))
            : _mm_cmpeq_epi8(pixels, _mm_set1_epi8(static_cast<char>(colour_)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(border, taken)));
  }
#endif

  // The first column from `from` on that stops the fill (or the width).
  int FirstStop(const uint8_t* row, int from) {
    int x = from;
#if defined(__SSE2__)
    for (; x + 16 <= ScreenWidth; x += 16) {
      if (const unsigned bits = StopBits(row, x); bits != 0) {
        x += std::countr_zero(bits);
        Stopped(row, x);
        return x;
      }
    }
#endif
    while (x < ScreenWidth && Inside(row[x])) ++x;
    Stopped(row, x);
    return x;
  }

  // The first column from x to last that the fill may take, or last + 1.
  int FirstInside(const uint8_t* row, int x, int last) {
    for (; x <= last && !Inside(row[x]); ++x) Stopped(row, x);
    return x;
  }

  const uint8_t border_, colour_, paint_;
  const bool watch_;
  bool met_ = false;
};

void SeedFill(int seedX, int seedY, uint8_t border, uint8_t colour) {
  if (seedX < 0 || seedX > LastColumn || seedY < 0 || seedY > LastRow) return;
  if (Frame[seedY][seedX] == border) return;
  if (!FillPass<false>(border, colour).Run(seedX, seedY)) {
    FillPass<true>(border, colour).Run(seedX, seedY);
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
  const int size = TextSize;
  for (unsigned char code : text) {
    const uint8_t* glyph = platform::DefaultFontGlyphs[code];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph[row] & (0x80 >> column)) {
          FillRect(x + column * size, y + row * size,
                   x + column * size + size - 1, y + row * size + size - 1,
                   DrawColour);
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
  const BgiFontRecord& font = *Font;
  const double scaleX = StrokeScaleX * TextSize / StrokeReferenceSize;
  const double scaleY = StrokeScaleY * TextSize / StrokeReferenceSize;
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
            ThinLine(lastX + dx, lastY + dy, px + dx, py + dy, DrawColour);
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
  bool valid = driver != nullptr;
  if (valid && DamagedDriver) {
    BgiDriverRecord copy = *driver;
    copy.modes[0].width ^= 0x40;
    valid = DriverRecordValid(copy);
  } else if (valid) {
    valid = DriverRecordValid(*driver);
  }
  if (!valid) {
    LastResult = grInvalidDriver;
    return grInvalidDriver;
  }
  Driver = driver;
  return VGA;
}

int16_t RegisterBGIfont(const BgiFontRecord* font) {
  bool valid = font != nullptr;
  if (valid && DamagedFont) {
    // Damage one stroke in the middle of the glyph data.
    std::vector<BgiStrokeOp> ops(font->ops, font->ops + font->opCount);
    if (!ops.empty()) ops[ops.size() / 2].x ^= 0x01;
    BgiFontRecord copy = *font;
    copy.ops = ops.data();
    valid = FontRecordValid(copy);
  } else if (valid) {
    valid = FontRecordValid(*font);
  }
  if (!valid) {
    LastResult = grInvalidFont;
    return grInvalidFont;
  }
  Font = font;
  return TriplexFont;
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string&) {
  auto fail = [&driver](int16_t code) {
    LastResult = code;
    driver = code;
  };
  if (driver == 0) {  // detect: the only adapter we have
    driver = VGA;
    mode = VGAHi;
  }
  // Only a registered driver is available: there are no driver files.
  if (driver != VGA || Driver == nullptr) {
    fail(grFileNotFound);
    return;
  }
  bool modeKnown = false;
  for (int i = 0; i < Driver->modeCount; ++i) {
    modeKnown = modeKnown || Driver->modes[i].number == mode;
  }
  if (!modeKnown) {
    fail(grInvalidMode);
    return;
  }
  if (!Active && !platform::TheBackend().OpenWindow()) {
    fail(grNotDetected);
    return;
  }
  Active = true;
  SetDefaults();
  std::memset(Frame, 0, sizeof Frame);
  Changed = true;
  LastResult = grOk;
}

int16_t GraphResult() {
  const int16_t code = LastResult;
  LastResult = grOk;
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
  if (!Active) return;
  platform::TheBackend().CloseWindow();
  Active = false;
}

void GetPalette(PaletteType& palette) {
  palette.Size = MaxColors + 1;
  std::copy(std::begin(Palette), std::end(Palette), palette.Colors);
}

void SetPalette(uint16_t colorNum, int16_t color) {
  if (colorNum > MaxColors) {
    LastResult = grError;
    return;
  }
  Palette[colorNum] = static_cast<int8_t>(color & 0x3F);
  Changed = true;
}

void SetBkColor(uint16_t colorNum) {
  BackgroundEntry = static_cast<uint8_t>(colorNum & 0x0F);
  Changed = true;
}

void ClearViewPort() {
  std::memset(Frame, 0, sizeof Frame);
  Changed = true;
}

void SetColor(uint16_t color) {
  DrawColour = static_cast<uint8_t>(color & 0x0F);
}

void SetFillStyle(uint16_t pattern, uint16_t color) {
  if (pattern > LastFillPattern) {
    LastResult = grError;
    return;
  }
  FillPattern = pattern;
  FillColour = static_cast<uint8_t>(color & 0x0F);
}

void SetLineStyle(uint16_t, uint16_t, uint16_t thickness) {
  // Every line is drawn solid; the program asks for nothing else.
  ThickLines = thickness == ThickWidth;
}

void SetTextStyle(uint16_t font, uint16_t, uint16_t charSize) {
  const int size = std::clamp<int>(charSize, 1, 10);
  if (font == DefaultFont) {
    TextFont = DefaultFont;
    TextSize = size;
  } else if (font == TriplexFont && Font != nullptr) {
    TextFont = TriplexFont;
    TextSize = size;
  } else {
    // Stroked fonts come only from registration: there are no font files.
    LastResult = font > LastFontNumber ? grInvalidFontNum : grFontNotFound;
  }
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y2);
  Changed = true;
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
  Changed = true;
}

void Circle(int16_t x, int16_t y, uint16_t radius) {
  CircleOutline(x, y, radius, DrawColour);
  Changed = true;
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  FillRect(x1, y1, x2, y2, FillPattern == EmptyFill ? 0 : FillColour);
  Changed = true;
}

void FloodFill(int16_t x, int16_t y, uint16_t border) {
  SeedFill(x, y, static_cast<uint8_t>(border & 0x0F),
           FillPattern == EmptyFill ? 0 : FillColour);
  Changed = true;
}

void OutTextXY(int16_t x, int16_t y, const std::string& text) {
  if (TextFont == TriplexFont && Font != nullptr) {
    StrokeText(x, y, text);
  } else {
    BitmapText(x, y, text);
  }
  Changed = true;
}

namespace platform {

uint8_t GetPixel(int x, int y) {
  if (x < 0 || x > LastColumn || y < 0 || y > LastRow) return 0;
  return Frame[y][x];
}

const uint8_t* Pixels() {
  return &Frame[0][0];
}

void PaletteRgb(uint32_t rgb[16]) {
  for (int colour = 0; colour < 16; ++colour) {
    const int entry = colour == 0 ? BackgroundEntry : colour;
    const unsigned value = static_cast<unsigned>(Palette[entry]) & 0x3F;
    // Bits 5..0 are r g b R G B: the capitals weigh 2/3, the others 1/3.
    auto level = [value](int high, int low) {
      return ((value >> high) & 1) * 0xAAu + ((value >> low) & 1) * 0x55u;
    };
    rgb[colour] = level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
  }
}

bool GraphicsActive() {
  return Active;
}

void PresentIfChanged() {
  if (!Active || !Changed) return;
  uint32_t rgb[16];
  PaletteRgb(rgb);
  TheBackend().Present(Pixels(), rgb);
  Changed = false;
}

void SimulateDamagedDriver(bool damaged) {
  DamagedDriver = damaged;
}
void SimulateDamagedFont(bool damaged) {
  DamagedFont = damaged;
}

void ResetGraphics() {
  Active = false;
  Changed = false;
  LastResult = grOk;
  Driver = nullptr;
  Font = nullptr;
  SetDefaults();
  std::memset(Frame, 0, sizeof Frame);
}

}  // namespace platform
