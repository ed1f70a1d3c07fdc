// The font generator's readers on small fonts of our own: what they read
// from a sound file, and the error a damaged one gives.
#include "platform/fontgen/font_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fontgen::FontError;
using fontgen::ReadConsoleFont;
using fontgen::ReadHersheyFont;

// One .jhf line: number, pair count, the cell's edges, the pairs.
std::string JhfGlyph(const std::string& pairs) {
  std::string count = std::to_string(pairs.size() / 2);
  return "    1" + std::string(3 - count.size(), ' ') + count + pairs + "\n";
}

// A font of `count` glyphs, the first one `first`, the others a plain
// stroke in a cell from -5 to 5.
std::string JhfFont(const std::string& first, int count = 95) {
  std::string font = JhfGlyph(first);
  for (int i = 1; i < count; ++i) font += JhfGlyph("MWRFRT");
  return font;
}

// The error a damaged file gives, or "" when it reads.
template <typename Read>
std::string ErrorOf(Read read) {
  try {
    read();
  } catch (const FontError& error) {
    return error.what();
  }
  return "";
}

TEST(HersheyReader, ReadsGlyphsAndPenLifts) {
  const fontgen::StrokeFont font =
      ReadHersheyFont(JhfFont("MWRFRT RNKVK", 96), "f.jhf");
  ASSERT_EQ(font.glyphs.size(), 96u);
  const BgiStrokeGlyph& first = font.glyphs[0];
  EXPECT_EQ(first.left, -5);
  EXPECT_EQ(first.right, 5);
  EXPECT_EQ(first.firstOp, 0);
  ASSERT_EQ(first.opCount, 4);
  const int expected[4][3] = {{0, -12, 0}, {0, 2, 1}, {-4, -7, 0}, {4, -7, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(font.ops[i].x, expected[i][0]) << i;
    EXPECT_EQ(font.ops[i].y, expected[i][1]) << i;
    EXPECT_EQ(font.ops[i].draw, expected[i][2]) << i;
  }
  EXPECT_EQ(font.glyphs[1].firstOp, 4);
}

TEST(HersheyReader, KeepsOnlyTheGlyphsUpToCode127) {
  EXPECT_EQ(ReadHersheyFont(JhfFont("MWRFRT", 120), "f.jhf").glyphs.size(),
            96u);
}

TEST(HersheyReader, WidensACellToItsInk) {
  struct Case {
    const char* pairs;
    int left, right;
  };
  const Case cases[] = {
      {"RRORUR", -3, 3},  // 0 wide, as the triplex J: ink from -3 to 3
      {"PTRRXR", -2, 8},  // ink past the right edge: the left bearing kept
      {"PTLRQR", -9, 2},  // ink past the left edge: the right bearing kept
      {"PTQR", -2, 2},    // ink inside: the cell stays
  };
  for (const Case& c : cases) {
    const BgiStrokeGlyph glyph =
        ReadHersheyFont(JhfFont(c.pairs), "f.jhf").glyphs[0];
    EXPECT_EQ(glyph.left, c.left) << c.pairs;
    EXPECT_EQ(glyph.right, c.right) << c.pairs;
  }
}

TEST(HersheyReader, ADamagedFileGivesAnErrorNamingIt) {
  struct Case {
    std::string file;
    const char* error;
  };
  const Case cases[] = {
      {JhfFont("MWRFRT", 94), "f.jhf holds 94 glyphs, fewer than"},
      {"    1 xxMWRF\n" + JhfFont("MWRF"), "f.jhf: bad pair count in glyph 0"},
      {"    1  0\n" + JhfFont("MWRF"), "f.jhf: bad pair count in glyph 0"},
      {JhfFont("MW\x01R"), "f.jhf: bad coordinate in glyph 0"},
      {"    1  3MWRF\n", "f.jhf: glyph cut short"},
      {"    1", "f.jhf: glyph header cut short"},
      // Ink at 45 in a cell from -50 to -50: widening the cell to the ink
      // would make it 140 wide, more than a cell can hold.
      {JhfFont("  \x7fR"), "f.jhf: glyph 0 is too wide for its cell"},
      {JhfFont("\x7f\x7f S"), "f.jhf: glyph 0 is too wide for its cell"},
  };
  for (const Case& c : cases) {
    const std::string error =
        ErrorOf([&] { ReadHersheyFont(c.file, "f.jhf"); });
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error)
        << "file starting " << c.file.substr(0, 20) << ": " << error;
  }
}

// A PSF1 font of 8x8 glyphs whose glyph i has rows i, i+1, ... and maps to
// the Unicode value table[i].
std::string PsfFont(const std::vector<uint16_t>& table, uint8_t mode = 2,
                    uint8_t height = 8) {
  const size_t count = (mode & 1) ? 512 : 256;
  std::string font = {0x36, 0x04, static_cast<char>(mode),
                      static_cast<char>(height)};
  for (size_t glyph = 0; glyph < count; ++glyph) {
    for (size_t row = 0; row < height; ++row) {
      font.push_back(static_cast<char>(glyph + row));
    }
  }
  for (size_t glyph = 0; glyph < count; ++glyph) {
    const uint16_t value = glyph < table.size() ? table[glyph] : 0xFFFD;
    font.push_back(static_cast<char>(value & 0xFF));
    font.push_back(static_cast<char>(value >> 8));
    font += "\xFF\xFF";
  }
  return font;
}

// ASCII at its own place, the glyph count reversed.
std::vector<uint16_t> AsciiTable() {
  std::vector<uint16_t> table(256, 0xFFFD);
  for (uint16_t code = 32; code < 127; ++code) table[255 - code] = code;
  return table;
}

TEST(ConsoleFontReader, FindsEachCharacterThroughTheUnicodeTable) {
  std::vector<uint16_t> table = AsciiTable();
  table[3] = 0x2591;  // light shade, code page 437's 0xB0
  const std::vector<fontgen::Glyph> glyphs =
      ReadConsoleFont(PsfFont(table), "f.psf", 8);
  ASSERT_EQ(glyphs.size(), 256u);
  EXPECT_EQ(glyphs['A'][0], 255 - 'A');
  EXPECT_EQ(glyphs['A'][7], 255 - 'A' + 7);
  EXPECT_EQ(glyphs[0xB0][0], 3);
  EXPECT_EQ(glyphs[0xB1], fontgen::Glyph(8, 0)) << "a character the font lacks";
  EXPECT_EQ(glyphs[0], fontgen::Glyph(8, 0)) << "code 0 stays blank";
}

TEST(ConsoleFontReader, ReadsGlyphsOfTheHeightAskedFor) {
  const std::vector<fontgen::Glyph> glyphs =
      ReadConsoleFont(PsfFont(AsciiTable(), 2, 16), "f.psf", 16);
  ASSERT_EQ(glyphs.size(), 256u);
  ASSERT_EQ(glyphs['A'].size(), 16u);
  EXPECT_EQ(glyphs['A'][15], 255 - 'A' + 15);
  EXPECT_EQ(
      ErrorOf([] { ReadConsoleFont(PsfFont(AsciiTable()), "f.psf", 16); }),
      "f.psf does not hold 8x16 glyphs");
}

TEST(ConsoleFontReader, ADamagedFileGivesAnErrorNamingIt) {
  const std::string sound = PsfFont(AsciiTable());
  std::vector<uint16_t> noA = AsciiTable();
  noA[255 - 'A'] = 0xFFFD;
  struct Case {
    std::string file;
    const char* error;
  };
  const Case cases[] = {
      {"", "f.psf is not a PSF1 console font"},
      {"\x36\x05\x02\x08" + sound.substr(4), "f.psf is not a PSF1"},
      {PsfFont(AsciiTable(), 0), "f.psf has no Unicode table"},
      {PsfFont(AsciiTable(), 2, 16), "f.psf does not hold 8x8 glyphs"},
      {sound.substr(0, 4 + 2047), "f.psf is cut short"},
      {sound.substr(0, sound.size() - 1), "f.psf: Unicode table cut short"},
      {PsfFont(noA), "f.psf lacks the printable character 65"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] {
                ReadConsoleFont(c.file, "f.psf", 8);
              }).substr(0, std::string(c.error).size()),
              c.error)
        << c.error;
  }
}

// Box-drawing glyphs as the VGA's text font draws them, '#' for ink.
struct BoxCase {
  uint8_t code;
  const char* rows[16];
};

fontgen::Glyph FromPicture(const char* const* rows, size_t height) {
  fontgen::Glyph glyph(height, 0);
  for (size_t y = 0; y < height; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (rows[y][x] == '#') glyph[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  return glyph;
}

std::string Picture(const fontgen::Glyph& glyph) {
  std::string out;
  for (uint8_t row : glyph) {
    for (int x = 0; x < 8; ++x) out += (row & (0x80 >> x)) != 0 ? '#' : '.';
    out += '\n';
  }
  return out;
}

// The single lines of a VGA-like 8x16 font: ─ on row 7, │ on columns 3-4;
// every double glyph given as its single one, as Debian's fonts do.
std::vector<fontgen::Glyph> SingleLineFont() {
  std::vector<fontgen::Glyph> glyphs(256, fontgen::Glyph(16, 0));
  glyphs[0xC4][7] = 0xFF;
  for (uint8_t& row : glyphs[0xB3]) row = 0x18;
  glyphs[0xCD] = glyphs[0xC4];
  glyphs[0xBA] = glyphs[0xB3];
  glyphs['A'][3] = 0x3C;
  return glyphs;
}

TEST(DoubleBoxLines, AreDrawnFromTheFontsSingleLines) {
  const BoxCase cases[] = {
      {0xC9,
       {"........", "........", "........", "........", "........", "..######",
        "..##....", "..##.###", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.", "..##.##."}},  // ╔
      {0xBC,
       {"..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "####.##.",
        ".....##.", "#######.", "........", "........", "........", "........",
        "........", "........", "........", "........"}},  // ╝
      {0xCD,
       {"........", "........", "........", "........", "........", "########",
        "........", "########", "........", "........", "........", "........",
        "........", "........", "........", "........"}},  // ═
      {0xBA,
       {"..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.", "..##.##."}},  // ║
      {0xB5,
       {"...##...", "...##...", "...##...", "...##...", "...##...", "#####...",
        "...##...", "#####...", "...##...", "...##...", "...##...", "...##...",
        "...##...", "...##...", "...##...",
        "...##..."}},  // ╡, where the title meets the frame
      {0xB7,
       {"........", "........", "........", "........", "........", "........",
        "........", "#######.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.",
        "..##.##."}},  // ╖: a single line runs to the far stroke
      {0xB6,
       {"..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "####.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.",
        "..##.##."}},  // ╢: ... stops at the near one of a pair
      {0xD7,
       {"..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "########", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.",
        "..##.##."}},  // ╫: ... and crosses it when it goes on
      {0xCE,
       {"..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "####.###",
        "........", "####.###", "..##.##.", "..##.##.", "..##.##.", "..##.##.",
        "..##.##.", "..##.##.", "..##.##.", "..##.##."}},  // ╬
  };
  std::vector<fontgen::Glyph> glyphs = SingleLineFont();
  fontgen::DrawDoubleBoxLines(glyphs);
  for (const BoxCase& c : cases) {
    EXPECT_EQ(Picture(glyphs[c.code]), Picture(FromPicture(c.rows, 16)))
        << "code " << int{c.code};
  }
}

TEST(DoubleBoxLines, LeaveEverySingleLineAndOtherGlyphAlone) {
  const std::vector<fontgen::Glyph> before = SingleLineFont();
  std::vector<fontgen::Glyph> glyphs = before;
  fontgen::DrawDoubleBoxLines(glyphs);
  for (const int code : {0xB3, 0xC4, 0xDA, 0xC5, int{'A'}, 0xDB}) {
    EXPECT_EQ(glyphs[static_cast<size_t>(code)],
              before[static_cast<size_t>(code)])
        << "code " << code;
  }
}

TEST(DoubleBoxLines, NeedTheFontsSingleLines) {
  // A font without a whole ─ row has no line to double: nothing is drawn.
  std::vector<fontgen::Glyph> glyphs = SingleLineFont();
  glyphs[0xC4][7] = 0x7E;
  const std::vector<fontgen::Glyph> before = glyphs;
  fontgen::DrawDoubleBoxLines(glyphs);
  EXPECT_EQ(glyphs, before);
}

}  // namespace
