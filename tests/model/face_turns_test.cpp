// The twelve quarter turns against the cube's geometry, the invariants of
// the pieces over long sequences, and the feedback of a turn.
#include "model/face_turns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/scene.h"
#include "display/status_panel.h"
#include "interaction/sound_cues.h"
#include "model/cube_state.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "support/scripted/cube_geometry.h"
#include "support/scripted/drawn_screen.h"
#include "support/scripted/known_screen.h"

namespace {

// Wide enough for nonsense too: one test passes faces such as 0 and 7 and directions such as 'X'.
struct Turn {
  int face;
  char direction;
};

// Gives the face followed by the direction, such as "3R", for failure messages.
std::string Name(const Turn& turn) {
  return std::to_string(turn.face) + turn.direction;
}

// Each turn stands next to its opposite, so going through the table in order undoes every first
// turn of a pair with the second. The random tests draw an index from 0 to 11 and rely on there
// being twelve entries.
constexpr Turn AllTurns[] = {{1, 'R'}, {1, 'L'}, {2, 'R'}, {2, 'L'},
                             {3, 'R'}, {3, 'L'}, {4, 'R'}, {4, 'L'},
                             {5, 'R'}, {5, 'L'}, {6, 'R'}, {6, 'L'}};

// Goes through the two globals that TurnFace reads. Whether the turn is also recorded and counted
// depends on Scrambling and Undoing at that moment.
void Make(const Turn& turn) {
  CurrentFace = static_cast<FaceIndex>(turn.face);
  CurrentDirection = turn.direction;
  TurnFace();
}

// The stickers of each piece of the cube, face and slot.
struct StickerRef {
  // Corners lie in the odd slots 1 to 7, edges in the even slots 2 to 8, and slot 9 is the centre.
  int face, slot;
};
// A corner fills all three stickers, an edge two. The unused third is {0, 0}, which names no
// sticker, so loops must stop at count.
struct Piece {
  StickerRef stickers[3];
  int count;
};
// Eight corners with three stickers and twelve edges with two make 24 + 24 = 48, which is each of
// the eight outer slots of the six faces once. Centres belong to no piece here.
constexpr Piece Pieces[] = {
    {{{1, 1}, {4, 3}, {6, 1}}, 3}, {{{1, 3}, {4, 1}, {5, 3}}, 3},
    {{{1, 5}, {3, 3}, {5, 1}}, 3}, {{{1, 7}, {3, 1}, {6, 3}}, 3},
    {{{2, 1}, {4, 7}, {5, 5}}, 3}, {{{2, 3}, {4, 5}, {6, 7}}, 3},
    {{{2, 5}, {3, 7}, {6, 5}}, 3}, {{{2, 7}, {3, 5}, {5, 7}}, 3},
    {{{1, 2}, {4, 2}}, 2},         {{{1, 4}, {5, 2}}, 2},
    {{{1, 6}, {3, 2}}, 2},         {{{1, 8}, {6, 2}}, 2},
    {{{2, 2}, {4, 6}}, 2},         {{{2, 4}, {6, 6}}, 2},
    {{{2, 6}, {3, 6}}, 2},         {{{2, 8}, {5, 6}}, 2},
    {{{3, 4}, {5, 8}}, 2},         {{{3, 8}, {6, 4}}, 2},
    {{{4, 4}, {6, 8}}, 2},         {{{4, 8}, {5, 4}}, 2},
};

// Finds the face that a colour belongs to on the solved cube, or 0 when it is no face's colour.
int FaceOfColour(int colour) {
  for (int face = 1; face <= 6; ++face) {
    if (known::SolvedColour[face] == colour) return face;
  }
  return 0;
}

// Faces are numbered in opposite pairs, 1 with 2, 3 with 4 and 5 with 6, so 3 gives 4 and 6 gives
// 5. For the 0 of an unknown colour it gives -1, which matches no face.
int Opposite(int face) {
  return face % 2 == 1 ? face + 1 : face - 1;
}

// What must hold after any sequence of turns; empty when it all does.
std::string BrokenInvariants() {
  std::string broken;
  // Indexed by colour. A colour is counted only once FaceOfColour has known it, so a stray value
  // in the cube is reported and does not become an index.
  int occurrences[16] = {};
  for (int face = 1; face <= 6; ++face) {
    if (CubeState[face][9] != known::SolvedColour[face]) {
      broken += " centre of " + std::to_string(face) + " moved;";
    }
    for (int slot = 1; slot <= 9; ++slot) {
      const int colour = CubeState[face][slot];
      if (FaceOfColour(colour) == 0) {
        broken += " " + std::to_string(face) + "." + std::to_string(slot) +
                  " holds no face colour;";
      } else {
        ++occurrences[colour];
      }
    }
  }
  for (int face = 1; face <= 6; ++face) {
    // Turns only move stickers about, so each colour must still occur nine times, the centre
    // included.
    if (occurrences[known::SolvedColour[face]] != 9) {
      broken +=
          " colour " + std::to_string(known::SolvedColour[face]) + " occurs " +
          std::to_string(occurrences[known::SolvedColour[face]]) + " times;";
    }
  }
  for (const Piece& piece : Pieces) {
    std::vector<int> faces;
    for (int k = 0; k < piece.count; ++k) {
      const StickerRef& s = piece.stickers[k];
      faces.push_back(FaceOfColour(CubeState[s.face][s.slot]));
    }
    for (size_t i = 0; i < faces.size(); ++i) {
      for (size_t j = i + 1; j < faces.size(); ++j) {
        // Two stickers of one piece lie on neighbouring faces of the solved cube, so they can
        // never show the same colour or those of opposite faces such as 3 and 4. This catches
        // stickers that were swapped between pieces while the colour counts stayed right.
        if (faces[i] == faces[j] || faces[i] == Opposite(faces[j])) {
          broken += " piece at " + std::to_string(piece.stickers[0].face) +
                    "." + std::to_string(piece.stickers[0].slot) +
                    " carries faces " + std::to_string(faces[i]) + " and " +
                    std::to_string(faces[j]) + ";";
        }
      }
    }
  }
  return broken;
}

// What the big views and the net show, against the cube state.
std::string PicturesDisagree() {
  std::string text;
  for (int face = 1; face <= 6; ++face) {
    // Stops before the centres; BrokenInvariants checks those in the cube state.
    for (int slot = 1; slot <= 8; ++slot) {
      const int colour = CubeState[face][slot];
      const std::string where =
          std::to_string(face) + "." + std::to_string(slot);
      if (BigViewColour(face, slot) != colour) text += " big view " + where;
      if (NetColour(face, slot) != colour) text += " net " + where;
    }
  }
  return text;
}

// The moves field as it must look for this count. Draws it over the
// screen, so take what the program drew first.
std::vector<uint8_t> MovesFieldShowing(uint16_t count) {
  const known::Field& field = known::MovesField;
  SetFillStyle(SolidFill, known::FieldPaper);
  Bar(field.bar.left, field.bar.top, field.bar.right, field.bar.bottom);
  SetColor(static_cast<uint16_t>(OutlineColour));
  // The count is set right-aligned in four places, so 2 is drawn as three blanks and a 2.
  OutTextXY(field.text.x, field.text.y, Str(count, 4));
  // Two columns beyond the bar: nothing is drawn there.
  return ScreenRegion(field.bar.left, field.bar.top, field.bar.right + 2,
                      field.bar.bottom);
}

// Runs with the sound off unless a test switches it on, so that turns bring no cue where none is
// being examined.
class FaceTurnTest : public DrawnScreenTest {
 protected:
  void SetUp() override {
    DrawnScreenTest::SetUp();
    // Comes after the base SetUp, so that nothing done there can set the flag again.
    SoundEnabled = false;
  }
};

TEST_F(FaceTurnTest, EachTurnFromTheSolvedCubeMovesItsLayerAsTheCubeDoes) {
  for (const Turn& turn : AllTurns) {
    // Solving first lets each turn be judged by itself, and a mistake in one turn cannot carry
    // over into the next.
    ResetCube();
    CubeColours expected = SolvedColours();
    ApplyTurn(expected, turn.face, turn.direction);
    Make(turn);
    EXPECT_EQ(CubeDifferences(expected, CurrentCubeColours()), "")
        << "turn " << Name(turn);
  }
}

// Both single-turn examples, written out sticker by sticker.
TEST_F(FaceTurnTest, ClockwiseTurnsOfFacesThreeAndOneFromSolved) {
  // The lists hold the twelve stickers round the turned face. The face's own stickers turn as
  // well, but on a solved cube they all have one colour, so nothing changes there.
  struct Changed {
    int face, slot, colour;
  };
  struct Example {
    Turn turn;
    std::vector<Changed> changed;
  };
  const Example examples[] = {
      {{3, 'R'},
       {{1, 5, 2},
        {1, 6, 2},
        {1, 7, 2},  // face 1 bottom row green
        {5, 7, 1},
        {5, 8, 1},
        {5, 1, 1},  // face 5 left column blue
        {2, 5, 14},
        {2, 6, 14},
        {2, 7, 14},  // face 2 yellow
        {6, 3, 15},
        {6, 4, 15},
        {6, 5, 15}}},
      {{1, 'R'},
       {{6, 1, 12},
        {6, 2, 12},
        {6, 3, 12},  // face 6 top row light red
        {4, 1, 2},
        {4, 2, 2},
        {4, 3, 2},  // face 4 green
        {5, 1, 4},
        {5, 2, 4},
        {5, 3, 4},  // face 5 red
        {3, 1, 14},
        {3, 2, 14},
        {3, 3, 14}}},
  };
  for (const Example& example : examples) {
    ResetCube();
    CubeColours expected = SolvedColours();
    for (const Changed& c : example.changed) {
      // Whatever is not listed keeps its solved colour, so the comparison also catches stickers
      // that moved and should not have.
      expected[c.face][c.slot] = static_cast<int16_t>(c.colour);
    }
    Make(example.turn);
    EXPECT_EQ(CubeDifferences(expected, CurrentCubeColours()), "")
        << "turn " << Name(example.turn);
  }
}

TEST_F(FaceTurnTest, OppositeTurnsUndoEachOtherAndFourTurnsComeRound) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 11);
  // Thirty turns with a fixed seed mix the cube in the geometry model alone. From the solved cube
  // the turning of a face's own stickers could not be seen.
  CubeColours start = SolvedColours();
  for (int k = 0; k < 30; ++k) {
    const Turn& t = AllTurns[pick(random)];
    ApplyTurn(start, t.face, t.direction);
  }
  for (const Turn& turn : AllTurns) {
    const Turn back = {turn.face, turn.direction == 'R' ? 'L' : 'R'};
    SetCubeColours(start);
    Make(turn);
    // A turn that did nothing would pass both checks below, so it must first be shown to change
    // the cube.
    EXPECT_NE(CubeDifferences(start, CurrentCubeColours()), "")
        << "turn " << Name(turn) << " changed nothing";
    Make(back);
    EXPECT_EQ(CubeDifferences(start, CurrentCubeColours()), "")
        << Name(turn) << " then " << Name(back);

    // Starts afresh, so that the four turns are judged even if the pair above went wrong.
    SetCubeColours(start);
    for (int k = 0; k < 4; ++k) Make(turn);
    EXPECT_EQ(CubeDifferences(start, CurrentCubeColours()), "")
        << "four times " << Name(turn);
  }
}

TEST_F(FaceTurnTest, LongRandomSequencesKeepEveryPieceWhole) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 11);
    ResetCube();
    CubeColours expected = SolvedColours();
    // Both checks run after each turn, so a failure names the first bad one. The expected cube is
    // carried along by ApplyTurn and never taken from the program, so an error cannot hide in it.
    for (int k = 0; k < 400; ++k) {
      const Turn& turn = AllTurns[pick(random)];
      Make(turn);
      ApplyTurn(expected, turn.face, turn.direction);
      const std::string broken = BrokenInvariants();
      const std::string differs =
          CubeDifferences(expected, CurrentCubeColours());
      ASSERT_EQ(broken, "")
          << "seed " << seed << " after turn " << k << " " << Name(turn);
      ASSERT_EQ(differs, "")
          << "seed " << seed << " after turn " << k << " " << Name(turn);
    }
    EXPECT_EQ(PicturesDisagree(), "") << "seed " << seed;
  }
}

TEST_F(FaceTurnTest, TheThreePicturesShowEveryTurn) {
  // The cube is not solved in between. As the table's neighbours cancel, the pictures are checked
  // by turns on a turned cube and on the solved one.
  for (const Turn& turn : AllTurns) {
    Make(turn);
    EXPECT_EQ(PicturesDisagree(), "") << "after " << Name(turn);
  }
}

// A face or direction that names no turn must leave everything alone and
// never write outside the cube.
TEST_F(FaceTurnTest, WhatNamesNoTurnChangesNothing) {
  const Turn nonsense[] = {{3, 'X'}, {3, 0},   {3, 'l'},   {3, 'r'},
                           {0, 'R'}, {7, 'L'}, {255, 'R'}, {0, 0}};
  // With the sound on, a cue played for a turn that is none would show in the speaker log.
  SoundEnabled = true;
  // One real turn gives an unsolved cube, a record and a count, so that clearing any of them by
  // mistake would be noticed.
  Make({5, 'L'});
  const CubeColours before = CurrentCubeColours();
  const std::vector<uint8_t> screen(platform::Pixels(),
                                    platform::Pixels() + 640 * 480);
  for (const Turn& turn : nonsense) {
    const size_t tones = backend.SpeakerLog().size();
    const uint16_t count = MoveCount;
    // Comparing the address of the newest record shows a push or a pop without reading the list.
    const MoveRecord* newest = MoveHistory;
    CurrentFace = static_cast<FaceIndex>(turn.face);
    CurrentDirection = turn.direction;
    TurnFace();
    const std::string name =
        std::to_string(turn.face) + "/" + std::to_string(turn.direction);
    EXPECT_EQ(CubeDifferences(before, CurrentCubeColours()), "") << name;
    EXPECT_EQ(MoveCount, count) << name;
    EXPECT_EQ(MoveHistory, newest) << name;
    EXPECT_EQ(backend.SpeakerLog().size(), tones) << name;
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), platform::Pixels()))
        << name << " drew";
    // The unusable values must stay in the globals as they were set, not be put right or cleared.
    EXPECT_EQ(CurrentFace, turn.face) << name;
    EXPECT_EQ(CurrentDirection, turn.direction) << name;
  }
}

TEST_F(FaceTurnTest, OnlyTurnsOutsideScrambleAndUndoAreRecordedAndCounted) {
  struct Case {
    bool scrambling, undoing, counted;
  };
  const Case cases[] = {{false, false, true},
                        {true, false, false},
                        {false, true, false},
                        {true, true, false}};
  for (const Case& c : cases) {
    ClearHistory(MoveHistory);
    MoveCount = 0;
    // Made with both flags off, so it is counted in each case and its record lies at the bottom of
    // the history.
    Make({2, 'R'});  // one counted turn before
    Scrambling = c.scrambling;
    Undoing = c.undoing;
    Make({4, 'L'});
    // Both flags are global, so they are cleared before the first check: an assertion that ends
    // the test early must not leave them set.
    Scrambling = false;
    Undoing = false;
    const std::string name = std::string("scrambling ") +
                             (c.scrambling ? "on" : "off") + ", undoing " +
                             (c.undoing ? "on" : "off");

    EXPECT_EQ(MoveCount, c.counted ? 2 : 1) << name;
    const std::vector<uint8_t> drawn = ScreenRegion(520, 116, 611, 126);
    EXPECT_TRUE(drawn == MovesFieldShowing(MoveCount)) << name << ": moves row";
    FaceIndex face = 0;
    TurnDirection direction = 0;
    bool empty = true;
    // Records come back newest first. In the counted case that is 4 'L', then 2 'R', then empty;
    // in the others 2 'R' comes at once.
    PopMove(MoveHistory, face, direction, empty);
    ASSERT_FALSE(empty) << name;
    if (c.counted) {
      EXPECT_EQ(face, 4) << name;
      EXPECT_EQ(direction, 'L') << name;
      PopMove(MoveHistory, face, direction, empty);
      ASSERT_FALSE(empty) << name;
    }
    EXPECT_EQ(face, 2) << name;
    EXPECT_EQ(direction, 'R') << name;
    PopMove(MoveHistory, face, direction, empty);
    EXPECT_TRUE(empty) << name << ": records beyond the count";
  }
}

// An uncounted turn still rewrites the moves row, also where it was blank.
TEST_F(FaceTurnTest, AnUncountedTurnRedrawsABlankMovesRow) {
  MoveCount = 0;
  ShowScrambleCount();  // blanks the moves row
  const std::vector<uint8_t> blank = ScreenRegion(520, 116, 611, 126);
  // Makes sure the row really is blank, all in colour 15, since otherwise a turn that drew nothing
  // might pass.
  ASSERT_EQ(blank, std::vector<uint8_t>(blank.size(), 15));
  Scrambling = true;
  Make({1, 'L'});
  Scrambling = false;
  const std::vector<uint8_t> drawn = ScreenRegion(520, 116, 611, 126);
  EXPECT_TRUE(drawn == MovesFieldShowing(0)) << "moves row";
}

// The sweep comes after the stickers have moved in the cube state and
// before the pictures show it.
TEST_F(FaceTurnTest, TheTurnCueSoundsBetweenTheMoveAndTheRepaint) {
  for (const Turn& turn : AllTurns) {
    for (bool enabled : {true, false}) {
      // The cube goes on from turn to turn, so the colours before and after are worked out anew
      // for each pass.
      const CubeColours before = CurrentCubeColours();
      CubeColours after = before;
      ApplyTurn(after, turn.face, turn.direction);
      std::vector<std::string> seen;
      // Runs at each tone change. At that moment the cube state must already equal after while the
      // big views and the net still show before; only disagreements are noted, so a good turn
      // leaves seen empty.
      backend.onTone = [&](uint16_t hz) {
        std::string state = CubeDifferences(after, CurrentCubeColours());
        std::string shown;
        for (int face = 1; face <= 6; ++face) {
          for (int slot = 1; slot <= 8; ++slot) {
            if (BigViewColour(face, slot) != before[face][slot] ||
                NetColour(face, slot) != before[face][slot]) {
              shown += " " + std::to_string(face) + "." + std::to_string(slot);
            }
          }
        }
        if (!state.empty() || !shown.empty()) {
          std::string line = "at " + std::to_string(hz) + " Hz state:";
          line += state;
          line += " repainted:";
          line += shown;
          seen.push_back(line);
        }
      };
      const size_t tones = backend.SpeakerLog().size();
      SoundEnabled = enabled;
      Make(turn);
      // The callback refers to variables of this pass, so it is removed before they go and before
      // the next turn.
      backend.onTone = nullptr;
      const std::string name =
          Name(turn) + (enabled ? " sound on" : " sound off");
      // 82 frequencies from 19 to 100 Hz and the closing 0 make 83. With the sound off there are
      // none, the callback never runs, and the final pictures alone are checked.
      EXPECT_EQ(backend.SpeakerLog().size() - tones, enabled ? 83u : 0u)
          << name;
      // The message is put together only when the check fails, and then seen has a first entry to
      // show.
      EXPECT_TRUE(seen.empty()) << name << ": " << seen.front();
      EXPECT_EQ(PicturesDisagree(), "") << name;
    }
  }
}

}  // namespace
