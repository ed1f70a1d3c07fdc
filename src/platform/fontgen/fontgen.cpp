// Build tool: turns Debian's font files into C++ data compiled into the
// program, so that nothing is read at run time.
//
//   fontgen <console font .psf> <Hershey .jhf> <output .cpp>
//   fontgen --text <text font .psf> <output .cpp>
//
// The console font is a PSF1 file of 8x8 glyphs with a Unicode table; the
// glyphs are looked up there for each code page 437 character. The Hershey
// file holds one stroked glyph for each ASCII character from 32 on. The
// text font (8x16, the VGA's text mode) is read the same way, for a
// backend that draws the text screen itself.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/terminal/cp437.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "fontgen: %s\n", message.c_str());
  std::exit(1);
}

bool TryReadFile(const std::string& path, std::string& contents) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  contents.clear();
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    contents.append(buffer, got);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

std::string ReadFile(const std::string& path) {
  std::string contents;
  if (!TryReadFile(path, contents)) Fail("cannot read " + path);
  return contents;
}

// Where a font lacks a character, a close one of the same shape.
constexpr std::array<std::array<uint16_t, 2>, 2> Similar = {{
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
}};

// One bitmap glyph, a byte a row.
using Glyph = std::vector<uint8_t>;

// The 256 code page 437 glyphs of a PSF1 font with a Unicode table and
// glyphs of the given height.
std::vector<Glyph> ReadConsoleFont(const std::string& path, size_t rows) {
  const std::string data = ReadFile(path);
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

struct StrokeFont {
  std::vector<BgiStrokeGlyph> glyphs;
  std::vector<BgiStrokeOp> ops;
};

// The source has the odd slip where a glyph's cell does not hold its ink
// (the triplex J is 0 wide and would run into the next letter): widen such
// a cell to the ink, with the bearing of its other side.
void KeepInkInCell(const std::vector<BgiStrokeOp>& ops, BgiStrokeGlyph& glyph) {
  if (glyph.opCount == 0) return;
  int inkLeft = 127, inkRight = -128;
  for (size_t i = glyph.firstOp; i < size_t{glyph.firstOp} + glyph.opCount;
       ++i) {
    inkLeft = std::min(inkLeft, int{ops[i].x});
    inkRight = std::max(inkRight, int{ops[i].x});
  }
  const int leftBearing = std::max(0, inkLeft - glyph.left);
  const int rightBearing = std::max(0, glyph.right - inkRight);
  if (glyph.right < inkRight) {
    glyph.right = static_cast<int8_t>(inkRight + leftBearing);
  }
  if (glyph.left > inkLeft) {
    glyph.left = static_cast<int8_t>(inkLeft - rightBearing);
  }
}

// A Hershey .jhf file: per glyph a 5-column number, a 3-column count of
// coordinate pairs (the cell's left and right edge first), then the pairs
// as letters offset from 'R', " R" lifting the pen. A long glyph may go on
// over the next lines; the count tells where it ends.
StrokeFont ReadHersheyFont(const std::string& path) {
  const std::string data = ReadFile(path);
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
    const std::string countText = data.substr(at + 5, 3);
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
    KeepInkInCell(font.ops, glyph);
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

// Vertical extent of one glyph's strokes.
void Extent(const StrokeFont& font, size_t glyph, int& top, int& bottom) {
  const BgiStrokeGlyph& g = font.glyphs[glyph];
  for (size_t i = g.firstOp; i < size_t{g.firstOp} + g.opCount; ++i) {
    top = std::min(top, int{font.ops[i].y});
    bottom = std::max(bottom, int{font.ops[i].y});
  }
}

std::string Text(const char* chars, size_t size) {
  std::ostringstream out;
  out << '"';
  for (size_t i = 0; i < size && chars[i] != 0; ++i) out << chars[i];
  out << '"';
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot write " + path);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) Fail("cannot write " + path);
}

void WriteGlyphs(std::ostringstream& out, const std::vector<Glyph>& glyphs) {
  for (size_t code = 0; code < glyphs.size(); ++code) {
    out << "    {";
    for (uint8_t row : glyphs[code]) out << int{row} << ", ";
    out << "},  // " << code << "\n";
  }
}

void WriteTextFontSource(const std::string& path,
                         const std::vector<Glyph>& glyphs) {
  std::ostringstream out;
  out << "// Generated by fontgen from Debian's font files; do not edit.\n"
         "#include \"platform/text_font.h\"\n\n"
         "namespace platform {\n\n"
         "const uint8_t TextFontGlyphs[256][16] = {\n";
  WriteGlyphs(out, glyphs);
  out << "};\n\n}  // namespace platform\n";
  WriteFile(path, out.str());
}

void WriteSource(const std::string& path, const std::vector<Glyph>& bitmap,
                 const StrokeFont& strokes, const BgiDriverRecord& driver,
                 const BgiFontRecord& font) {
  std::ostringstream out;
  out << "// Generated by fontgen from Debian's font files; do not edit.\n"
         "#include \"platform/fonts.h\"\n"
         "#include \"platform/graph.h\"\n\n"
         "namespace {\n\n"
         "constexpr BgiStrokeGlyph TriplexGlyphs[] = {\n";
  for (const BgiStrokeGlyph& g : strokes.glyphs) {
    out << "    {" << int{g.left} << ", " << int{g.right} << ", " << g.firstOp
        << ", " << g.opCount << "},\n";
  }
  out << "};\n\nconstexpr BgiStrokeOp TriplexOps[] = {\n";
  for (const BgiStrokeOp& op : strokes.ops) {
    out << "    {" << int{op.x} << ", " << int{op.y} << ", " << int{op.draw}
        << "},\n";
  }
  out << "};\n\n}  // namespace\n\n";

  out << "BgiDriverRecord EgaVgaDriver = {\n"
      << "    " << Text(driver.signature, sizeof driver.signature) << ",\n"
      << "    " << Text(driver.name, sizeof driver.name) << ",\n"
      << "    " << driver.version << ",\n"
      << "    " << driver.modeCount << ",\n    {";
  for (const BgiDriverMode& m : driver.modes) {
    out << "{" << m.number << ", " << m.width << ", " << m.height << ", "
        << m.colours << "}, ";
  }
  out << "},\n    " << driver.checksum << "u,\n};\n\n";

  out << "BgiFontRecord TriplexFontData = {\n"
      << "    " << Text(font.signature, sizeof font.signature) << ",\n"
      << "    " << Text(font.name, sizeof font.name) << ",\n"
      << "    " << int{font.firstChar} << ",\n"
      << "    " << int{font.charCount} << ",\n"
      << "    " << int{font.capTop} << ",\n"
      << "    " << int{font.baseline} << ",\n"
      << "    " << int{font.descender} << ",\n"
      << "    " << font.opCount << ",\n"
      << "    TriplexGlyphs,\n"
      << "    TriplexOps,\n"
      << "    " << font.checksum << "u,\n};\n\n";

  out << "namespace platform {\n\n"
         "const uint8_t DefaultFontGlyphs[256][8] = {\n";
  WriteGlyphs(out, bitmap);
  out << "};\n\n}  // namespace platform\n";
  WriteFile(path, out.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--text") {
    WriteTextFontSource(argv[3], ReadConsoleFont(argv[2], 16));
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: fontgen <font.psf> <font.jhf> <out.cpp>\n"
                 "       fontgen --text <font.psf> <out.cpp>\n");
    return 2;
  }
  const std::vector<Glyph> bitmap = ReadConsoleFont(argv[1], 8);
  const StrokeFont strokes = ReadHersheyFont(argv[2]);

  BgiDriverRecord driver{};
  std::copy(std::begin(BgiDriverSignature), std::end(BgiDriverSignature),
            driver.signature);
  std::snprintf(driver.name, sizeof driver.name, "%s", "EGAVGA");
  driver.version = 0x0100;
  driver.modeCount = 1;
  driver.modes[0] = {2, 640, 480, 16};
  driver.checksum = DriverChecksum(driver);

  BgiFontRecord font{};
  std::copy(std::begin(BgiFontSignature), std::end(BgiFontSignature),
            font.signature);
  std::snprintf(font.name, sizeof font.name, "%s", "TRIP");
  font.firstChar = 32;
  font.charCount = static_cast<uint8_t>(strokes.glyphs.size());
  int capTop = 0, baseline = 0;
  Extent(strokes, 'H' - 32, capTop, baseline);
  int top = 0, descender = 0;
  for (size_t i = 0; i < strokes.glyphs.size(); ++i) {
    Extent(strokes, i, top, descender);
  }
  if (capTop >= baseline) Fail("the letter H has no height");
  font.capTop = static_cast<int8_t>(capTop);
  font.baseline = static_cast<int8_t>(baseline);
  font.descender = static_cast<int8_t>(descender);
  font.opCount = static_cast<uint16_t>(strokes.ops.size());
  font.glyphs = strokes.glyphs.data();
  font.ops = strokes.ops.data();
  font.checksum = FontChecksum(font);
  if (!DriverRecordValid(driver) || !FontRecordValid(font)) {
    Fail("the generated records do not check out");
  }

  WriteSource(argv[3], bitmap, strokes, driver, font);
  return 0;
}
