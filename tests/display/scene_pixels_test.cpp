// What the start-up screen shows, pixel by pixel where it is fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/scene_screen.h"
#include "display/screen_layout.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/regions.h"

namespace {

using regions::RegionMap;
using scene_test::Picture;
using scene_test::SceneScreen;
using scene_test::Snapshot;

constexpr uint8_t Background = 0, LightGray = 7, DarkGray = 8, White = 15;

// The pixels of a rectangle whose colour is not one of the allowed.
std::string Strays(int left, int top, int right, int bottom,
                   std::vector<uint8_t> allowed) {
  std::string strays;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      uint8_t c = platform::GetPixel(x, y);
      if (std::find(allowed.begin(), allowed.end(), c) == allowed.end() &&
          strays.size() < 200) {
        strays += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                  std::to_string(c) + "; ";
      }
    }
  }
  return strays;
}

TEST(ScenePixels, FixedPixels) {
  SceneScreen screen;
  struct Case {
    const char* what;
    int x, y;
    uint8_t colour;
  };
  const Case cases[] = {
      {"last column, beside the command bar", 639, 10, Background},
      {"last row, under the status-line bar", 300, 479, Background},
      {"right end of the command bar", 638, 10, White},
      {"bottom of the status-line bar", 300, 478, White},
      {"top-left corner of the command bar", 0, 0, White},
      {"top of the status-line bar", 0, 458, White},
      {"under the command bar", 300, 22, Background},
      {"above the status-line bar", 300, 457, Background},
      {"QUIT disc", 53, 11, LightGray},
      {"RESET disc", 168, 11, LightGray},
      {"UNDO disc", 274, 11, LightGray},
      {"SOUND disc", 385, 11, DarkGray},
      {"SCRAMBLE disc", 519, 11, LightGray},
      {"rim of the QUIT disc", 53, 4, scene_test::LineColour},
      {"outside the QUIT disc", 53, 2, White},
      {"panel border, top-left", 416, 75, scene_test::LineColour},
      {"panel border, bottom-right", 612, 140, scene_test::LineColour},
      {"inside the panel", 418, 77, White},
      {"between panel and shadow", 613, 141, Background},
      {"left of the panel", 415, 100, Background},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::GetPixel(c.x, c.y), c.colour)
        << c.what << " (" << c.x << ", " << c.y << ")";
  }
}

// Each disc is filled to its rim and the fill stays inside it.
TEST(ScenePixels, ButtonDiscsAreFilledWhole) {
  SceneScreen screen;
  RegionMap map(platform::Pixels());
  struct Disc {
    const char* name;
    int x;
    uint8_t colour;
  };
  const Disc discs[] = {{"QUIT", 53, LightGray},
                        {"RESET", 168, LightGray},
                        {"UNDO", 274, LightGray},
                        {"SOUND", 385, DarkGray},
                        {"SCRAMBLE", 519, LightGray}};
  for (const Disc& d : discs) {
    int label = map.Label(d.x, 11);
    ASSERT_NE(label, RegionMap::Border) << d.name;
    regions::Box box = map.Bounds(label);
    EXPECT_TRUE(box.left >= d.x - 7 && box.right <= d.x + 7 && box.top >= 4 &&
                box.bottom <= 18)
        << d.name << " disc leaks";
    EXPECT_GE(map.Members(label).size(), 100u) << d.name;
    for (regions::Pixel p : map.Members(label)) {
      ASSERT_EQ(platform::GetPixel(p.x, p.y), d.colour)
          << d.name << " disc at (" << p.x << ", " << p.y << ")";
    }
  }
}

// Inside its border the panel is white or black, nothing else: the labels
// are drawn after the fill, so their letters hold white too.
TEST(ScenePixels, PanelIsWhiteWithBlackLabels) {
  SceneScreen screen;
  EXPECT_EQ(Strays(417, 76, 611, 139, {White, scene_test::LineColour}), "");
  EXPECT_GT(CountColour(422, 86, 525, 124, scene_test::LineColour), 150);
}

TEST(ScenePixels, ShadowLiesAlongBottomAndRightOutsideTheBorder) {
  SceneScreen screen;
  EXPECT_EQ(Strays(419, 142, 615, 144, {DarkGray}), "") << "bottom shadow";
  EXPECT_EQ(Strays(614, 78, 616, 143, {DarkGray}), "") << "right shadow";
  EXPECT_EQ(Strays(417, 141, 418, 144, {Background}), "") << "bottom-left";
  EXPECT_EQ(Strays(613, 76, 616, 77, {Background}), "") << "top-right";
  EXPECT_EQ(Strays(416, 74, 616, 74, {Background}), "") << "above";
  EXPECT_EQ(Strays(415, 75, 415, 145, {Background}), "") << "left";
}

// The labels read as their texts: each word's pixels are those of the text
// drawn again on the empty white status-line bar.
TEST(ScenePixels, LabelsAreTheExpectedTexts) {
  struct Word {
    int left, right;  // x of the word's pixels in the label
  };
  struct Label {
    int x, y;
    const char* text;
    std::vector<Word> words;
  };
  const Label labels[] = {
      {422, 86, "Elapse Time: ", {{422, 525}}},
      {422, 102, "Scramble   : ", {{422, 525}}},
      {422, 117, "Moves      : ", {{422, 525}}},
      // The discs stand between the words.
      {0,
       8,
       " QUIT         RESET         UNDO         SOUND         SCRAMBLE",
       {{8, 39}, {112, 151}, {224, 255}, {328, 367}, {440, 503}}},
  };
  constexpr int CopyY = 462;
  for (const Label& label : labels) {
    SceneScreen screen;
    SetColor(scene_test::LineColour);
    OutTextXY(static_cast<int16_t>(label.x), CopyY, label.text);
    for (const Word& word : label.words) {
      EXPECT_GT(CountColour(word.left, label.y, word.right, label.y + 7,
                            scene_test::LineColour),
                10)
          << label.text;
      for (int dy = 0; dy < 8; ++dy) {
        for (int x = word.left; x <= word.right; ++x) {
          ASSERT_EQ(platform::GetPixel(x, label.y + dy),
                    platform::GetPixel(x, CopyY + dy))
              << "\"" << label.text << "\" at (" << x << ", " << label.y + dy
              << ")";
        }
      }
    }
  }
}

// The title is "MIROLAZ" in the stroked font, dark grey on the background.
TEST(ScenePixels, TitleIsTheNameInTheStrokedFont) {
  std::vector<uint8_t> drawn;
  {
    SceneScreen screen;
    EXPECT_EQ(Strays(420, 22, 639, 74, {Background, DarkGray}), "");
    EXPECT_GT(CountColour(436, 22, 639, 74, DarkGray), 200);
    drawn = Snapshot();
  }
  SceneScreen screen;
  SetFillStyle(SolidFill, Background);
  Bar(420, 22, 639, 74);
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetColor(DarkGray);
  OutTextXY(436, 25, "MIROLAZ");
  EXPECT_TRUE(Snapshot() == drawn);
}

// The credit line: one line of the default font at (400, 438) in black on
// the background, not reaching past the screen's right edge.
TEST(ScenePixels, CreditLine) {
  SceneScreen screen;
  EXPECT_GT(CountColour(400, 438, 639, 445, scene_test::LineColour), 20);
  EXPECT_EQ(Strays(400, 438, 639, 445, {Background, scene_test::LineColour}),
            "");
  EXPECT_EQ(Strays(232, 438, 399, 445, {Background}), "");
  EXPECT_EQ(Strays(380, 446, 639, 457, {Background}), "");
}

TEST(ScenePixels, PaletteShowsLightGreyBackgroundAndBlackLines) {
  SceneScreen screen;
  uint32_t rgb[16];
  platform::PaletteRgb(rgb);
  struct Case {
    int colour;
    uint32_t shows;
  };
  // The outlines' colour shows black, the background light grey; the face
  // and interface colours keep their standard look.
  const Case cases[] = {{0, 0xAAAAAA}, {13, 0x000000}, {1, 0x0000AA},
                        {2, 0x00AA00}, {4, 0xAA0000},  {7, 0xAAAAAA},
                        {8, 0x555555}, {12, 0xFF5555}, {14, 0xFFFF55},
                        {15, 0xFFFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(rgb[c.colour], c.shows) << "colour " << c.colour;
  }
  EXPECT_EQ(OutlineColour, 61);
}

// Every face shows its solved colour in both views and in the net, its
// centre included, and every sticker is that colour to its lines.
TEST(ScenePixels, EveryFaceInItsColour) {
  SceneScreen screen;
  RegionMap map(platform::Pixels());
  for (Picture picture : {Picture::BigView, Picture::Net}) {
    for (int face = 1; face <= 6; ++face) {
      for (int slot = 1; slot <= 9; ++slot) {
        scene_test::Point m = scene_test::StickerMiddle(picture, face, slot);
        int label = map.Label(m.x, m.y);
        ASSERT_NE(label, RegionMap::Border)
            << scene_test::StickerName(picture, face, slot);
        int wrong = 0;
        for (regions::Pixel p : map.Members(label)) {
          if (platform::GetPixel(p.x, p.y) != known::SolvedColour[face]) {
            ++wrong;
          }
        }
        EXPECT_EQ(wrong, 0) << scene_test::StickerName(picture, face, slot);
      }
    }
  }
}

// What DrawScene leaves set: colour 13, 1-pixel lines, the default font
// at size 1. Drawn on the empty background between the pictures, a line
// and a text come out as with those settings made explicitly.
TEST(ScenePixels, LeavesOutlineColourThinLinesAndTheDefaultFont) {
  auto drawProbe = [] {
    Line(290, 270, 350, 270);
    Line(300, 280, 340, 300);
    OutTextXY(290, 310, "Wq7");
  };
  std::vector<uint8_t> asLeft;
  {
    SceneScreen screen;
    drawProbe();
    asLeft = Snapshot();
  }
  SceneScreen screen;
  SetColor(scene_test::LineColour);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetTextStyle(DefaultFont, HorizDir, 1);
  drawProbe();
  EXPECT_TRUE(Snapshot() == asLeft);
  EXPECT_EQ(platform::GetPixel(320, 270), scene_test::LineColour);
  EXPECT_EQ(platform::GetPixel(320, 269), Background) << "line too wide";
  EXPECT_EQ(platform::GetPixel(320, 271), Background) << "line too wide";
  EXPECT_GT(CountColour(290, 310, 313, 317, scene_test::LineColour), 10);
  EXPECT_EQ(CountColour(290, 318, 320, 330, scene_test::LineColour), 0)
      << "text taller than the 8x8 font";
}

}  // namespace
