// The font generator's PSF reader on damaged console fonts: it gives the
// 256 glyphs of the height asked for or a FontError naming the file, never
// a crash.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fontgen/font_readers.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "psf reader: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // The generator reads fonts 8 and 16 rows high.
  for (size_t rows : {8, 16}) {
    try {
      const std::vector<fontgen::Glyph> glyphs =
          fontgen::ReadConsoleFont(file, "font.psf", rows);
      if (glyphs.size() != 256) Broken("not 256 glyphs");
      for (const fontgen::Glyph& glyph : glyphs) {
        if (glyph.size() != rows) Broken("a glyph of another height");
      }
    } catch (const fontgen::FontError& error) {
      if (std::string_view(error.what()).find("font.psf") ==
          std::string_view::npos) {
        Broken("an error without the file's name");
      }
    }
  }
  return 0;
}
