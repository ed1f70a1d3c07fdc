// The three value fields of the status panel.
#include "display/status_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/scene_screen.h"
#include "interaction/face_selection.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"

namespace {

using scene_test::LineColour;
using scene_test::SceneScreen;
using scene_test::Snapshot;

constexpr uint8_t White = 15;

bool SameRect(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
              int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      size_t at = static_cast<size_t>(y * 640 + x);
      if (a[at] != b[at]) return false;
    }
  }
  return true;
}

struct FieldCase {
  const char* name;
  void (*show)();  // sets the value and writes the field
  const char* text;
  int x, y;
};

const FieldCase Fields[] = {
    {"moves 0",
     [] {
       MoveCount = 0;
       ShowMoveCount();
     },
     "   0", 572, 117},
    {"moves 42",
     [] {
       MoveCount = 42;
       ShowMoveCount();
     },
     "  42", 572, 117},
    {"moves 9999",
     [] {
       MoveCount = 9999;
       ShowMoveCount();
     },
     "9999", 572, 117},
    {"scramble 0",
     [] {
       ScrambleCount = 0;
       ShowScrambleCount();
     },
     " 0", 588, 102},
    {"scramble 35",
     [] {
       ScrambleCount = 35;
       ShowScrambleCount();
     },
     "35", 588, 102},
    {"time 0:03:07",
     [] {
       ElapsedTime = {0, 3, 7};
       ShowElapsedTime();
     },
     " 0: 3: 7", 539, 86},
    {"time 12:34:56",
     [] {
       ElapsedTime = {12, 34, 56};
       ShowElapsedTime();
     },
     "12:34:56", 539, 86},
    {"time 0:05:07",
     [] {
       ElapsedTime = {0, 5, 7};
       ShowElapsedTime();
     },
     " 0: 5: 7", 539, 86},
};

// The field shows exactly the expected text: the whole screen equals the
// start-up screen with that text written at the field's place in black.
TEST(StatusPanel, FieldTexts) {
  for (const FieldCase& c : Fields) {
    std::vector<uint8_t> expected;
    {
      SceneScreen screen;
      SetColor(LineColour);
      OutTextXY(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.text);
      expected = Snapshot();
    }
    SceneScreen screen;
    c.show();
    EXPECT_TRUE(Snapshot() == expected) << c.name;
    int right = c.x + 8 * static_cast<int>(std::string(c.text).size()) - 1;
    EXPECT_GT(CountColour(c.x, c.y, right, c.y + 7, LineColour), 8) << c.name;
  }
}

// Each write first blanks its bar, so an earlier, wider value leaves
// nothing behind.
TEST(StatusPanel, FieldsAreBlankedBeforeWriting) {
  struct Case {
    const char* name;
    void (*before)();
    void (*after)();
    void (*direct)();
  };
  const Case cases[] = {
      {"moves",
       [] {
         MoveCount = 8888;
         ShowMoveCount();
       },
       [] {
         MoveCount = 1;
         ShowMoveCount();
       },
       [] {
         MoveCount = 1;
         ShowMoveCount();
       }},
      {"scramble",
       [] {
         ScrambleCount = 88;
         ShowScrambleCount();
       },
       [] {
         ScrambleCount = 3;
         ShowScrambleCount();
       },
       [] {
         ScrambleCount = 3;
         ShowScrambleCount();
       }},
      {"time",
       [] {
         ElapsedTime = {88, 88, 88};
         ShowElapsedTime();
       },
       [] {
         ElapsedTime = {0, 0, 1};
         ShowElapsedTime();
       },
       [] {
         ElapsedTime = {0, 0, 1};
         ShowElapsedTime();
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> direct;
    {
      SceneScreen screen;
      c.direct();
      direct = Snapshot();
    }
    SceneScreen screen;
    c.before();
    c.after();
    EXPECT_TRUE(Snapshot() == direct) << c.name;
  }
}

// The scramble bar reaches over the moves field and leaves it white; the
// moves bar starts below the scramble text.
TEST(StatusPanel, ScrambleBlanksTheMovesField) {
  SceneScreen screen;
  MoveCount = 8888;
  ShowMoveCount();
  ASSERT_GT(CountColour(572, 117, 603, 124, LineColour), 8);
  ScrambleCount = 35;
  ShowScrambleCount();
  EXPECT_EQ(CountColour(520, 111, 609, 126, White), 90 * 16)
      << "moves field not blank";
  std::vector<uint8_t> withScramble = Snapshot();
  MoveCount = 8888;
  ShowMoveCount();
  EXPECT_TRUE(SameRect(withScramble, Snapshot(), 416, 75, 612, 115))
      << "writing the moves touched the scramble field";
}

// Each write blanks exactly its bar, both corners included: on a panel
// painted over in another colour, the bar is all that turns white or
// black.
TEST(StatusPanel, BarsCoverExactlyTheirRectangles) {
  struct Case {
    const char* name;
    void (*show)();
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {"elapsed time",
       [] {
         ElapsedTime = {1, 2, 3};
         ShowElapsedTime();
       },
       518, 85, 609, 97},
      {"scramble",
       [] {
         ScrambleCount = 12;
         ShowScrambleCount();
       },
       520, 101, 609, 126},
      {"moves",
       [] {
         MoveCount = 1234;
         ShowMoveCount();
       },
       520, 116, 609, 126},
  };
  constexpr uint8_t Painted = 3;
  for (const Case& c : cases) {
    SceneScreen screen;
    SetFillStyle(SolidFill, Painted);
    Bar(417, 76, 611, 139);
    c.show();
    std::string wrong;
    for (int y = 76; y <= 139; ++y) {
      for (int x = 417; x <= 611; ++x) {
        bool inBar = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        uint8_t colour = platform::GetPixel(x, y);
        bool ok =
            inBar ? colour == White || colour == LineColour : colour == Painted;
        if (!ok && wrong.size() < 200) {
          wrong += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
        }
      }
    }
    EXPECT_EQ(wrong, "") << c.name;
  }
}

// The labels end with their colon at x 517; no write reaches them, or
// anything else outside the fields.
TEST(StatusPanel, LabelsAndTheRestOfTheScreenAreNeverTouched) {
  SceneScreen screen;
  std::vector<uint8_t> start = Snapshot();
  ElapsedTime = {23, 59, 59};
  ShowElapsedTime();
  ScrambleCount = 35;
  ShowScrambleCount();
  MoveCount = 9999;
  ShowMoveCount();
  std::vector<uint8_t> after = Snapshot();
  EXPECT_TRUE(SameRect(start, after, 0, 0, 517, 479)) << "left of x 518";
  EXPECT_TRUE(SameRect(start, after, 610, 0, 639, 479)) << "right of x 609";
  EXPECT_TRUE(SameRect(start, after, 0, 0, 639, 84)) << "above the fields";
  EXPECT_TRUE(SameRect(start, after, 0, 127, 639, 479)) << "below them";
  EXPECT_TRUE(SameRect(start, after, 518, 98, 519, 126))
      << "left of the scramble and moves bars";
}

// The operations leave the colour at black and the fill solid white: a
// fill and a line drawn right after come out so.
TEST(StatusPanel, LeavesBlackColourAndWhiteFill) {
  SceneScreen screen;
  MoveCount = 5;
  ShowMoveCount();
  Line(290, 270, 350, 270);
  Bar(300, 280, 310, 290);
  EXPECT_EQ(platform::GetPixel(320, 270), LineColour);
  EXPECT_EQ(platform::GetPixel(305, 285), White);
}

}  // namespace
