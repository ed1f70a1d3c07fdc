/*
 * Folds a driver or font record into a 32-bit sum and compares it with the sum stored in the
 * record. The validators test the signature first, then counts and ranges, and hash last. The
 * stored checksum is never hashed itself, and a new field must be added at the same place here and
 * in the generator.
 */
#include "platform/fonts.h"

#include <cstring>

namespace {

// 32-bit FNV-1a, fed one field at a time in little-endian order so that
// the generator and the program agree whatever the struct layout.
class Checksum {
 public:
  void Bytes(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) Byte(static_cast<uint8_t>(bytes[i]));
  }
  void U8(uint8_t value) { Byte(value); }
  void S8(int8_t value) { Byte(static_cast<uint8_t>(value)); }
  void U16(uint16_t value) {
    // Low byte first: 0x1234 feeds 0x34, then 0x12.
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  uint32_t Value() const { return hash_; }

 private:
  void Byte(uint8_t value) {
    hash_ ^= value;
    hash_ *= 16777619u;
  }
  uint32_t hash_ = 2166136261u;
};

}  // namespace

uint32_t DriverChecksum(const BgiDriverRecord& driver) {
  Checksum sum;
  sum.Bytes(driver.signature, sizeof driver.signature);
  sum.Bytes(driver.name, sizeof driver.name);
  sum.U16(driver.version);
  sum.U16(driver.modeCount);
  // Every slot is hashed, even those past modeCount, so a stray value in an unused entry changes
  // the sum.
  for (const BgiDriverMode& mode : driver.modes) {
    sum.U16(mode.number);
    sum.U16(mode.width);
    sum.U16(mode.height);
    sum.U16(mode.colours);
  }
  return sum.Value();
}

uint32_t FontChecksum(const BgiFontRecord& font) {
  Checksum sum;
  sum.Bytes(font.signature, sizeof font.signature);
  sum.Bytes(font.name, sizeof font.name);
  sum.U8(font.firstChar);
  sum.U8(font.charCount);
  sum.S8(font.capTop);
  sum.S8(font.baseline);
  sum.S8(font.descender);
  sum.U16(font.opCount);
  // A null array is skipped, so the sum then covers the header fields alone.
  if (font.glyphs != nullptr) {
    for (int i = 0; i < font.charCount; ++i) {
      const BgiStrokeGlyph& glyph = font.glyphs[i];
      sum.S8(glyph.left);
      sum.S8(glyph.right);
      sum.U16(glyph.firstOp);
      sum.U16(glyph.opCount);
    }
  }
  if (font.ops != nullptr) {
    for (int i = 0; i < font.opCount; ++i) {
      sum.S8(font.ops[i].x);
      sum.S8(font.ops[i].y);
      sum.U8(font.ops[i].draw);
    }
  }
  return sum.Value();
}

bool DriverRecordValid(const BgiDriverRecord& driver) {
  if (std::memcmp(driver.signature, BgiDriverSignature,
                  sizeof driver.signature) != 0) {
    return false;
  }
  // InitGraph reads modes up to modeCount, so a larger count would run past the array.
  if (driver.modeCount == 0 || driver.modeCount > BgiDriverModeMax) {
    return false;
  }
  return DriverChecksum(driver) == driver.checksum;
}

bool FontRecordValid(const BgiFontRecord& font) {
  if (std::memcmp(font.signature, BgiFontSignature, sizeof font.signature) !=
      0) {
    return false;
  }
  // Codes must fit in a byte: 32 + 224 = 256 passes, 33 + 224 is refused.
  if (font.glyphs == nullptr || font.ops == nullptr || font.charCount == 0 ||
      font.firstChar + font.charCount > 256) {
    return false;
  }
  for (int i = 0; i < font.charCount; ++i) {
    const BgiStrokeGlyph& glyph = font.glyphs[i];
    // The sum is computed as int, so 65535 + 1 gives 65536 and cannot wrap to 0 and pass.
    if (glyph.firstOp + glyph.opCount > font.opCount) return false;
    if (glyph.right < glyph.left) return false;
  }
  return FontChecksum(font) == font.checksum;
}
