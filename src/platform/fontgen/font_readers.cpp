#include "platform/fontgen/font_readers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "platform/common/cp437.h"

namespace fontgen {

namespace {

[[noreturn]] void Fail(const std::string& message) {
  throw FontError(message);
}

// Where a font lacks a character, a close one of the same shape.
constexpr std::array<std::array<uint16_t, 2>, 2> Similar = {{
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
}};

// The source has the odd slip where a glyph's cell does not hold its ink
// (the triplex J is 0 wide and would run into the next letter): widen such
// a cell to the ink, with the bearing of its other side. False when the
// cell would then be too wide to store.
bool KeepInkInCell(const std::vector<BgiStrokeOp>& ops, BgiStrokeGlyph& glyph) {
  if (glyph.opCount == 0) return true;
  int inkLeft = 127, inkRight = -128;
  for (size_t i = glyph.firstOp; i < size_t{glyph.firstOp} + glyph.opCount;
       ++i) {
    inkLeft = std::min(inkLeft, int{ops[i].x});
    inkRight = std::max(inkRight, int{ops[i].x});
  }
  const int leftBearing = std::max(0, inkLeft - glyph.left);
  const int rightBearing = std::max(0, glyph.right - inkRight);
  int right = int{glyph.right}, left = int{glyph.left};
  if (right < inkRight) right = inkRight + leftBearing;
  if (left > inkLeft) left = inkLeft - rightBearing;
  if (right > INT8_MAX || left < INT8_MIN) return false;
  glyph.right = static_cast<int8_t>(right);
  glyph.left = static_cast<int8_t>(left);
  return true;
}

}  // namespace

std::vector<Glyph> ReadConsoleFont(std::string_view data,
                                   const std::string& path, size_t rows) {
  auto byte = [&](size_t at) { return static_cast<uint8_t>(data[at]); };
  if (data.size() < 4 || byte(0) != 0x36 || byte(1) != 0x04) {
    Fail(path + " is not a PSF1 console font");
  }
  const uint8_t mode = byte(2);
  const size_t height = byte(3);
  const size_t count = (mode & 0x01) ? 512 : 256;
  if ((mode & 0x06) == 0) Fail(path + " has no Unicode table");
  if (height != rows) {
    Fail(path + " does not hold 8x" + std::to_string(rows) + " glyphs");
  }
  const size_t tableStart = 4 + count * height;
  if (data.size() < tableStart) Fail(path + " is cut short");

  // Each glyph's entry: UCS-2 values, an optional 0xFFFE and sequences
  // (which we do not need), ended by 0xFFFF.
  std::map<uint16_t, size_t> glyphOf;
  size_t at = tableStart;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequences = false;
    for (;;) {
      if (at + 2 > data.size()) Fail(path + ": Unicode table cut short");
      const uint16_t value =
          static_cast<uint16_t>(byte(at) | byte(at + 1) << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequences = true;
      if (!inSequences) glyphOf.emplace(value, glyph);
    }
  }

  std::vector<Glyph> glyphs(256, Glyph(height, 0));
  for (int code = 0; code < 256; ++code) {
    // Code 0 stays blank.
    if (code == 0) continue;
    const uint16_t unicode = platform::Cp437[static_cast<size_t>(code)];
    auto found = glyphOf.find(unicode);
    for (const auto& [wanted, instead] : Similar) {
      if (found == glyphOf.end() && unicode == wanted) {
        found = glyphOf.find(instead);
      }
    }
    if (found == glyphOf.end()) {
      if (code >= 32 && code <= 126) {
        Fail(path + " lacks the printable character " + std::to_string(code));
      }
      continue;
    }
    for (size_t row = 0; row < height; ++row) {
      glyphs[static_cast<size_t>(code)][row] =
          byte(4 + found->second * height + row);
    }
  }
  return glyphs;
}

namespace {

// The lines of a box-drawing character from its middle: up, right, down,
// left; 0 none, 1 single, 2 double. Code page 437's 0xB3 to 0xDA.
struct BoxArms {
  uint8_t up, right, down, left;
};
constexpr uint8_t FirstBoxCode = 0xB3;
constexpr std::array<BoxArms, 40> BoxDrawing = {{
    {1, 0, 1, 0}, {1, 0, 1, 1}, {1, 0, 1, 2}, {2, 0, 2, 1},  // B3 │ ┤ ╡ ╢
    {0, 0, 2, 1}, {0, 0, 1, 2}, {2, 0, 2, 2}, {2, 0, 2, 0},  // B7 ╖ ╕ ╣ ║
    {0, 0, 2, 2}, {2, 0, 0, 2}, {2, 0, 0, 1}, {1, 0, 0, 2},  // BB ╗ ╝ ╜ ╛
    {0, 0, 1, 1}, {1, 1, 0, 0}, {1, 1, 0, 1}, {0, 1, 1, 1},  // BF ┐ └ ┴ ┬
    {1, 1, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 2, 1, 0},  // C3 ├ ─ ┼ ╞
    {2, 1, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 2, 0, 2},  // C7 ╟ ╚ ╔ ╩
    {0, 2, 2, 2}, {2, 2, 2, 0}, {0, 2, 0, 2}, {2, 2, 2, 2},  // CB ╦ ╠ ═ ╬
    {1, 2, 0, 2}, {2, 1, 0, 1}, {0, 2, 1, 2}, {0, 1, 2, 1},  // CF ╧ ╨ ╤ ╥
    {2, 1, 0, 0}, {1, 2, 0, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},  // D3 ╙ ╘ ╒ ╓
    {2, 1, 2, 1}, {1, 2, 1, 2}, {1, 0, 0, 1}, {0, 1, 1, 0},  // D7 ╫ ╪ ┘ ┌
}};

constexpr uint8_t SingleHorizontal = 0xC4;
constexpr uint8_t SingleVertical = 0xB3;

// Where the font's single lines are: the first row and thickness of ─,
// the first column and width of │.
struct LineMetrics {
  int row = -1, thickness = 0, column = -1, width = 0;
};

LineMetrics FindSingleLines(const std::vector<Glyph>& glyphs) {
  LineMetrics m;
  const Glyph& across = glyphs[SingleHorizontal];
  for (size_t row = 0; row < across.size(); ++row) {
    if (across[row] != 0xFF) continue;
    if (m.row < 0) m.row = static_cast<int>(row);
    ++m.thickness;
  }
  const Glyph& down = glyphs[SingleVertical];
  uint8_t columns = 0xFF;
  for (uint8_t row : down) columns &= row;
  for (int column = 0; column < 8; ++column) {
    if ((columns & (0x80 >> column)) == 0) continue;
    if (m.column < 0) m.column = column;
    ++m.width;
  }
  return m;
}

class BoxGlyph {
 public:
  BoxGlyph(const LineMetrics& m, size_t height)
      : m_(m), rows_(height, 0), height_(static_cast<int>(height)) {}

  void Across(int row, int from, int to) {
    for (int y = row; y < row + m_.thickness; ++y) {
      for (int x = from; x <= to; ++x) Set(x, y);
    }
  }
  void Down(int column, int from, int to) {
    for (int x = column; x < column + m_.width; ++x) {
      for (int y = from; y <= to; ++y) Set(x, y);
    }
  }
  int Bottom() const { return height_ - 1; }
  const Glyph& Rows() const { return rows_; }

 private:
  void Set(int x, int y) {
    if (x < 0 || x > 7 || y < 0 || y >= height_) return;
    rows_[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
  }

  LineMetrics m_;
  Glyph rows_;
  int height_;
};

// One box-drawing glyph. Each line runs from the cell's edge to where it
// meets the lines across it: a single line stops at the near one of a
// double pair that goes on both ways, runs to the far one at a corner and
// crosses when the single line goes on; a double pair's lines stop at the
// strokes they meet, the outer line of a corner at the outer stroke.
Glyph DrawBox(const BoxArms& a, const LineMetrics& m, size_t height) {
  BoxGlyph g(m, height);
  // The two lines of a double ─ start at these rows, the two strokes of a
  // double │ at these columns; each *End is a line's last row or column.
  const int top = m.row - m.thickness - 1, bottom = m.row;
  const int left = m.column - 1, right = m.column + m.width;
  const int topEnd = top + m.thickness - 1, bottomEnd = m.row + m.thickness - 1;
  const int leftEnd = left + m.width - 1, rightEnd = right + m.width - 1;
  const int columnEnd = m.column + m.width - 1, last = 7;
  const bool up = a.up == 2, down = a.down == 2;
  const bool toLeft = a.left == 2, toRight = a.right == 2;
  auto pick = [](bool nearMet, bool farMet, int nearEnd, int farEnd,
                 int middle) {
    return nearMet ? nearEnd : farMet ? farEnd : middle;
  };

  if (a.left == 1) {
    g.Across(m.row, 0,
             a.right == 1
                 ? columnEnd
                 : pick(up && down, up || down, leftEnd, rightEnd, columnEnd));
  }
  if (a.right == 1) {
    g.Across(m.row,
             a.left == 1 ? m.column
                         : pick(up && down, up || down, right, left, m.column),
             last);
  }
  if (a.up == 1) {
    g.Down(m.column, 0,
           a.down == 1 ? bottomEnd
                       : pick(toLeft && toRight, toLeft || toRight, topEnd,
                              bottomEnd, bottomEnd));
  }
  if (a.down == 1) {
    g.Down(m.column,
           a.up == 1
               ? m.row
               : pick(toLeft && toRight, toLeft || toRight, bottom, top, m.row),
           g.Bottom());
  }
  if (toLeft) {
    g.Across(top, 0, pick(up, down, leftEnd, rightEnd, columnEnd));
    g.Across(bottom, 0, pick(down, up, leftEnd, rightEnd, columnEnd));
  }
  if (toRight) {
    g.Across(top, pick(up, down, right, left, m.column), last);
    g.Across(bottom, pick(down, up, right, left, m.column), last);
  }
  if (up) {
    g.Down(left, 0, pick(toLeft, toRight, topEnd, bottomEnd, bottomEnd));
    g.Down(right, 0, pick(toRight, toLeft, topEnd, bottomEnd, bottomEnd));
  }
  if (down) {
    g.Down(left, pick(toLeft, toRight, bottom, top, m.row), g.Bottom());
    g.Down(right, pick(toRight, toLeft, bottom, top, m.row), g.Bottom());
  }
  return g.Rows();
}

}  // namespace

void DrawDoubleBoxLines(std::vector<Glyph>& glyphs) {
  if (glyphs.size() != 256) return;
  const LineMetrics m = FindSingleLines(glyphs);
  const size_t height = glyphs[SingleHorizontal].size();
  // Room for the second line above and the strokes either side.
  if (m.row - m.thickness - 1 < 0 || m.column < 1 ||
      m.column + 2 * m.width > 8) {
    return;
  }
  for (size_t i = 0; i < BoxDrawing.size(); ++i) {
    const BoxArms& a = BoxDrawing[i];
    if (a.up != 2 && a.right != 2 && a.down != 2 && a.left != 2) continue;
    glyphs[FirstBoxCode + i] = DrawBox(a, m, height);
  }
}

// A Hershey .jhf file: per glyph a 5-column number, a 3-column count of
// coordinate pairs (the cell's left and right edge first), then the pairs
// as letters offset from 'R', " R" lifting the pen. A long glyph may go on
// over the next lines; the count tells where it ends.
StrokeFont ReadHersheyFont(std::string_view data, const std::string& path) {
  StrokeFont font;
  size_t at = 0;
  auto skipLineEnds = [&] {
    while (at < data.size() && (data[at] == '\n' || data[at] == '\r')) ++at;
  };
  auto next = [&]() -> char {
    skipLineEnds();
    if (at >= data.size()) Fail(path + ": glyph cut short");
    return data[at++];
  };
  for (;;) {
    skipLineEnds();
    if (at >= data.size()) break;
    const size_t glyphNumber = font.glyphs.size();
    if (data.size() - at < 8) Fail(path + ": glyph header cut short");
    const std::string countText(data.substr(at + 5, 3));
    at += 8;
    char* end = nullptr;
    const long pairs = std::strtol(countText.c_str(), &end, 10);
    if (end == countText.c_str() || pairs < 1) {
      Fail(path + ": bad pair count in glyph " + std::to_string(glyphNumber));
    }
    auto coordinate = [&](char c) {
      const int value = c - 'R';
      if (value < -50 || value > 50) {
        Fail(path + ": bad coordinate in glyph " + std::to_string(glyphNumber));
      }
      return static_cast<int8_t>(value);
    };
    BgiStrokeGlyph glyph{};
    glyph.left = coordinate(next());
    glyph.right = coordinate(next());
    glyph.firstOp = static_cast<uint16_t>(font.ops.size());
    bool penUp = true;
    for (long i = 1; i < pairs; ++i) {
      const char cx = next();
      const char cy = next();
      if (cx == ' ' && cy == 'R') {
        penUp = true;
        continue;
      }
      font.ops.push_back(
          {coordinate(cx), coordinate(cy), static_cast<uint8_t>(!penUp)});
      penUp = false;
    }
    glyph.opCount = static_cast<uint16_t>(font.ops.size() - glyph.firstOp);
    if (!KeepInkInCell(font.ops, glyph)) {
      Fail(path + ": glyph " + std::to_string(glyphNumber) +
           " is too wide for its cell");
    }
    font.glyphs.push_back(glyph);
  }
  if (font.glyphs.size() < 95) {
    Fail(path + " holds " + std::to_string(font.glyphs.size()) +
         " glyphs, fewer than ASCII 32 to 126 need");
  }
  if (font.glyphs.size() > 96) font.glyphs.resize(96);
  if (font.ops.size() > 0xFFFF) Fail(path + " has too many strokes");
  return font;
}

}  // namespace fontgen
