// The face colours and the solved state.
#include "model/cube_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "support/scripted/cube_geometry.h"
#include "support/scripted/drawn_screen.h"
#include "support/scripted/known_screen.h"

namespace {

using CubeStateTest = DrawnScreenTest;

// Looks at what the fixture's start-up has left, without a call of its own, and holds it against
// the known table of colours.
TEST_F(CubeStateTest, StartUpFillsTheFaceColoursAndSolvesTheCube) {
  for (int face = 1; face <= 6; ++face) {
    EXPECT_EQ(FaceColour[face], known::SolvedColour[face]) << "face " << face;
  }
  EXPECT_EQ(CubeDifferences(SolvedColours(), CurrentCubeColours()), "");
}

TEST_F(CubeStateTest, ResetSolvesAnyCubeCentresIncludedAndDrawsNothing) {
  CubeColours turned = SolvedColours();
  ApplyTurn(turned, 3, 'R');
  ApplyTurn(turned, 5, 'L');
  ApplyTurn(turned, 1, 'R');
  CubeColours garbage{};
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      // Gives colours from 0 to 15 with no regard to faces. Face 1 gets 8 to 15 in slots 1 to 8
      // and 16 % 16 = 0 in its centre, so a reset that skipped the centres would be caught.
      garbage[face][slot] = static_cast<int16_t>((face * 7 + slot) % 16);
    }
  }
  struct Case {
    const char* name;
    CubeColours start;
  };
  const Case cases[] = {
      {"solved", SolvedColours()},
      {"three turns", turned},
      {"colours everywhere, centres too", garbage},
  };
  for (const Case& c : cases) {
    SetCubeColours(c.start);
    // Copied after the colours are set, so that a difference can come from ResetCube alone.
    const std::vector<uint8_t> screen(platform::Pixels(),
                                      platform::Pixels() + 640 * 480);
    ResetCube();
    EXPECT_EQ(CubeDifferences(SolvedColours(), CurrentCubeColours()), "")
        << c.name;
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), platform::Pixels()))
        << c.name << ": ResetCube drew";
  }
}

}  // namespace
