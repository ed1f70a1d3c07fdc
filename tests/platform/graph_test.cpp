// The drawing operations, pixel by pixel, on the scripted backend.
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/framebuffer.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using Point = std::pair<int, int>;  // x, y
using PointSet = std::set<Point>;

// Scans the whole 640x480 screen for one colour number, not an RGB value. The result is a set, so
// it compares with an expected shape whatever order the pixels were drawn in. It is sorted by x
// and then y, so begin() is the topmost pixel of the leftmost column, which the test of stroked
// text relies on.
PointSet PixelsOf(uint8_t colour) {
  PointSet found;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (platform::GetPixel(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

// Counts pixels of every colour but 0. Compared with the size of a PixelsOf set, it shows whether
// anything was drawn in another colour as well.
int CountNonZero() {
  int count = 0;
  const uint8_t* pixels = platform::Pixels();
  for (int i = 0; i < 640 * 480; ++i) count += pixels[i] != 0;
  return count;
}

// Starts inside out, so that the first pixel found replaces all four edges. On a blank screen it
// stays that way, and a width taken from it is negative, which fails any check for a least width.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Takes in every colour but 0, so the screen must be cleared of earlier drawings before the shape
// to be measured is drawn.
Box BoundsOfNonZero() {
  Box box;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (platform::GetPixel(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::string Describe(const PointSet& points) {
  std::string text;
  for (const auto& [x, y] : points) {
    text += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  }
  return text;
}

// Tests that use this fixture start with graphics running, both embedded records registered and a
// new backend. Tests of registration and start-up make their own backend with TEST instead,
// because they need a state from before InitGraph or special options.
class GraphTest : public ::testing::Test {
 protected:
  // The driver has to be registered before InitGraph, which otherwise ends with grFileNotFound. A
  // failed ASSERT here keeps the test body from running. Reading GraphResult at the end also
  // clears it for the test.
  void SetUp() override {
    ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
    ASSERT_GE(RegisterBGIfont(&TriplexFontData), 0);
    // InitGraph takes both by reference and puts the error code into driver when it fails, so they
    // have to be variables.
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }

  // Clears the screen first, so the result holds this line alone. The normal width is put back
  // afterwards because a line style stays in force until the next SetLineStyle and would thicken
  // later lines.
  PointSet DrawLine(int x1, int y1, int x2, int y2, uint16_t thickness) {
    ClearViewPort();
    SetColor(15);
    SetLineStyle(SolidLn, 0, thickness);
    Line(static_cast<int16_t>(x1), static_cast<int16_t>(y1),
         static_cast<int16_t>(x2), static_cast<int16_t>(y2));
    SetLineStyle(SolidLn, 0, NormWidth);
    return PixelsOf(15);
  }

  // A closed box outline in colour 13 (the outline colour of the scene).
  void Box13(int x1, int y1, int x2, int y2) {
    // Colour 13 and the normal width stay set after the call. Tests that draw something else next
    // choose their own colour.
    SetColor(13);
    SetLineStyle(SolidLn, 0, NormWidth);
    Rectangle(static_cast<int16_t>(x1), static_cast<int16_t>(y1),
              static_cast<int16_t>(x2), static_cast<int16_t>(y2));
  }

  // The default border is the colour Box13 draws with. The solid fill style in the given colour
  // stays set, so a later Bar without its own SetFillStyle would use it.
  void Fill(int x, int y, uint16_t colour, uint16_t border = 13) {
    SetFillStyle(SolidFill, colour);
    FloodFill(static_cast<int16_t>(x), static_cast<int16_t>(y), border);
  }

  platform::ScriptedBackend backend;
};

// --- Lines ------------------------------------------------------------------

struct ExactLine {
  const char* name;
  int x1, y1, x2, y2;
  uint16_t thickness;
  PointSet expected;
};

// Each pixel lies at the rounded place on the ideal line. In the shallow case y grows by 1/3 per
// step: x = 1 gives 0.33 and so 0, x = 2 gives 0.67 and so 1, x = 5 gives 1.67 and so 2. A thick
// line adds a copy on either side, above and below only when the line is wider than high.
TEST_F(GraphTest, LinesHitExactlyTheExpectedPixels) {
  const ExactLine cases[] = {
      {"a point", 5, 5, 5, 5, NormWidth, {{5, 5}}},
      {"horizontal",
       10,
       10,
       14,
       10,
       NormWidth,
       {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {"vertical", 7, 3, 7, 6, NormWidth, {{7, 3}, {7, 4}, {7, 5}, {7, 6}}},
      {"shallow",
       0,
       0,
       6,
       2,
       NormWidth,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {"steep",
       0,
       0,
       2,
       6,
       NormWidth,
       {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
      {"diagonal", 3, 9, 6, 6, NormWidth, {{3, 9}, {4, 8}, {5, 7}, {6, 6}}},
      {"thick horizontal: above and below",
       10,
       10,
       13,
       10,
       ThickWidth,
       {{10, 9},
        {11, 9},
        {12, 9},
        {13, 9},  //
        {10, 10},
        {11, 10},
        {12, 10},
        {13, 10},  //
        {10, 11},
        {11, 11},
        {12, 11},
        {13, 11}}},
      {"thick vertical: left and right",
       20,
       5,
       20,
       7,
       ThickWidth,
       {{19, 5},
        {20, 5},
        {21, 5},
        {19, 6},
        {20, 6},
        {21, 6},  //
        {19, 7},
        {20, 7},
        {21, 7}}},
      {"thick steep: left and right",
       20,
       20,
       21,
       23,
       ThickWidth,
       {{19, 20},
        {20, 20},
        {21, 20},
        {19, 21},
        {20, 21},
        {21, 21},  //
        {20, 22},
        {21, 22},
        {22, 22},
        {20, 23},
        {21, 23},
        {22, 23}}},
      {"thick diagonal counts as not wider than high",
       10,
       10,
       12,
       12,
       ThickWidth,
       {{9, 10},
        {10, 10},
        {11, 10},
        {10, 11},
        {11, 11},
        {12, 11},  //
        {11, 12},
        {12, 12},
        {13, 12}}},
      {"thick shallow: above and below",
       30,
       30,
       35,
       31,
       ThickWidth,
       {{30, 29},
        {31, 29},
        {32, 29},
        {33, 30},
        {34, 30},
        {35, 30},  //
        {30, 30},
        {31, 30},
        {32, 30},
        {33, 31},
        {34, 31},
        {35, 31},  //
        {30, 31},
        {31, 31},
        {32, 31},
        {33, 32},
        {34, 32},
        {35, 32}}},
  };
  for (const ExactLine& c : cases) {
    const PointSet forward = DrawLine(c.x1, c.y1, c.x2, c.y2, c.thickness);
    EXPECT_EQ(forward, c.expected) << c.name << ": drew " << Describe(forward)
                                   << "wanted " << Describe(c.expected);
    // Swapping the ends must not change a pixel, so the rounding may not depend on where the
    // stepping starts.
    const PointSet backward = DrawLine(c.x2, c.y2, c.x1, c.y1, c.thickness);
    EXPECT_EQ(backward, c.expected) << c.name << " drawn the other way";
  }
}

struct LineCase {
  const char* name;
  int x2, y2;  // from (100, 100)
};

// In every direction: one pixel per step of the major coordinate, never
// more than half a pixel off the ideal line, both ends included, the same
// pixels either way round; the thick line is the thin one and its copies
// one pixel to either side across the major direction.
TEST_F(GraphTest, LinesInEveryDirectionFollowTheIdealLine) {
  // The cases cover the eight octants, the four axes, two diagonals and two lines with a single
  // minor step. None has equal end points, so the major difference that is divided by below is
  // never zero.
  const LineCase cases[] = {
      {"east", 160, 100},        {"west", 40, 100},
      {"south", 100, 170},       {"north", 100, 30},
      {"ene", 161, 83},          {"nne", 117, 39},
      {"nnw", 83, 39},           {"wnw", 39, 83},
      {"wsw", 39, 117},          {"ssw", 83, 161},
      {"sse", 117, 161},         {"ese", 161, 117},
      {"south-east", 150, 150},  {"north-west", 50, 50},
      {"almost flat", 300, 101}, {"almost upright", 101, 300},
  };
  const int x1 = 100, y1 = 100;
  for (const LineCase& c : cases) {
    const PointSet thin = DrawLine(x1, y1, c.x2, c.y2, NormWidth);
    const int dx = c.x2 - x1, dy = c.y2 - y1;
    // Picks the coordinate that changes by one per pixel. On an exact diagonal either would do for
    // the thin line, so the tie may go to x here.
    const bool wide = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Both ends count: from (100,100) to (161,83) there are 61 steps and 62 pixels.
    EXPECT_EQ(thin.size(), static_cast<size_t>(steps + 1)) << c.name;
    EXPECT_TRUE(thin.count({x1, y1}) && thin.count({c.x2, c.y2}))
        << c.name << ": an end point is missing";
    std::set<int> majors;
    for (const auto& [x, y] : thin) {
      const double ideal = wide ? y1 + static_cast<double>(dy) * (x - x1) / dx
                                : x1 + static_cast<double>(dx) * (y - y1) / dy;
      const int minor = wide ? y : x;
      // Half a pixel is reached exactly in the almost flat case: at x = 200 the ideal y is 100.5,
      // so 100 and 101 are both allowed. The tiny extra term absorbs floating-point error. The
      // reversed drawing below must then settle the tie the same way.
      EXPECT_LE(std::abs(minor - ideal), 0.5 + 1e-9)
          << c.name << " at (" << x << "," << y << ")";
      majors.insert(wide ? x : y);
    }
    // Together with the count above, this shows that no major coordinate is skipped or used twice.
    EXPECT_EQ(majors.size(), thin.size()) << c.name << ": a doubled step";
    EXPECT_EQ(DrawLine(c.x2, c.y2, x1, y1, NormWidth), thin)
        << c.name << " reversed";

    PointSet expectedThick = thin;
    // Strictly greater here, unlike the test for the thin line: an exact diagonal gets its copies
    // to the left and right. With >= the south-east and north-west cases would expect them above
    // and below.
    const bool wider = std::abs(dx) > std::abs(dy);
    for (const auto& [x, y] : thin) {
      // Neighbouring copies overlap where the line steps, and the set keeps such pixels once.
      expectedThick.insert(wider ? Point{x, y - 1} : Point{x - 1, y});
      expectedThick.insert(wider ? Point{x, y + 1} : Point{x + 1, y});
    }
    EXPECT_EQ(DrawLine(x1, y1, c.x2, c.y2, ThickWidth), expectedThick)
        << c.name << " thick";
    EXPECT_EQ(DrawLine(c.x2, c.y2, x1, y1, ThickWidth), expectedThick)
        << c.name << " thick reversed";
  }
}

TEST_F(GraphTest, RectangleIsFourLinesInTheCurrentWidth) {
  Box13(10, 10, 20, 15);
  // The corners belong to two sides each, and the set holds them once.
  PointSet expected;
  for (int x = 10; x <= 20; ++x) {
    expected.insert({x, 10});
    expected.insert({x, 15});
  }
  for (int y = 10; y <= 15; ++y) {
    expected.insert({10, y});
    expected.insert({20, y});
  }
  EXPECT_EQ(PixelsOf(13), expected);

  ClearViewPort();
  SetColor(13);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(100, 100, 120, 110);
  // Each side is three pixels thick, centred on its coordinate: rows 99 to 101 and 109 to 111,
  // then columns 99 to 101 and 119 to 121. Corner pixels such as (99,99) are in neither loop, so
  // the test leaves them open.
  for (int x = 100; x <= 120; ++x) {
    for (int y : {99, 100, 101, 109, 110, 111}) {
      EXPECT_EQ(platform::GetPixel(x, y), 13) << x << "," << y;
    }
  }
  for (int y = 100; y <= 110; ++y) {
    for (int x : {99, 100, 101, 119, 120, 121}) {
      EXPECT_EQ(platform::GetPixel(x, y), 13) << x << "," << y;
    }
  }
  // What remains inside the thick sides, columns 102 to 118 and rows 102 to 108, must still be
  // background.
  for (int y = 102; y <= 108; ++y) {
    for (int x = 102; x <= 118; ++x) {
      EXPECT_EQ(platform::GetPixel(x, y), 0) << "inside at " << x << "," << y;
    }
  }
}

// --- Circles ----------------------------------------------------------------

TEST_F(GraphTest, CirclesHoldAFourConnectedFillAndStayOnePixelWide) {
  // The smallest radii matter most: at radius 1 the four extreme points enclose just the centre,
  // so a single missing pixel would let the fill out.
  for (int radius : {1, 2, 3, 5, 7, 10, 25, 60}) {
    const int cx = 200, cy = 200;
    ClearViewPort();
    SetColor(13);
    SetLineStyle(SolidLn, 0, ThickWidth);  // circles ignore the line width
    Circle(cx, cy, static_cast<uint16_t>(radius));
    SetLineStyle(SolidLn, 0, NormWidth);
    const PointSet outline = PixelsOf(13);
    for (const auto& [x, y] : outline) {
      // A second ring of pixels would lie a whole pixel off the radius, at (cx + radius + 1, cy)
      // for example, and break the 0.75 limit. This is how the test sees that the thick line style
      // set above has no effect.
      const double distance = std::hypot(x - cx, y - cy);
      EXPECT_LE(std::abs(distance - radius), 0.75)
          << "radius " << radius << " at " << x << "," << y;
      // Symmetric under mirroring and swapping the axes.
      EXPECT_TRUE(outline.count({2 * cx - x, y}) &&
                  outline.count({x, 2 * cy - y}) &&
                  outline.count({cx + (y - cy), cy + (x - cx)}))
          << "radius " << radius << " at " << x << "," << y;
    }
    // The extreme points must be there exactly, since the distance check alone would also accept
    // an outline with gaps.
    for (const Point& p : {Point{cx + radius, cy}, Point{cx - radius, cy},
                           Point{cx, cy + radius}, Point{cx, cy - radius}}) {
      EXPECT_TRUE(outline.count(p)) << "radius " << radius;
    }

    // Colour 4 marks the inside. It stays on the screen for the second fill, which starts outside
    // and has to leave it alone.
    Fill(cx, cy, 4);
    const PointSet inside = PixelsOf(4);
    EXPECT_FALSE(inside.empty()) << "radius " << radius;
    // Every filled pixel has the outline on all four sides of it.
    for (const auto& [x, y] : inside) {
      bool left = false, right = false, above = false, below = false;
      // Looks along the pixel's row and column for outline on both sides. A fill that got out
      // would reach pixels such as (0,0), which have no outline to their left or above them.
      for (const auto& [ox, oy] : outline) {
        left = left || (oy == y && ox < x);
        right = right || (oy == y && ox > x);
        above = above || (ox == x && oy < y);
        below = below || (ox == x && oy > y);
      }
      EXPECT_TRUE(left && right && above && below)
          << "radius " << radius << ": the fill leaked to " << x << "," << y;
    }
    EXPECT_EQ(PixelsOf(13), outline) << "radius " << radius;
    EXPECT_EQ(platform::GetPixel(0, 0), 0) << "radius " << radius;

    // And from outside, the inside stays untouched.
    Fill(0, 0, 2);
    // A fill paints over every colour except its border, so colour 4 could not survive if the
    // outline had an opening from outside.
    EXPECT_EQ(PixelsOf(4), inside) << "radius " << radius;
  }
}

TEST_F(GraphTest, ButtonSizedCircleFillsItsWholeDisc) {
  Box13(40, 0, 70, 22);  // the command bar's surroundings do not matter
  SetColor(13);
  Circle(53, 11, 7);
  Fill(53, 11, 8);
  for (int y = 0; y <= 22; ++y) {
    for (int x = 40; x <= 70; ++x) {
      const double distance = std::hypot(x - 53, y - 11);
      // The outline has radius 7, so pixels between distance 6 and 8 may be outline or fill and
      // are not checked. Nearer ones must be filled and farther ones must not.
      if (distance < 6) {
        EXPECT_EQ(platform::GetPixel(x, y), 8) << x << "," << y;
      } else if (distance > 8) {
        EXPECT_NE(platform::GetPixel(x, y), 8) << x << "," << y;
      }
    }
  }
}

// --- Bars -------------------------------------------------------------------

TEST_F(GraphTest, BarFillsBothCornersInclusiveWithoutOutline) {
  struct BarCase {
    const char* name;
    int x1, y1, x2, y2;
  };
  // Swapped corners must give the same bar: columns 10 to 12 and rows 20 to 23, 12 pixels in both
  // cases.
  const BarCase cases[] = {
      {"in order", 10, 20, 12, 23},
      {"corners swapped", 12, 23, 10, 20},
      {"one pixel", 30, 30, 30, 30},
      {"one row", 5, 7, 9, 7},
  };
  for (const BarCase& c : cases) {
    ClearViewPort();
    // The drawing colour differs from the fill colour on purpose: an outline drawn in 13 would
    // make the count of all pixels below larger than the bar.
    SetColor(13);
    SetFillStyle(SolidFill, 12);
    Bar(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
        static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2));
    PointSet expected;
    for (int x = std::min(c.x1, c.x2); x <= std::max(c.x1, c.x2); ++x) {
      for (int y = std::min(c.y1, c.y2); y <= std::max(c.y1, c.y2); ++y) {
        expected.insert({x, y});
      }
    }
    EXPECT_EQ(PixelsOf(12), expected) << c.name;
    EXPECT_EQ(CountNonZero(), static_cast<int>(expected.size()))
        << c.name << ": something besides the bar was drawn";
  }
}

// --- Flood fill -------------------------------------------------------------

TEST_F(GraphTest, FloodFillDoesNotPassADiagonalGap) {
  // Two squares of background inside solid colour 13, touching only at a
  // corner: the fill must stay in the first.
  SetFillStyle(SolidFill, 13);
  Bar(90, 90, 120, 120);
  // Background is colour 0, so a solid bar in that colour cuts a hole into the block.
  SetFillStyle(SolidFill, 0);
  Bar(100, 100, 104, 104);
  Bar(105, 105, 109, 109);
  // The squares touch only between (104,104) and (105,105), a diagonal step. The fill moves to the
  // four direct neighbours, so it stays within the first 5x5 square, 25 pixels.
  Fill(102, 102, 4);
  EXPECT_EQ(PixelsOf(4).size(), 25u);
  EXPECT_EQ(platform::GetPixel(104, 104), 4);
  EXPECT_EQ(platform::GetPixel(105, 105), 0);
  EXPECT_EQ(platform::GetPixel(109, 109), 0);

  // A 1-pixel diagonal line splits a box in two.
  ClearViewPort();
  Box13(10, 10, 40, 40);
  SetColor(13);
  Line(10, 10, 40, 40);
  Fill(30, 15, 4);
  const PointSet filled = PixelsOf(4);
  // The inside is 29x29, from 11 to 39 each way. The diagonal takes 29 pixels and leaves two equal
  // halves of 29 * 28 / 2 = 406.
  EXPECT_EQ(filled.size(), static_cast<size_t>(29 * 28 / 2));
  for (const auto& [x, y] : filled) {
    EXPECT_GT(x, y) << "leaked across the diagonal at " << x << "," << y;
  }
}

TEST_F(GraphTest, FloodFillBorderCountsOnlyItsLowFourBits) {
  // All five share the low bits of 13: 61 is 0x3D, 29 is 0x1D, 125 is 0x7D and 253 is 0xFD. A
  // border compared in full would match no pixel but for 13 itself, and the fill would run out to
  // (5,5).
  constexpr uint16_t Borders[] = {13, 61, 29, 125, 253};
  for (uint16_t border : Borders) {
    ClearViewPort();
    SetColor(61);  // draws 13
    Rectangle(10, 10, 30, 20);
    Fill(15, 15, 2, border);
    // Between the sides lie columns 11 to 29 and rows 11 to 19.
    EXPECT_EQ(PixelsOf(2).size(), static_cast<size_t>(19 * 9))
        << "border " << border;
    EXPECT_EQ(platform::GetPixel(5, 5), 0) << "border " << border;
  }
}

TEST_F(GraphTest, FloodFillPaintsOverEveryOtherColourInside) {
  struct SeedCase {
    const char* name;
    int x, y;
  };
  // A wall of the fill colour itself runs from border to border: the
  // region goes on behind it, whichever side the fill starts from.
  const SeedCase cases[] = {
      {"left of the wall", 25, 15},
      {"right of the wall", 35, 15},
      {"on the wall", 30, 20},
      {"in the dark grey patch", 15, 15},
  };
  for (const SeedCase& c : cases) {
    ClearViewPort();
    Box13(10, 10, 50, 30);
    SetFillStyle(SolidFill, 8);  // a dark grey patch (title, shadow)
    Bar(12, 12, 20, 20);
    SetFillStyle(SolidFill, 15);
    Bar(40, 25, 45, 28);
    SetFillStyle(SolidFill, 2);
    Bar(30, 11, 31, 29);
    // A fill that took its own colour to mean "already done" would stop at the wall from either
    // side, and would do nothing at all when started on it.
    Fill(c.x, c.y, 2);
    int wrong = 0;
    for (int y = 11; y <= 29; ++y) {
      for (int x = 11; x <= 49; ++x) wrong += platform::GetPixel(x, y) != 2;
    }
    EXPECT_EQ(wrong, 0) << c.name << ": pixels inside not filled";
    // The outline is 41 wide and 21 high: two full rows and two columns without their corners, 120
    // pixels. A smaller number would mean that the fill painted over its border.
    EXPECT_EQ(PixelsOf(13).size(), static_cast<size_t>(2 * 41 + 2 * 19))
        << c.name;
    // The inside was found fully filled above, so a total of exactly 39 * 19 = 741 also shows that
    // nothing outside the box got the fill colour.
    EXPECT_EQ(PixelsOf(2).size(), static_cast<size_t>(39 * 19)) << c.name;
  }
}

// Against a plain breadth-first search over 4-neighbours, on mazes of
// border pixels with pockets, combs and spirals that make a span fill turn
// back on itself in both directions.
TEST_F(GraphTest, FloodFillTakesExactlyTheConnectedRegion) {
  struct MazeCase {
    const char* name;
    int borderPercent;  // of random border pixels
    int otherPercent;   // of pixels in other colours, the fill's own too
    uint32_t seed;
  };
  const MazeCase cases[] = {
      {"open", 10, 20, 1},          {"dense", 35, 10, 2},
      {"near the limit", 40, 0, 3}, {"colourful", 25, 50, 4},
      {"sparse", 3, 0, 5},
  };
  const int left = 100, top = 80, width = 240, height = 180;
  for (const MazeCase& c : cases) {
    ClearViewPort();
    uint32_t state = c.seed;
    // A small generator with a fixed seed makes the same maze on every run. The unsigned product
    // wraps around at 32 bits by definition. The low eight bits are dropped because they repeat
    // after short periods, and the rest becomes a percentage from 0 to 99.
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % 100;
    };
    const uint8_t others[] = {8, 2, 15, 4};
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        const uint32_t roll = next();
        SetColor(0);
        if (roll < static_cast<uint32_t>(c.borderPercent)) {
          SetColor(13);
        } else if (next() < static_cast<uint32_t>(c.otherPercent)) {
          // Reached only for pixels that did not become border, so otherPercent is a share of the
          // remainder: with 25 and 50, about 37 of 100 pixels get another colour. The four colours
          // include 2, which the fill below uses.
          SetColor(others[next() % 4]);
        }
        // A line from a point to itself sets one pixel.
        Line(static_cast<int16_t>(x), static_cast<int16_t>(y),
             static_cast<int16_t>(x), static_cast<int16_t>(y));
      }
    }
    // Combs from the top and the bottom, and the frame that closes it all.
    SetColor(13);
    // Teeth from the top stop 20 short of the bottom, and those from the bottom, 6 columns further
    // on, start 20 below the top. The way through therefore winds up and down, with 5 columns
    // between teeth. They are drawn after the random pixels so that no hole remains in them.
    for (int x = left + 10; x < left + width - 10; x += 12) {
      Line(static_cast<int16_t>(x), top, static_cast<int16_t>(x),
           top + height - 20);
      Line(static_cast<int16_t>(x + 6), top + 20, static_cast<int16_t>(x + 6),
           top + height);
    }
    // Lies one pixel outside the maze on every side, so it covers none of the random pixels and
    // closes the region.
    Rectangle(left - 1, top - 1, left + width, top + height);

    // Starts from the middle, (220,170), and goes right past border pixels, because a fill that
    // starts on its border changes nothing.
    int seedX = left + width / 2, seedY = top + height / 2;
    while (platform::GetPixel(seedX, seedY) == 13) ++seedX;
    // The copy has to be made before the fill: the search and the comparison both need the colours
    // as they were.
    std::vector<uint8_t> before(platform::Pixels(),
                                platform::Pixels() + 640 * 480);
    std::vector<bool> reached(640 * 480, false);
    std::vector<Point> queue = {{seedX, seedY}};
    // Pixels are marked when they enter the queue, not when they leave it, so none is queued twice
    // and the queue's final size is the size of the region.
    reached[seedY * 640 + seedX] = true;
    for (size_t i = 0; i < queue.size(); ++i) {
      // Takes a copy of the point, since push_back below may move the vector's contents and would
      // leave a reference dangling.
      const auto [x, y] = queue[i];
      const Point around[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& [nx, ny] : around) {
        // Has to come before the index is formed: x = 640 would otherwise pass for the first pixel
        // of the next row, and y = 480 would read past the end.
        if (nx < 0 || nx > 639 || ny < 0 || ny > 479) continue;
        const size_t at = static_cast<size_t>(ny * 640 + nx);
        if (reached[at] || before[at] == 13) continue;
        reached[at] = true;
        queue.push_back({nx, ny});
      }
    }

    Fill(seedX, seedY, 2);
    int wrong = 0;
    for (size_t at = 0; at < before.size(); ++at) {
      // Pixels the search did not reach must keep their old colour, so the test catches a fill
      // that goes too far as well as one that stops short.
      const uint8_t expected = reached[at] ? 2 : before[at];
      // The increment runs for every mismatch, but only the first five are reported one by one.
      // The total appears in the check after the loop.
      if (platform::Pixels()[at] != expected && ++wrong <= 5) {
        ADD_FAILURE() << c.name << ": pixel " << at % 640 << "," << at / 640
                      << " is " << int{platform::Pixels()[at]} << ", wanted "
                      << int{expected};
      }
    }
    EXPECT_EQ(wrong, 0) << c.name << " (region of " << queue.size()
                        << " pixels)";
    // A start in a tiny sealed pocket would let nearly any fill pass, so the region must have a
    // useful size.
    EXPECT_GT(queue.size(), 50u) << c.name << ": the maze is too closed";
  }
}

TEST_F(GraphTest, FloodFillFollowsOnePixelCorridorsFromAnySeed) {
  struct CorridorCase {
    const char* name;
    int seedX, seedY;
  };
  const CorridorCase cases[] = {
      {"seed at the top", 150, 100},
      {"seed at the bottom", 150, 140},
      {"seed in the middle", 150, 120},
      {"seed at the end of the side arm", 170, 130},
  };
  for (const CorridorCase& c : cases) {
    ClearViewPort();
    SetFillStyle(SolidFill, 13);
    Bar(140, 90, 180, 150);
    SetFillStyle(SolidFill, 0);
    // The corridor has 41 pixels, rows 100 to 140. The arm adds 20, columns 151 to 170, and the
    // pixel where they meet is part of the corridor.
    Bar(150, 100, 150, 140);  // upright, 1 pixel wide
    Bar(151, 130, 170, 130);  // an arm to the right
    Fill(c.seedX, c.seedY, 4);
    EXPECT_EQ(PixelsOf(4).size(), 41u + 20u) << c.name;
  }
}

TEST_F(GraphTest, FloodFillFromOddSeedsChangesNothing) {
  struct SeedCase {
    const char* name;
    int x, y;
  };
  // Row 480 is the first one below the screen and column -1 the first one to its left. The last
  // case fits into int16_t, so the coordinates reach FloodFill unchanged.
  const SeedCase cases[] = {
      {"on the border", 10, 15},
      {"left of the screen", -1, 15},
      {"below the screen", 15, 480},
      {"far away", -30000, 30000},
  };
  for (const SeedCase& c : cases) {
    ClearViewPort();
    Box13(10, 10, 30, 20);
    Fill(c.x, c.y, 4);
    EXPECT_TRUE(PixelsOf(4).empty()) << c.name;
  }
}

TEST_F(GraphTest, FloodFillWithoutBorderCoversTheScreen) {
  SetColor(7);
  Line(0, 100, 639, 300);  // not the border colour
  // Nothing on the screen has colour 13, so only the screen's edges stop the fill, and the line in
  // colour 7 is painted over.
  Fill(320, 240, 14);
  EXPECT_EQ(PixelsOf(14).size(), 640u * 480u);
}

// --- Clipping ---------------------------------------------------------------

TEST_F(GraphTest, DrawingFarOutsideTheScreenIsClipped) {
  struct ClipCase {
    const char* name;
    std::function<void()> draw;
    size_t expected;  // pixels of colour 15
  };
  // The coordinates fit into int16_t but their differences do not: from -30000 to 30000 is 60000.
  // The circle leaves no pixel because the screen's corners are only 400 from its centre, well
  // within its radius of 1000.
  const ClipCase cases[] = {
      {"line across the screen", [] { Line(-30000, 5, 30000, 5); }, 640},
      {"upright line across", [] { Line(7, -30000, 7, 30000); }, 480},
      {"line wholly outside", [] { Line(-500, -20, 900, -400); }, 0},
      {"thick line on the top edge",
       [] {
         // The line covers rows -1, 0 and 1. The first is clipped, which leaves two rows of 640
         // pixels. The width is set back because it would carry over into the cases that follow.
         SetLineStyle(SolidLn, 0, ThickWidth);
         Line(-10, 0, 700, 0);
         SetLineStyle(SolidLn, 0, NormWidth);
       },
       1280},
      {"bar beyond every edge", [] { Bar(-30000, -30000, 30000, 30000); },
       640u * 480u},
      {"bar off to the right", [] { Bar(640, 0, 30000, 479); }, 0},
      {"circle bigger than the screen", [] { Circle(320, 240, 1000); }, 0},
      {"text far off", [] { OutTextXY(-30000, -30000, "ABC"); }, 0},
      {"stroked text far off",
       [] {
         // The stroked font stays selected until it is changed, so the case puts the bitmap font
         // back at size 1.
         SetTextStyle(TriplexFont, HorizDir, 4);
         OutTextXY(30000, 30000, "MIROLAZ");
         SetTextStyle(DefaultFont, HorizDir, 1);
       },
       0},
  };
  for (const ClipCase& c : cases) {
    ClearViewPort();
    SetColor(15);
    SetFillStyle(SolidFill, 15);
    c.draw();
    EXPECT_EQ(PixelsOf(15).size(), c.expected) << c.name;
  }
}

TEST_F(GraphTest, ShapesCutByTheEdgeKeepTheirVisiblePart) {
  SetColor(15);
  Circle(0, 0, 10);
  EXPECT_EQ(platform::GetPixel(10, 0), 15);
  EXPECT_EQ(platform::GetPixel(0, 10), 15);
  ClearViewPort();
  // Of the eight columns from 636 on, only 636 to 639 are on the screen, so 4 x 8 pixels remain.
  OutTextXY(636, 0, std::string(1, static_cast<char>(219)));  // a full block
  EXPECT_EQ(PixelsOf(15).size(), 4u * 8u);
}

// --- Colours and palette ----------------------------------------------------

TEST_F(GraphTest, ColoursUseOnlyTheirLowFourBits) {
  // The high bits drop out: 61 is 0x3D and draws 13, 28 is 0x1C and fills with 12, and 0x1F writes
  // text in 15.
  SetColor(61);
  Line(0, 0, 3, 0);
  EXPECT_EQ(platform::GetPixel(2, 0), 13);
  SetFillStyle(SolidFill, 28);
  Bar(10, 10, 11, 11);
  EXPECT_EQ(platform::GetPixel(11, 11), 12);
  SetColor(0x1F);
  OutTextXY(100, 100, std::string(1, static_cast<char>(219)));
  EXPECT_EQ(platform::GetPixel(100, 100), 15);
}

TEST_F(GraphTest, DefaultPaletteShowsTheSixteenStandardColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
                                 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  uint32_t rgb[16];
  platform::PaletteRgb(rgb);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rgb[i], expected[i]) << "colour " << i;
  }
  PaletteType palette{};
  GetPalette(palette);
  EXPECT_EQ(palette.Size, 16);
  // Entries hold six-bit colour values, not their own numbers. Entry 6 holds 20, which shows as
  // 0xAA5500, and entries 8 to 15 hold 56 to 63.
  const int8_t values[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                             56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(palette.Colors[i], values[i]) << "entry " << i;
  }
}

TEST_F(GraphTest, SixBitColourValuesTurnIntoRgb) {
  struct ValueCase {
    int16_t value;
    uint32_t rgb;
  };
  // Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same three. So 20
  // = 16 + 4 gives green 0x55 and red 0xAA, 0xAA5500, and 42 = 32 + 8 + 2 gives 0x55AA55.
  const ValueCase cases[] = {
      {0, 0x000000},  {1, 0x0000AA},  {8, 0x000055},  {9, 0x0000FF},
      {4, 0xAA0000},  {32, 0x550000}, {36, 0xFF0000}, {18, 0x00FF00},
      {20, 0xAA5500}, {7, 0xAAAAAA},  {56, 0x555555}, {61, 0xFF55FF},
      {63, 0xFFFFFF}, {42, 0x55AA55},
  };
  for (const ValueCase& c : cases) {
    SetPalette(1, c.value);
    uint32_t rgb[16];
    platform::PaletteRgb(rgb);
    EXPECT_EQ(rgb[1], c.rgb) << "value " << c.value;
  }
}

TEST_F(GraphTest, ScenePaletteShowsBackgroundGreyAndOutlineBlack) {
  PaletteType before{};
  GetPalette(before);
  SetPalette(13, 0);
  // Only the look of entry 0 changes, to that of entry 7. Entry 13 stays black: the 0 given to
  // SetPalette is a colour value, not a reference to entry 0, which now shows grey.
  SetBkColor(7);
  uint32_t rgb[16];
  platform::PaletteRgb(rgb);
  EXPECT_EQ(rgb[0], 0xAAAAAAu);
  EXPECT_EQ(rgb[13], 0x000000u);
  EXPECT_EQ(rgb[7], 0xAAAAAAu);
  EXPECT_EQ(rgb[8], 0x555555u);
  EXPECT_EQ(rgb[15], 0xFFFFFFu);
  EXPECT_EQ(rgb[12], 0xFF5555u);
  EXPECT_EQ(before.Colors[13], 61) << "the copy keeps the old value";
  PaletteType after{};
  GetPalette(after);
  EXPECT_EQ(after.Colors[13], 0);

  SetBkColor(0);
  platform::PaletteRgb(rgb);
  EXPECT_EQ(rgb[0], 0x000000u) << "background back to entry 0";
}

// --- Results and messages ---------------------------------------------------

TEST(GraphMessages, EveryCodeHasItsText) {
  struct MessageCase {
    int16_t code;
    const char* text;
  };
  // The messages need neither a backend nor running graphics. Codes without a text of their own,
  // such as -15, -17 and positive ones, fall back to "Graphics error" with the number, down to the
  // lowest int16_t value.
  const MessageCase cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found ()"},
      {-4, "Invalid device driver file ()"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found ()"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file ()"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {-17, "Graphics error (-17)"},
      {1, "Graphics error (1)"},
      {-32768, "Graphics error (-32768)"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(GraphErrorMsg(c.code), c.text) << "code " << c.code;
  }
}

TEST_F(GraphTest, GraphResultIsResetByReading) {
  // Shows that nothing is left over from SetUp, so the codes read below come from this test's own
  // calls.
  EXPECT_EQ(GraphResult(), grOk);
  SetTextStyle(3, HorizDir, 1);  // a stroked font that was never registered
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(GraphResult(), grOk);
  // Font 3 is a known number without a registered font, while 11 is no font number at all, hence
  // the different code. Each second read gives grOk because the first one clears the result.
  SetTextStyle(11, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(GraphResult(), grOk);
}

// --- Registration and start
// ---------------------------------------------------

TEST(GraphRegistration, TheEmbeddedRecordsAreAccepted) {
  platform::ScriptedBackend backend;
  // A successful registration returns the record's own number, which is the one SetTextStyle takes
  // for the font. Failures return a negative value.
  EXPECT_EQ(RegisterBGIdriver(&EgaVgaDriver), VGA);
  EXPECT_EQ(RegisterBGIfont(&TriplexFontData), TriplexFont);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST(GraphRegistration, ASimulatedDamageIsRefused) {
  struct DamageCase {
    const char* name;
    platform::ScriptedBackend::Options options;
    bool driverAccepted, fontAccepted;
  };
  const DamageCase cases[] = {
      {"driver", {.damagedDriver = true}, false, true},
      {"font", {.damagedFont = true}, true, false},
      {"neither", {}, true, true},
  };
  for (const DamageCase& c : cases) {
    platform::ScriptedBackend backend(c.options);
    // The record passed in is the sound one: the damage comes from the backend's options.
    // GraphResult is read after each registration, which clears it, so a refused driver cannot
    // spoil the check of the font.
    const int16_t driver = RegisterBGIdriver(&EgaVgaDriver);
    if (c.driverAccepted) {
      EXPECT_GE(driver, 0) << c.name;
      EXPECT_EQ(GraphResult(), grOk) << c.name;
    } else {
      EXPECT_LT(driver, 0) << c.name;
      EXPECT_EQ(GraphResult(), grInvalidDriver) << c.name;
    }
    const int16_t font = RegisterBGIfont(&TriplexFontData);
    if (c.fontAccepted) {
      EXPECT_GE(font, 0) << c.name;
      EXPECT_EQ(GraphResult(), grOk) << c.name;
    } else {
      EXPECT_LT(font, 0) << c.name;
      EXPECT_EQ(GraphResult(), grInvalidFont) << c.name;
    }
  }
  // The damage goes with the backend that made it.
  platform::ScriptedBackend backend;
  EXPECT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  EXPECT_GE(RegisterBGIfont(&TriplexFontData), 0);
}

TEST(GraphRegistration, DamagedDriverCopiesAreRefused) {
  platform::ScriptedBackend backend;
  struct DriverCase {
    const char* name;
    std::function<void(BgiDriverRecord&)> damage;
  };
  // The first four cases leave the stored checksum out of step with the contents. The last two
  // compute it again after the change, so it matches and the mode count itself has to be refused.
  const DriverCase cases[] = {
      {"signature", [](BgiDriverRecord& r) { r.signature[0] ^= 0x20; }},
      {"mode width", [](BgiDriverRecord& r) { r.modes[0].width = 800; }},
      {"unused mode entry", [](BgiDriverRecord& r) { r.modes[3].colours = 2; }},
      {"checksum", [](BgiDriverRecord& r) { r.checksum ^= 1; }},
      {"no modes, checksum fixed",
       [](BgiDriverRecord& r) {
         r.modeCount = 0;
         r.checksum = DriverChecksum(r);
       }},
      {"too many modes, checksum fixed",
       [](BgiDriverRecord& r) {
         r.modeCount = 99;
         r.checksum = DriverChecksum(r);
       }},
  };
  for (const DriverCase& c : cases) {
    // Works on a copy because the embedded record is shared with the other tests.
    BgiDriverRecord copy = EgaVgaDriver;
    c.damage(copy);
    EXPECT_LT(RegisterBGIdriver(&copy), 0) << c.name;
    EXPECT_EQ(GraphResult(), grInvalidDriver) << c.name;
  }
  EXPECT_LT(RegisterBGIdriver(nullptr), 0);
  EXPECT_EQ(GraphResult(), grInvalidDriver);
}

TEST(GraphRegistration, DamagedFontCopiesAreRefused) {
  platform::ScriptedBackend backend;
  const BgiFontRecord& original = TriplexFontData;
  // The record only points to its strokes and glyphs, so copying the record does not copy them.
  // These vectors give the cases data they can change, and a case then points its copy of the
  // record at them.
  std::vector<BgiStrokeOp> ops(original.ops, original.ops + original.opCount);
  std::vector<BgiStrokeGlyph> glyphs(original.glyphs,
                                     original.glyphs + original.charCount);
  struct FontCase {
    const char* name;
    std::function<void(BgiFontRecord&)> damage;
  };
  const FontCase cases[] = {
      {"a stroke's coordinate",
       [&](BgiFontRecord& r) {
         ops[100].y = static_cast<int8_t>(ops[100].y + 1);
         r.ops = ops.data();
       }},
      {"a pen lifted",
       [&](BgiFontRecord& r) {
         ops[ops.size() - 1].draw ^= 1;
         r.ops = ops.data();
       }},
      {"a glyph's width",
       [&](BgiFontRecord& r) {
         glyphs[40].right = static_cast<int8_t>(glyphs[40].right + 1);
         r.glyphs = glyphs.data();
       }},
      {"cap height", [](BgiFontRecord& r) { r.capTop = -20; }},
      {"signature", [](BgiFontRecord& r) { r.signature[3] = 'X'; }},
      {"checksum", [](BgiFontRecord& r) { r.checksum += 1; }},
      {"strokes past the table, checksum fixed",
       [&](BgiFontRecord& r) {
         // The glyph now claims as many strokes as the whole table holds, so with any start but 0
         // it runs past the end. The checksum is computed after the change, which leaves the range
         // check to find it.
         glyphs[33].opCount = r.opCount;
         r.glyphs = glyphs.data();
         r.checksum = FontChecksum(r);
       }},
      {"more characters than exist, checksum fixed",
       [](BgiFontRecord& r) {
         // With the 95 or more characters of the font, codes from 200 on would run to at least
         // 294, past the highest code of 255.
         r.firstChar = 200;
         r.checksum = FontChecksum(r);
       }},
      {"no glyphs", [](BgiFontRecord& r) { r.glyphs = nullptr; }},
  };
  for (const FontCase& c : cases) {
    // Both vectors are filled again for each case, since an earlier one has changed them and two
    // faults at once would hide which one was found.
    ops.assign(original.ops, original.ops + original.opCount);
    glyphs.assign(original.glyphs, original.glyphs + original.charCount);
    BgiFontRecord copy = original;
    c.damage(copy);
    EXPECT_LT(RegisterBGIfont(&copy), 0) << c.name;
    EXPECT_EQ(GraphResult(), grInvalidFont) << c.name;
  }
  // An undamaged copy of the data is fine.
  ops.assign(original.ops, original.ops + original.opCount);
  BgiFontRecord copy = original;
  // The same strokes at another address must pass, so the check depends on the contents and not on
  // where they are stored.
  copy.ops = ops.data();
  EXPECT_GE(RegisterBGIfont(&copy), 0);
}

TEST(GraphStart, InitGraphFailures) {
  struct StartCase {
    const char* name;
    platform::ScriptedBackend::Options options;
    bool registerDriver;
    int16_t mode;
    int16_t result;
  };
  // Each case breaks one condition for starting and keeps the others, so the code shows which
  // check failed. A missing driver counts as a file not found.
  const StartCase cases[] = {
      {"no window", {.window = false}, true, VGAHi, grNotDetected},
      {"no driver registered", {}, false, VGAHi, grFileNotFound},
      {"a mode the driver lacks", {}, true, 0, grInvalidMode},
  };
  for (const StartCase& c : cases) {
    platform::ScriptedBackend backend(c.options);
    if (c.registerDriver) {
      ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
    }
    int16_t driver = VGA, mode = c.mode;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), c.result) << c.name;
    // A failed start must leave nothing half open, neither the graphics state nor the window.
    EXPECT_FALSE(platform::GraphicsActive()) << c.name;
    EXPECT_FALSE(backend.WindowOpen()) << c.name;
    EXPECT_EQ(driver, c.result) << c.name << ": the driver gets the code";
  }
}

TEST(GraphStart, InitGraphSetsTheOldLibrarysDefaults) {
  platform::ScriptedBackend backend;
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  // Leave some state behind that InitGraph must clear.
  SetColor(4);
  // Every setting here differs from what InitGraph should leave, so a value it forgot to reset
  // shows up in the checks below.
  SetFillStyle(SolidFill, 2);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetPalette(3, 0);
  Bar(0, 0, 639, 479);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(platform::GraphicsActive());
  EXPECT_TRUE(backend.WindowOpen());
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(CountNonZero(), 0) << "the screen starts in colour 0";
  PaletteType palette{};
  GetPalette(palette);
  EXPECT_EQ(palette.Colors[3], 3);

  // No colour, width, fill style or font is chosen from here on, so the results show the defaults.
  // The line covers columns 10 to 20, 11 pixels.
  Line(10, 10, 20, 10);
  EXPECT_EQ(PixelsOf(15).size(), 11u) << "colour 15, 1 pixel wide";
  Bar(100, 100, 101, 101);
  EXPECT_EQ(platform::GetPixel(100, 100), 15) << "solid fill in colour 15";
  ClearViewPort();
  OutTextXY(200, 200, std::string(3, static_cast<char>(219)));
  EXPECT_EQ(PixelsOf(15).size(), 3u * 64u) << "the 8x8 font at size 1";
}

TEST(GraphStart, PresentsOnlyWhatChanged) {
  platform::ScriptedBackend backend;
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  platform::PresentIfChanged();
  EXPECT_EQ(backend.PresentCount(), 0) << "nothing before InitGraph";
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");

  struct Step {
    const char* name;
    std::function<void()> change;
    int presents;
  };
  // The numbers are running totals, not presents per step: a step that changes nothing visible
  // repeats the number before it. The order of the steps therefore matters.
  const Step steps[] = {
      {"the cleared screen", [] {}, 1},
      {"nothing new", [] {}, 1},
      {"a line", [] { Line(0, 0, 5, 5); }, 2},
      {"a palette entry", [] { SetPalette(2, 9); }, 3},
      {"the background", [] { SetBkColor(7); }, 4},
      {"a setting only", [] { SetColor(3); }, 4},
      {"a fill", [] { FloodFill(300, 300, 13); }, 5},
  };
  for (const Step& s : steps) {
    s.change();
    platform::PresentIfChanged();
    EXPECT_EQ(backend.PresentCount(), s.presents) << s.name;
    ASSERT_EQ(backend.LastPresented().size(), 640u * 480u) << s.name;
    // Also checked after steps without a new present, where the last picture shown must still
    // match the screen.
    EXPECT_TRUE(std::equal(backend.LastPresented().begin(),
                           backend.LastPresented().end(), platform::Pixels()))
        << s.name;
  }

  CloseGraph();
  EXPECT_FALSE(platform::GraphicsActive());
  EXPECT_FALSE(backend.WindowOpen());
  // Drawing after CloseGraph is allowed but leads to no further present, so the total stays at 5.
  Line(0, 10, 5, 10);
  platform::PresentIfChanged();
  EXPECT_EQ(backend.PresentCount(), 5) << "nothing after CloseGraph";
}

TEST(GraphStart, ResetGraphicsForgetsRegistrations) {
  platform::ScriptedBackend backend;
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SetTextStyle(DefaultFont, HorizDir, 3);
  platform::ResetGraphics();
  EXPECT_FALSE(platform::GraphicsActive());
  EXPECT_EQ(GraphResult(), grOk);
  // Sets the driver again so that the second start asks for the same thing as the first. It
  // differs only in that the registration is gone.
  driver = VGA;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
}

// --- Text -------------------------------------------------------------------

TEST_F(GraphTest, TitleFitsItsPlaceAndFillsIt) {
  SetColor(8);
  SetLineStyle(SolidLn, 0, ThickWidth);  // stroked text ignores the width
  SetTextStyle(TriplexFont, HorizDir, 4);
  ASSERT_EQ(GraphResult(), grOk);
  OutTextXY(436, 25, "MIROLAZ");
  const PointSet thickDrawn = PixelsOf(8);
  EXPECT_EQ(static_cast<int>(thickDrawn.size()), CountNonZero())
      << "only the current colour is drawn";
  // The title has columns 436 to 638 and rows 25 to 72 to itself, 203 by 48 pixels. The checks
  // bound it from both sides: it may not go beyond that, and it has to fill at least 170 by 36.
  const Box box = BoundsOfNonZero();
  EXPECT_GE(box.left, 436);
  EXPECT_LE(box.right, 638);
  EXPECT_EQ(box.top, 25) << "the capitals start at the point";
  EXPECT_LE(box.bottom, 72);
  EXPECT_GE(box.bottom - box.top + 1, 36) << "the capitals fill the height";
  EXPECT_GE(box.right - box.left + 1, 170) << "the letters fill the width";

  ClearViewPort();
  SetLineStyle(SolidLn, 0, NormWidth);
  OutTextXY(436, 25, "MIROLAZ");
  EXPECT_EQ(PixelsOf(8), thickDrawn);
}

TEST_F(GraphTest, StrokedTextIsBoldAndAdvancesPerGlyph) {
  SetColor(15);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(100, 100, "I");
  const Box one = BoundsOfNonZero();
  // The upright stem of an I is solid: no gap between its strokes.
  const int middle = (one.top + one.bottom) / 2;
  // Counts all coloured pixels in the middle row, whether or not they touch. The loop after it
  // finds the longest unbroken stretch, and the two are equal only without a gap: a row like ##.#
  // would give 3 and 2.
  int run = 0;
  for (int x = one.left; x <= one.right; ++x) {
    run = platform::GetPixel(x, middle) == 15 ? run + 1 : run;
  }
  EXPECT_GE(run, 4) << "the stem is several pixels wide";
  int longest = 0;
  for (int x = one.left, current = 0; x <= one.right; ++x) {
    current = platform::GetPixel(x, middle) == 15 ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  EXPECT_EQ(longest, run) << "the stem has a hole";

  // Text drawn in one call equals its pieces drawn one after the other at
  // the advance of the first.
  ClearViewPort();
  OutTextXY(100, 100, "II");
  const PointSet together = PixelsOf(15);
  ClearViewPort();
  OutTextXY(100, 100, "I");
  const PointSet first = PixelsOf(15);
  // Taking away the pixels of the first letter leaves those of the second, as long as the two do
  // not overlap.
  PointSet second;
  for (const auto& [x, y] : together) {
    if (!first.count({x, y})) second.insert({x, y});
  }
  ASSERT_FALSE(second.empty());
  // Sets are ordered by x first, so both begin() pixels lie in the leftmost column of their letter
  // and the difference is the advance.
  const int shift = second.begin()->first - first.begin()->first;
  // For a letter from column 100 to 110 the advance must be at least 11, so the next one starts
  // right of it. The upper limit keeps the gap from growing beyond about one letter's width and 10
  // pixels.
  EXPECT_GT(shift, one.right - one.left) << "glyphs must not overlap";
  EXPECT_LT(shift, 2 * (one.right - one.left + 1) + 10);
}

TEST_F(GraphTest, BitmapTextHasEightPixelCells) {
  const std::string block(1, static_cast<char>(219));
  for (int n : {1, 2, 5, 13}) {
    ClearViewPort();
    SetColor(15);
    std::string text;
    for (int i = 0; i < n; ++i) text += block;
    OutTextXY(20, 30, text);
    const Box box = BoundsOfNonZero();
    EXPECT_EQ(box.left, 20) << n;
    EXPECT_EQ(box.top, 30) << n;
    // The full block has no blank edge, so the bounds show the cells themselves: 13 characters
    // from column 20 end at 20 + 104 - 1 = 123.
    EXPECT_EQ(box.right, 20 + 8 * n - 1) << n << " characters";
    EXPECT_EQ(box.bottom, 37) << n;
    EXPECT_EQ(CountNonZero(), 64 * n) << n;
  }

  // Pieces drawn one cell apart make the same picture as the whole string.
  const std::string label = " QUIT         RESET";
  ClearViewPort();
  OutTextXY(0, 8, label);
  const PointSet whole = PixelsOf(15);
  ClearViewPort();
  for (size_t i = 0; i < label.size(); ++i) {
    // Each character is placed 8 pixels after the one before. The pictures match only if the
    // advance is the same for all characters, spaces included.
    OutTextXY(static_cast<int16_t>(8 * i), 8, label.substr(i, 1));
  }
  EXPECT_EQ(PixelsOf(15), whole);
  // Without this, a call that drew nothing would pass the comparison above.
  EXPECT_FALSE(whole.empty());

  // Size 2 doubles every pixel.
  ClearViewPort();
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(50, 50, block + block);
  // At size 2 a cell is 16 x 16, or 256 pixels, and two cells end at column 81.
  EXPECT_EQ(CountNonZero(), 2 * 256);
  EXPECT_EQ(BoundsOfNonZero().right, 50 + 32 - 1);
}

TEST(GraphText, TriplexWithoutRegistrationFallsBackToTheBitmapFont) {
  platform::ScriptedBackend backend;
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  // The refused style must leave text usable: two blocks measure 16 by 8, the bitmap font at size
  // 1 and not at the size 4 that was asked for.
  OutTextXY(10, 10, std::string(2, static_cast<char>(219)));
  const Box box = BoundsOfNonZero();
  EXPECT_EQ(box.right - box.left + 1, 16);
  EXPECT_EQ(box.bottom - box.top + 1, 8);
}

}  // namespace
