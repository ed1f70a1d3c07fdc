// The application icon: the reduction, the cut from the start-up screen
// and the PNG files the build installs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "icon_image.h"
#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"

namespace {

// Follows the icon from pixels in memory to PNG files on disk. Small hand-made images with known
// answers test Downscale and CutOut; then the real start-up screen, drawn on the scripted backend,
// is cut out and sampled at screen positions that MasterX and MasterY convert. The hand-drawn
// small icon is examined letter by letter. Last, the files written by RenderIcons are read back
// and compared with what RenderIcon and DrawIcon give in memory. Alpha is separate from the colour
// bytes, which are not multiplied by it.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

std::string Describe(Rgba p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " +
         std::to_string(p.b) + ", " + std::to_string(p.a) + ")";
}

// Pixels are given row by row from the top. Their number is not checked here, so the caller has to
// pass exactly width * height of them.
icon::Image MakeImage(int width, int height, const std::vector<Rgba>& pixels) {
  icon::Image image;
  image.width = width;
  image.height = height;
  for (const Rgba& p : pixels)
    image.rgba.insert(image.rgba.end(), {p.r, p.g, p.b, p.a});
  return image;
}

Rgba PixelAt(const icon::Image& image, int x, int y) {
  // Four bytes per pixel, row after row: in an image 8 wide, pixel (2, 3) starts at byte (3 * 8 +
  // 2) * 4 = 104. There is no range check, so x and y must lie inside the image.
  const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2],
          image.rgba[at + 3]};
}

// The smallest rectangle holding every pixel that is not fully transparent.
struct Box {
  // All four edges belong to the box, so its width is right - left + 1.
  int left, top, right, bottom;
};
Box OpaqueBox(const icon::Image& image) {
  // Starts inside out, so the first visible pixel sets all four edges. A wholly clear image
  // returns these values unchanged, with right below left.
  Box box = {image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (PixelAt(image, x, y).a == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Where a screen pixel of the cube view lands in the largest icon.
int MasterX(int screenX) {
  const icon::ScreenRect& area = icon::CubeViewArea;
  // Half of the room left over goes before the area, and the position within the area is added.
  // The edges of the area are inclusive, hence the + 1. With the numbers of the small cut-out test
  // below, columns 100 to 103 in an image of 8 start at (8 - 4) / 2 = 2, so screen column 101
  // lands at 3.
  return (icon::MasterSize - (area.right - area.left + 1)) / 2 + screenX -
         area.left;
}
int MasterY(int screenY) {
  const icon::ScreenRect& area = icon::CubeViewArea;
  return (icon::MasterSize - (area.bottom - area.top + 1)) / 2 + screenY -
         area.top;
}

constexpr Rgba Clear = {0, 0, 0, 0};
constexpr Rgba Black = {0, 0, 0, 255};
constexpr Rgba White = {255, 255, 255, 255};
constexpr Rgba Red = {0xAA, 0, 0, 255};           // colour 4
constexpr Rgba Yellow = {0xFF, 0xFF, 0x55, 255};  // colour 14

TEST(IconDownscale, AveragesWhatEachTargetPixelCovers) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<Rgba> source;
    int targetWidth, targetHeight;
    std::vector<Rgba> expected;
  };
  // Colours are weighted by alpha. Two black and two white pixels average 127.5, rounded to 128.
  // One opaque red pixel among three clear ones gives alpha 255 / 4 = 63.75, rounded to 64, while
  // the colour stays 0xAA because clear pixels carry no weight. From three columns to two, each
  // target covers one and a half source pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 =
  // 150.
  const Case cases[] = {
      {"black and white checker turns mid grey",
       2,
       2,
       {Black, White, White, Black},
       1,
       1,
       {{128, 128, 128, 255}}},
      {"an opaque pixel among clear ones keeps its colour",
       2,
       2,
       {Red, Clear, Clear, Clear},
       1,
       1,
       {{0xAA, 0, 0, 64}}},
      {"clear pixels stay clear",
       2,
       2,
       {Clear, Clear, Clear, Clear},
       1,
       1,
       {Clear}},
      {"three to two shares the middle pixel",
       3,
       1,
       {{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}},
       2,
       1,
       {{30, 30, 30, 255}, {150, 150, 150, 255}}},
      {"rows and columns reduce on their own",
       2,
       4,
       {Black, White, Black, White, White, White, White, White},
       1,
       2,
       {{128, 128, 128, 255}, White}},
      {"same size copies", 2, 1, {Red, Yellow}, 2, 1, {Red, Yellow}},
  };
  for (const Case& c : cases) {
    const icon::Image result = icon::Downscale(
        MakeImage(c.width, c.height, c.source), c.targetWidth, c.targetHeight);
    // The size is asserted before any pixel is read, since PixelAt would run past the buffer of a
    // smaller image.
    ASSERT_EQ(result.width, c.targetWidth) << c.name;
    ASSERT_EQ(result.height, c.targetHeight) << c.name;
    for (int y = 0; y < c.targetHeight; ++y) {
      for (int x = 0; x < c.targetWidth; ++x) {
        const Rgba got = PixelAt(result, x, y);
        const Rgba want =
            c.expected[static_cast<size_t>(y * c.targetWidth + x)];
        EXPECT_EQ(got, want)
            << c.name << " at (" << x << ", " << y << "): " << Describe(got)
            << " instead of " << Describe(want);
      }
    }
  }
}

// Averaging equal pixels must give back the same bytes at each size, including sizes where source
// pixels are shared between targets, so no rounding error may show. ASSERT stops at the first
// wrong pixel instead of reporting thousands.
TEST(IconDownscale, OneColourStaysExactAtEveryIconSize) {
  const icon::Image master =
      MakeImage(icon::MasterSize, icon::MasterSize,
                std::vector<Rgba>(icon::MasterSize * icon::MasterSize, Yellow));
  for (int size : icon::IconSizes) {
    const icon::Image result = icon::Downscale(master, size, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(PixelAt(result, x, y), Yellow)
            << size << "x" << size << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(IconCutOut, TakesOnlyTheAreaCentredWithTheGroundClear) {
  std::vector<uint8_t> screen(platform::ScreenWidth * platform::ScreenHeight,
                              9);  // all outside the area: never copied
  const icon::ScreenRect area = {100, 200, 103, 201};  // 4 x 2
  const uint8_t inside[2][4] = {{4, 0, 14, 15}, {0x13, 4, 4, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The screen holds one byte per pixel, a colour number, in rows of ScreenWidth.
      screen[(area.top + y) * platform::ScreenWidth + area.left + x] =
          inside[y][x];
    }
  }
  // Entries are 0xRRGGBB. Colours 0 and 3 are both black here, yet 0 is expected clear and 3
  // opaque: the colour number decides what is ground, not its palette value. Colour 9 gets a blue
  // that no expected pixel has, so anything copied from outside the area shows.
  uint32_t rgb[16] = {};
  rgb[3] = 0x000000;
  rgb[4] = 0xAA0000;
  rgb[9] = 0x5555FF;
  rgb[14] = 0xFFFF55;
  rgb[15] = 0xFFFFFF;
  const icon::Image image = icon::CutOut(screen.data(), rgb, area, 8);
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 8);
  // Colour 0x13 has colour number 3: only the low four bits count.
  const Rgba expected[2][4] = {{Red, Clear, Yellow, White},
                               {Black, Red, Red, Clear}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The 4 x 2 area is centred in 8 x 8: (8 - 4) / 2 = 2 gives columns 2 to 5, and (8 - 2) / 2
      // = 3 gives rows 3 and 4.
      const bool in = x >= 2 && x < 6 && y >= 3 && y < 5;
      const Rgba want = in ? expected[y - 3][x - 2] : Clear;
      EXPECT_EQ(PixelAt(image, x, y), want)
          << "(" << x << ", " << y << "): " << Describe(PixelAt(image, x, y));
    }
  }
}

TEST(IconCutOut, TheStartScreenGivesTheWholeCubeViewAndNothingElse) {
  platform::ScriptedBackend backend;
  ASSERT_TRUE(icon::DrawStartScreen());
  uint32_t rgb[16];
  // The palette and the pixels are both read while the graphics mode is still open, before
  // CloseGraph.
  platform::PaletteRgb(rgb);
  const icon::Image master = icon::CutOut(platform::Pixels(), rgb,
                                          icon::CubeViewArea, icon::MasterSize);
  CloseGraph();

  // The outline touches every side of the area: nothing of it is cut off,
  // and no background is kept around it.
  const icon::ScreenRect& area = icon::CubeViewArea;
  const Box box = OpaqueBox(master);
  EXPECT_EQ(box.left, MasterX(area.left));
  EXPECT_EQ(box.top, MasterY(area.top));
  EXPECT_EQ(box.right, MasterX(area.right));
  EXPECT_EQ(box.bottom, MasterY(area.bottom));

  struct Sample {
    const char* what;
    int x, y;  // on the screen
    Rgba colour;
  };
  // The edge samples expect opaque black and the background samples expect clear. Both have zero
  // colour bytes, so alpha alone tells the outline from the ground.
  const Sample samples[] = {
      {"centre of face 4", 200, 125, Red},
      {"a sticker of face 5", 55, 100, Yellow},
      {"a sticker of face 2", 125, 205, White},
      {"the left edge of the view", 50, 150, Black},
      {"the top edge of the view", 200, 49, Black},
      {"the background above face 5", 60, 60, Clear},
      {"the background right of face 2", 270, 245, Clear},
  };
  for (const Sample& s : samples) {
    const Rgba got = PixelAt(master, MasterX(s.x), MasterY(s.y));
    EXPECT_EQ(got, s.colour) << s.what << ": " << Describe(got);
  }
}

// The pieces of one letter of the drawn icon, by four-neighbourhood: the
// size of each.
std::vector<int> PiecesOf(char letter) {
  // Each cell of the letter not yet seen starts a new piece, which is then followed to its end, so
  // the sizes come in the order in which a scan by rows first meets the pieces.
  std::vector<int> sizes;
  bool seen[icon::DrawnSize][icon::DrawnSize] = {};
  for (int y0 = 0; y0 < icon::DrawnSize; ++y0) {
    for (int x0 = 0; x0 < icon::DrawnSize; ++x0) {
      if (seen[y0][x0] || icon::DrawnIcon[y0][x0] != letter) continue;
      int size = 0;
      std::vector<std::pair<int, int>> open = {{x0, y0}};
      seen[y0][x0] = true;
      while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        ++size;
        // Diagonal steps are left out: two stickers that touch only at a corner count as separate.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx;
          const int ny = y + dy;
          // The bounds come first, so that neither array is read outside its range.
          if (nx < 0 || ny < 0 || nx >= icon::DrawnSize ||
              ny >= icon::DrawnSize || seen[ny][nx] ||
              icon::DrawnIcon[ny][nx] != letter) {
            continue;
          }
          // Marked when it is pushed, not when it is popped; otherwise a cell reached from two
          // neighbours would be counted twice.
          seen[ny][nx] = true;
          open.push_back({nx, ny});
        }
      }
      sizes.push_back(size);
    }
  }
  return sizes;
}

// Legible at 16 pixels: each face shows its nine stickers whole, none
// running into another, held together by one outline.
TEST(IconDrawn, EachFaceShowsNineStickersApart) {
  for (int y = 0; y < icon::DrawnSize; ++y) {
    // Every row has to have its full length before its cells are read by index.
    ASSERT_EQ(std::string(icon::DrawnIcon[y]).size(),
              static_cast<size_t>(icon::DrawnSize))
        << "row " << y;
    for (int x = 0; x < icon::DrawnSize; ++x) {
      const char letter = icon::DrawnIcon[y][x];
      // A negative colour number is taken to mean that the letter is unknown; the dot is the clear
      // ground and needs no colour.
      EXPECT_TRUE(letter == '.' || icon::DrawnColour(letter) >= 0)
          << "(" << x << ", " << y << "): '" << letter << "'";
    }
  }
  const struct {
    char letter;
    const char* face;
    int stickerPixels;
  } faces[] = {{'r', "the square face (red)", 4},
               {'y', "the left face (yellow)", 2},
               {'w', "the lower face (white)", 2}};
  for (const auto& f : faces) {
    const std::vector<int> pieces = PiecesOf(f.letter);
    // Comparing whole vectors checks number and size at once. If two red stickers ran together,
    // there would be eight pieces, one of them with at least 8 pixels.
    EXPECT_EQ(pieces, std::vector<int>(9, f.stickerPixels)) << f.face;
  }
  EXPECT_EQ(PiecesOf('#').size(), 1u) << "the outline falls apart";
  EXPECT_EQ(icon::DrawnColour('#'), 13);
}

TEST(IconDrawn, TakesTheScreensColours) {
  // The palette is passed in, so the samples below can be expected in the colour constants of this
  // test. Entry 13 is the outline: black like an unset entry, but expected opaque at (6, 0).
  uint32_t rgb[16] = {};
  rgb[4] = 0xAA0000;
  rgb[13] = 0x000000;
  rgb[14] = 0xFFFF55;
  rgb[15] = 0xFFFFFF;
  const icon::Image image = icon::DrawIcon(rgb);
  ASSERT_EQ(image.width, icon::DrawnSize);
  ASSERT_EQ(image.height, icon::DrawnSize);
  const struct {
    int x, y;
    Rgba colour;
  } samples[] = {{0, 0, Clear},  {7, 1, Red},   {5, 2, Yellow},
                 {6, 10, White}, {6, 0, Black}, {15, 15, Clear}};
  for (const auto& s : samples) {
    EXPECT_EQ(PixelAt(image, s.x, s.y), s.colour)
        << "(" << s.x << ", " << s.y
        << "): " << Describe(PixelAt(image, s.x, s.y));
  }
}

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's
    // directory. Clearing it first removes what an earlier process with the same number may have
    // left; a missing directory is no error.
    dir_ = std::filesystem::temp_directory_path() /
           ("mirolaz_icons_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(IconFiles, EverySizeIsWrittenAsASquareCubeOnAClearGround) {
  // SetUp removed the directory and nothing creates it again, so RenderIcons has to make the whole
  // tree itself.
  ASSERT_TRUE(icon::RenderIcons(dir_.string()));
  uint32_t rgb[16];
  {
    // Lives in a block of its own, so this backend is gone before RenderIcon is called in the loop
    // below.
    platform::ScriptedBackend backend;
    ASSERT_TRUE(icon::DrawStartScreen());
    platform::PaletteRgb(rgb);
    CloseGraph();
  }
  // The middle of the centre sticker of face 4, in the largest icon.
  const double middleX = MasterX(200) + 0.5;
  const double middleY = MasterY(125) + 0.5;
  for (int size : icon::IconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    icon::Image image;
    ASSERT_TRUE(
        icon::ReadPng((dir_ / name / "apps" / "mirolaz.png").string(), image))
        << name;
    ASSERT_EQ(image.width, size) << name;
    ASSERT_EQ(image.height, size) << name;
    for (auto [x, y] : {std::pair{0, 0},
                        {size - 1, 0},
                        {0, size - 1},
                        {size - 1, size - 1}}) {
      EXPECT_EQ(PixelAt(image, x, y).a, 0)
          << name << " corner " << x << ", " << y;
    }
    // The window's icon comes from RenderIcon: the same as the file.
    EXPECT_EQ(icon::RenderIcon(size).rgba, image.rgba)
        << name << ": RenderIcon differs from the installed file";
    // This size is drawn by hand and not reduced, so it can be compared byte for byte. The reduced
    // sizes are sampled in the middle of a sticker, away from edges where colours blend.
    if (size == icon::DrawnSize) {
      EXPECT_EQ(image.rgba, icon::DrawIcon(rgb).rgba)
          << name << " is not the drawn icon";
    } else {
      const int x = static_cast<int>(middleX * size / icon::MasterSize);
      const int y = static_cast<int>(middleY * size / icon::MasterSize);
      EXPECT_EQ(PixelAt(image, x, y), Red)
          << name << " centre of face 4: " << Describe(PixelAt(image, x, y));
    }
    const Box box = OpaqueBox(image);
    // The difference is one less than the width. At size 16 it has to exceed 12, so the cube must
    // span at least 14 columns.
    EXPECT_GT(box.right - box.left, size * 3 / 4) << name << " is too narrow";
  }
}

TEST_F(IconFiles, PngKeepsEveryPixelAndRefusesWhatIsNoPng) {
  std::filesystem::create_directories(dir_);
  // Includes a clear pixel and a nearly clear one, {1, 2, 3, 4}, whose small colour bytes would be
  // lost if they were multiplied by alpha on the way.
  const icon::Image image =
      MakeImage(3, 2, {Red, Clear, Yellow, {1, 2, 3, 4}, White, Black});
  const std::string path = (dir_ / "round.png").string();
  ASSERT_TRUE(icon::WritePng(image, path));
  icon::Image back;
  ASSERT_TRUE(icon::ReadPng(path, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, image.rgba);

  const std::string text = (dir_ / "text.png").string();
  // The unnamed stream is destroyed at the end of this statement, so the text is written out and
  // the file closed before ReadPng opens it.
  std::ofstream(text) << "no picture here\n";
  EXPECT_FALSE(icon::ReadPng(text, back));
  // Nothing creates the directory "missing", so the file cannot be opened, and WritePng has to
  // report that instead of making the directory.
  EXPECT_FALSE(icon::WritePng(image, (dir_ / "missing" / "x.png").string()));
}

}  // namespace
