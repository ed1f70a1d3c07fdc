// The font generator's Hershey reader on damaged .jhf files: it gives 95 or
// 96 glyphs whose strokes are in the font and whose cells hold their ink,
// or a FontError naming the file, never a crash.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fontgen/font_readers.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "hershey reader: %s\n", what);
  std::abort();
}

void CheckFont(const fontgen::StrokeFont& font) {
  if (font.glyphs.size() < 95 || font.glyphs.size() > 96) {
    Broken("not 95 or 96 glyphs");
  }
  if (font.ops.size() > 0xFFFF) Broken("more strokes than a glyph can index");
  for (const BgiStrokeOp& op : font.ops) {
    if (op.x < -50 || op.x > 50 || op.y < -50 || op.y > 50 || op.draw > 1) {
      Broken("a stroke off the coordinate range");
    }
  }
  for (const BgiStrokeGlyph& glyph : font.glyphs) {
    if (size_t{glyph.firstOp} + glyph.opCount > font.ops.size()) {
      Broken("a glyph's strokes run past the font's");
    }
    for (size_t i = glyph.firstOp; i < size_t{glyph.firstOp} + glyph.opCount;
         ++i) {
      if (font.ops[i].x < glyph.left || font.ops[i].x > glyph.right) {
        Broken("a glyph's ink outside its cell");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  try {
    CheckFont(fontgen::ReadHersheyFont(file, "font.jhf"));
  } catch (const fontgen::FontError& error) {
    if (std::string_view(error.what()).find("font.jhf") ==
        std::string_view::npos) {
      Broken("an error without the file's name");
    }
  }
  return 0;
}
