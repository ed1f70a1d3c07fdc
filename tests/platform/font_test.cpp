// The font data generated from Debian's font files: the right glyph in the
// right place, and stroked glyphs that hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <string>

#include "platform/fonts.h"
#include "platform/graph.h"
#include "platform/text_font.h"

namespace {

using Rows = std::array<uint8_t, 8>;

Rows GlyphRows(int code) {
  Rows rows{};
  std::copy(platform::DefaultFontGlyphs[code],
            platform::DefaultFontGlyphs[code] + 8, rows.begin());
  return rows;
}

int InkCount(int code) {
  int count = 0;
  for (uint8_t row : GlyphRows(code)) count += std::popcount(row);
  return count;
}

// Rows that hold any ink, as a bit mask (bit r: row r).
int InkRows(int code) {
  int mask = 0;
  const Rows rows = GlyphRows(code);
  for (int r = 0; r < 8; ++r) mask |= rows[r] != 0 ? 1 << r : 0;
  return mask;
}

// The block elements have one possible shape each, so they show whether
// the code page 437 positions were found through the Unicode table.
TEST(BitmapFont, BlockElementsSitAtTheirCodePagePlaces) {
  struct BlockCase {
    int code;
    const char* name;
    Rows rows;
  };
  const BlockCase cases[] = {
      {219, "full block", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {220, "lower half", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {223, "upper half", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {221, "left half", {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
      {222, "right half", {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
      {32, "space", {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, "null", {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const BlockCase& c : cases) {
    EXPECT_EQ(GlyphRows(c.code), c.rows) << c.name << " at " << c.code;
  }
  // Light, medium and dark shade: ever more ink.
  EXPECT_LT(0, InkCount(176));
  EXPECT_LT(InkCount(176), InkCount(177));
  EXPECT_LT(InkCount(177), InkCount(178));
  EXPECT_LT(InkCount(178), 64);
}

TEST(BitmapFont, PrintableAsciiIsThereAndEveryGlyphDiffers) {
  std::set<Rows> seen;
  for (int code = 33; code <= 126; ++code) {
    EXPECT_GT(InkCount(code), 0) << "character " << code << " is blank";
    EXPECT_TRUE(seen.insert(GlyphRows(code)).second)
        << "character " << code << " looks like another";
  }
}

TEST(BitmapFont, CharactersHaveInkWhereTheirShapeSaysSo) {
  struct ShapeCase {
    char c;
    int allowedRows;  // ink only in these rows (bit r: row r)
  };
  const ShapeCase cases[] = {
      {'_', 0b11000000},  // at the bottom
      {'.', 0b11110000},  {',', 0b11110000},
      {'-', 0b00111100},  // in the middle
      {'\'', 0b00001111}, {'"', 0b00001111},
      {'`', 0b00001111},  {'^', 0b00001111},
  };
  for (const ShapeCase& c : cases) {
    const int rows = InkRows(static_cast<unsigned char>(c.c));
    EXPECT_NE(rows, 0) << c.c;
    EXPECT_EQ(rows & ~c.allowedRows, 0)
        << "'" << c.c << "' has ink in rows " << rows;
  }
  // Tall characters reach from the top rows to the bottom rows.
  for (char c : std::string("|[]()HIT1l")) {
    const int rows = InkRows(static_cast<unsigned char>(c));
    EXPECT_TRUE((rows & 0b11) && (rows & 0b1100000)) << c;
  }
}

// Accented letters of code page 437 are their base letter with marks on
// top, so their lower rows match the base letter's.
TEST(BitmapFont, AccentedLettersStandOnTheirBaseLetter) {
  struct AccentCase {
    int code;
    char base;
  };
  const AccentCase cases[] = {
      {0x81, 'u'}, {0x84, 'a'}, {0x94, 'o'}, {0x89, 'e'},
      {0x82, 'e'}, {0x85, 'a'}, {0xA4, 'n'},
  };
  for (const AccentCase& c : cases) {
    const Rows accented = GlyphRows(c.code);
    const Rows base = GlyphRows(static_cast<unsigned char>(c.base));
    EXPECT_NE(accented, base) << c.code;
    for (int r = 4; r < 8; ++r) {
      EXPECT_EQ(accented[r], base[r]) << c.code << " row " << r;
    }
  }
  // Other parts of the code page are there too (box drawing, Greek).
  for (int code :
       {0x01, 0x10, 0x11, 0xB3, 0xC4, 0xC5, 0xDA, 0xE0, 0xE3, 0xF8}) {
    EXPECT_GT(InkCount(code), 0) << code;
  }
}

TEST(StrokeFont, RecordCoversAsciiWithCapitalsOnTheBaseline) {
  const BgiFontRecord& font = TriplexFontData;
  ASSERT_TRUE(FontRecordValid(font));
  EXPECT_EQ(font.firstChar, 32);
  EXPECT_GE(font.firstChar + font.charCount, 127);
  EXPECT_LT(font.capTop, font.baseline);
  EXPECT_GT(font.descender, font.baseline);

  for (int code = 32; code < font.firstChar + font.charCount; ++code) {
    const BgiStrokeGlyph& glyph = font.glyphs[code - font.firstChar];
    EXPECT_GT(glyph.right - glyph.left, 0) << "character " << code;
    if (code == ' ') {
      EXPECT_EQ(glyph.opCount, 0);
      continue;
    }
    ASSERT_GT(glyph.opCount, 1) << "character " << code;
    const BgiStrokeOp* ops = font.ops + glyph.firstOp;
    EXPECT_EQ(ops[0].draw, 0) << "character " << code << " starts drawing";
    int top = 127, bottom = -128, left = 127, right = -128;
    for (int i = 0; i < glyph.opCount; ++i) {
      top = std::min(top, int{ops[i].y});
      bottom = std::max(bottom, int{ops[i].y});
      left = std::min(left, int{ops[i].x});
      right = std::max(right, int{ops[i].x});
    }
    EXPECT_TRUE(left >= glyph.left && right <= glyph.right)
        << "character " << code << ": ink outside its cell";
    EXPECT_TRUE(top >= -font.descender && bottom <= font.descender)
        << "character " << code;
    const bool capital = code >= 'A' && code <= 'Z';
    if (capital) {
      EXPECT_EQ(top, font.capTop) << static_cast<char>(code);
      if (code != 'Q') {
        EXPECT_EQ(bottom, font.baseline) << static_cast<char>(code);
      }
    }
    const bool descends =
        std::string("gjpqy").find(static_cast<char>(code)) != std::string::npos;
    if (code >= 'a' && code <= 'z') {
      EXPECT_EQ(bottom > font.baseline, descends) << static_cast<char>(code);
    }
  }
}

// Triplex letters are drawn with several strokes side by side: an upright
// I lifts its pen between them.
TEST(StrokeFont, GlyphsAreMadeOfSeveralStrokes) {
  const BgiFontRecord& font = TriplexFontData;
  for (char c : std::string("IHLT")) {
    const BgiStrokeGlyph& glyph = font.glyphs[c - font.firstChar];
    int strokes = 0;
    for (int i = 0; i < glyph.opCount; ++i) {
      strokes += font.ops[glyph.firstOp + i].draw == 0;
    }
    EXPECT_GE(strokes, 4) << c;
  }
}

TEST(DriverRecord, OffersTheSixteenColourVgaMode) {
  const BgiDriverRecord& driver = EgaVgaDriver;
  ASSERT_TRUE(DriverRecordValid(driver));
  EXPECT_STREQ(driver.name, "EGAVGA");
  bool found = false;
  for (int i = 0; i < driver.modeCount; ++i) {
    const BgiDriverMode& mode = driver.modes[i];
    found = found || (mode.number == VGAHi && mode.width == 640 &&
                      mode.height == 480 && mode.colours == 16);
  }
  EXPECT_TRUE(found);
}

// The front page's frame is double, though Debian's text font gives its
// double lines the single-line glyphs.
TEST(TextFont, DrawsTheFramesDoubleLines) {
  const uint8_t doubleAcross[16] = {0, 0, 0, 0, 0, 0xFF, 0, 0xFF,
                                    0, 0, 0, 0, 0, 0,    0, 0};
  const uint8_t singleAcross[16] = {0, 0, 0, 0, 0, 0, 0, 0xFF,
                                    0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(doubleAcross, doubleAcross + 16,
                         platform::TextFontGlyphs[0xCD]));
  EXPECT_TRUE(std::equal(singleAcross, singleAcross + 16,
                         platform::TextFontGlyphs[0xC4]));
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(platform::TextFontGlyphs[0xBA][row], 0x36) << "║ row " << row;
  }
}

}  // namespace
