// The graphics driver and the fonts as records held in memory. The data is
// generated at build time from Debian's font packages (see fontgen/); the
// graphics services check a record before they accept it, so a damaged
// copy is refused instead of being drawn from.
#pragma once

#include <cstdint>

// The driver: who it is and which modes it offers.
struct BgiDriverMode {
  uint16_t number;
  uint16_t width;
  uint16_t height;
  uint16_t colours;
};

constexpr int BgiDriverModeMax = 4;

struct BgiDriverRecord {
  char signature[8];  // BgiDriverSignature
  char name[8];       // "EGAVGA", zero-padded
  uint16_t version;
  uint16_t modeCount;  // entries used in modes
  BgiDriverMode modes[BgiDriverModeMax];
  uint32_t checksum;  // DriverChecksum of everything above
};

// One pen movement of a stroked glyph, in font units (y grows downwards,
// 0 is the glyph's middle line).
struct BgiStrokeOp {
  int8_t x;
  int8_t y;
  uint8_t draw;  // 0: move the pen up to here; 1: draw a line to here
};

struct BgiStrokeGlyph {
  int8_t left;   // the cell's left edge
  int8_t right;  // the cell's right edge; the advance is right - left
  uint16_t firstOp;
  uint16_t opCount;
};

struct BgiFontRecord {
  char signature[8];  // BgiFontSignature
  char name[8];       // "TRIP", zero-padded
  uint8_t firstChar;
  uint8_t charCount;
  int8_t capTop;                 // top of the capitals
  int8_t baseline;               // foot of the capitals
  int8_t descender;              // lowest point of any glyph
  uint16_t opCount;              // length of ops
  const BgiStrokeGlyph* glyphs;  // charCount entries
  const BgiStrokeOp* ops;
  uint32_t checksum;  // FontChecksum of everything above, arrays included
};

inline constexpr char BgiDriverSignature[8] = "MZ-BGD1";
inline constexpr char BgiFontSignature[8] = "MZ-CHR1";

// Checksums over the records' contents, field by field (never over padding).
uint32_t DriverChecksum(const BgiDriverRecord& driver);
uint32_t FontChecksum(const BgiFontRecord& font);

// Signature, checksum and internal consistency (every glyph's strokes lie
// inside the stroke table), so that an accepted record is safe to use.
bool DriverRecordValid(const BgiDriverRecord& driver);
bool FontRecordValid(const BgiFontRecord& font);

namespace platform {

// The 8x8 bitmap font, indexed by code page 437 character; bit 7 of a row
// byte is the glyph's leftmost pixel.
extern const uint8_t DefaultFontGlyphs[256][8];

}  // namespace platform
