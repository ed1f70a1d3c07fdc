// The 8x16 font of the VGA's text mode, for a backend that draws the text
// screen itself. Generated at build time from a Debian console font, as
// the 8x8 font is (see fontgen/).
#pragma once

#include <cstdint>

namespace platform {

// Indexed by code page 437 character; bit 7 of a row byte is the glyph's
// leftmost pixel.
extern const uint8_t TextFontGlyphs[256][16];

}  // namespace platform
