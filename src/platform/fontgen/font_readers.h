// The font generator's readers of Debian's font files, apart from the tool
// so that tests and fuzzing can hand them damaged files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"

namespace fontgen {

// A file that cannot be read as the font it should be; what() says why,
// naming the file.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One bitmap glyph, a byte a row.
using Glyph = std::vector<uint8_t>;

// The 256 code page 437 glyphs of a PSF1 font with a Unicode table and
// glyphs `rows` high; name is the file's, for the messages.
std::vector<Glyph> ReadConsoleFont(std::string_view data,
                                   const std::string& name, size_t rows);

// Debian's console fonts show the double box lines of code page 437 with
// their single-line glyphs (one glyph serves both in their Unicode
// tables), so the front page's double frame would come out single. Draws
// every box-drawing glyph that has a double line, in the VGA's manner:
// a double line is the font's own single line and a copy one gap above
// it (across), or one column left of it and a copy one gap right of that
// (down). Leaves the glyphs alone when the font's single lines cannot be
// found.
void DrawDoubleBoxLines(std::vector<Glyph>& glyphs);

struct StrokeFont {
  std::vector<BgiStrokeGlyph> glyphs;  // ASCII 32 on, 95 or 96 of them
  std::vector<BgiStrokeOp> ops;
};

// The glyphs of a Hershey .jhf file, each cell holding its ink.
StrokeFont ReadHersheyFont(std::string_view data, const std::string& name);

}  // namespace fontgen
