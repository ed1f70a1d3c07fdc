// RESET, UNDO and SCRAMBLE.
#include "model/cube_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "display/scene.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_state.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "support/scripted/cube_geometry.h"
#include "support/scripted/drawn_screen.h"

namespace {

// One quarter turn as the tests write it down: a face from 1 to 6 and 'L' or 'R'. Make hands it to
// the program.
struct Turn {
  int face;
  char direction;
};

// TurnFace takes no arguments but reads the two globals, so both must be set before the call. They
// still hold the turn afterwards, so a test that checks them sets them to known values first.
void Make(const Turn& turn) {
  CurrentFace = static_cast<FaceIndex>(turn.face);
  CurrentDirection = turn.direction;
  TurnFace();
}

// Compares both drawn pictures with CubeState and names each sticker that differs, as in " net
// 3.5"; an empty string means they agree. Slot 9, the centre, is not compared.
std::string PicturesDisagree() {
  std::string text;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 8; ++slot) {
      const std::string where =
          std::to_string(face) + "." + std::to_string(slot);
      if (BigViewColour(face, slot) != CubeState[face][slot]) {
        text += " big view " + where;
      }
      if (NetColour(face, slot) != CubeState[face][slot]) {
        text += " net " + where;
      }
    }
  }
  return text;
}

// The scramble and moves rows of the status panel.
std::vector<uint8_t> CountRows() {
  // The bounds are inclusive: 611 - 520 + 1 = 92 columns and 126 - 101 + 1 = 26 rows, one byte for
  // each pixel, row after row. Code that skips rows in the result counts in steps of 92.
  return ScreenRegion(520, 101, 611, 126);
}

// Draws both rows as they must look with these texts (empty: blank) and
// returns them; take what the program drew first.
std::vector<uint8_t> CountRowsShowing(const std::string& scramble,
                                      const std::string& moves) {
  SetFillStyle(SolidFill, 15);
  Bar(520, 101, 609, 126);
  SetColor(static_cast<uint16_t>(OutlineColour));
  OutTextXY(588, 102, scramble);
  OutTextXY(572, 117, moves);
  return CountRows();
}

// Sets the flag and repaints the SOUND disc together, because tests read the disc's pixel at (385,
// 11) as well as the flag. The fill spreads from that point to the outline: colour 8 for on, 7 for
// off.
void SoundOn(bool on) {
  SoundEnabled = on;
  SetFillStyle(SolidFill, on ? 8 : 7);
  FloodFill(385, 11, static_cast<uint16_t>(OutlineColour));
}

// Follows the links from the newest record to the null that ends the list, so that the number of
// records can be checked separately from MoveCount.
size_t HistoryLength() {
  size_t length = 0;
  for (const MoveRecord* r = MoveHistory; r != nullptr; r = r->link) ++length;
  return length;
}

using CommandTest = DrawnScreenTest;

// Brings about an empty history in four ways, then compares all that UNDO could touch with a
// snapshot taken just before the call. The cases share one program state, so a later case may
// start from a cube the earlier one left turned; the checks ask for no change, not for a solved
// cube.
TEST_F(CommandTest, UndoWithNothingToTakeBackDoesNothingAtAll) {
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"at start-up", [] {}},
      {"after RESET",
       [] {
         Make({2, 'L'});
         ResetCommand();
       }},
      {"after SCRAMBLE",
       [] {
         Make({2, 'L'});
         ScrambleCommand();
       }},
      {"after undoing everything",
       [] {
         Make({6, 'R'});
         UndoCommand();
       }},
  };
  for (const Case& c : cases) {
    c.before();
    // With the sound off a stray turn would leave no tones. The sound must be switched on after
    // the case's own steps, since SCRAMBLE leaves it off.
    SoundOn(true);
    // Known values that differ from what the cases leave behind, so that a write to either global
    // shows.
    CurrentFace = 5;
    CurrentDirection = 'L';
    const CubeColours cube = CurrentCubeColours();
    const std::vector<uint8_t> screen(platform::Pixels(),
                                      platform::Pixels() + 640 * 480);
    const size_t tones = backend.SpeakerLog().size();
    const uint64_t now = backend.Now();
    int cursorCalls = 0;
    // Counts shows and hides of the cursor, which would give away a repaint even when it leaves
    // the same pixels behind.
    backend.onCursor = [&](bool) { ++cursorCalls; };
    UndoCommand();
    // The callback refers to cursorCalls, which ends with this pass of the loop, so it must be
    // taken off before then.
    backend.onCursor = nullptr;

    EXPECT_EQ(CubeDifferences(cube, CurrentCubeColours()), "") << c.name;
    EXPECT_EQ(MoveCount, 0) << c.name;
    EXPECT_EQ(MoveHistory, nullptr) << c.name;
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), platform::Pixels()))
        << c.name << ": drew";
    EXPECT_EQ(cursorCalls, 0) << c.name;
    EXPECT_EQ(backend.SpeakerLog().size(), tones) << c.name << ": sounded";
    EXPECT_EQ(backend.Now(), now) << c.name;
    EXPECT_EQ(CurrentFace, 5) << c.name;
    EXPECT_EQ(CurrentDirection, 'L') << c.name;
    EXPECT_FALSE(Undoing) << c.name;
  }
}

TEST_F(CommandTest, UndoingEveryTurnGivesBackTheCubeOfBefore) {
  const std::vector<std::vector<Turn>> sequences = {
      {{4, 'L'}},
      {{1, 'R'}, {3, 'L'}},
      {{6, 'R'}, {6, 'R'}, {2, 'L'}, {5, 'R'}, {3, 'R'}, {4, 'L'}, {1, 'L'}},
  };
  for (const auto& turns : sequences) {
    SoundOn(false);
    Make({5, 'R'});  // not solved before the turns
    // Forgets the turn just made, so that the undos end at this unsolved cube. The list and the
    // count are separate and must be emptied together.
    ClearHistory(MoveHistory);
    MoveCount = 0;
    const CubeColours before = CurrentCubeColours();
    for (const Turn& turn : turns) Make(turn);
    const std::string name = std::to_string(turns.size()) + " turns";
    ASSERT_EQ(MoveCount, turns.size()) << name;

    // The body sees k from size - 1 down to 0, so k is both the index of the turn being undone and
    // the number of turns left. For {1, 'R'}, {3, 'L'} the first undo has k = 1: it turns face 3
    // to 'R' and leaves one record.
    for (size_t k = turns.size(); k-- > 0;) {
      UndoCommand();
      EXPECT_EQ(MoveCount, k) << name;
      EXPECT_EQ(HistoryLength(), k) << name;
      EXPECT_EQ(CurrentFace, turns[k].face) << name << ", undo " << k;
      EXPECT_EQ(CurrentDirection, turns[k].direction == 'R' ? 'L' : 'R')
          << name << ", undo " << k;
      EXPECT_FALSE(Undoing) << name;
    }
    EXPECT_EQ(CubeDifferences(before, CurrentCubeColours()), "") << name;
    EXPECT_EQ(MoveHistory, nullptr) << name;
    EXPECT_EQ(PicturesDisagree(), "") << name;
    const std::vector<uint8_t> drawn = CountRows();
    const std::vector<uint8_t> expected = CountRowsShowing("", "   0");
    // Skips 92 * 15 bytes, which are the 15 pixel rows 101 to 115 of the scramble count, and
    // compares rows 116 to 126 alone.
    EXPECT_TRUE(std::equal(drawn.begin() + 92 * 15, drawn.end(),
                           expected.begin() + 92 * 15))
        << name << ": moves row";

    // The history is empty by now, so a further UNDO must leave the cube and the zero count as
    // they are.
    const CubeColours undone = CurrentCubeColours();
    UndoCommand();
    EXPECT_EQ(CubeDifferences(undone, CurrentCubeColours()), "")
        << name << ": one UNDO too many";
    EXPECT_EQ(MoveCount, 0) << name;
  }
}

TEST_F(CommandTest, UndoTurnsTheRecordedFaceBackWithItsCue) {
  // The first turn is made silently, and the log's length is taken after it, so that the tones
  // counted below belong to the undo.
  SoundOn(false);
  Make({4, 'L'});
  SoundOn(true);
  const size_t tones = backend.SpeakerLog().size();
  UndoCommand();
  EXPECT_EQ(CurrentFace, 4);
  EXPECT_EQ(CurrentDirection, 'R');
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(CubeDifferences(SolvedColours(), CurrentCubeColours()), "");
  // The sweep sounds 19 to 100 Hz in steps of one, which is 82 changes, and a closing 0 for
  // silence makes 83.
  ASSERT_EQ(backend.SpeakerLog().size() - tones, 83u) << "the turn sweep";
  EXPECT_EQ(backend.SpeakerLog().back().hz, 0);
  EXPECT_TRUE(SoundEnabled);
}

// RESET is tried after turns, after scrambles and on a solved cube. Besides what it must clear,
// the test pins what it must leave alone: the sound setting, the current face and direction, and
// the last scramble turn.
TEST_F(CommandTest, ResetSolvesClearsAndShowsAZeroScrambleCount) {
  struct Case {
    const char* name;
    bool sound;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"after turns, sound on", true,
       [] {
         Make({1, 'R'});
         Make({3, 'L'});
         Make({2, 'R'});
       }},
      {"after turns, sound off", false,
       [] {
         Make({6, 'L'});
       }},
      {"after a scramble", false, [] { ScrambleCommand(); }},
      {"after a scramble and turns", true,
       [] {
         ScrambleCommand();
         Make({5, 'L'});
         Make({5, 'L'});
       }},
      {"on the solved cube", true, [] {}},
  };
  for (const Case& c : cases) {
    SoundOn(false);
    c.before();
    // Must follow the case's own steps, because a scramble among them switches the sound off.
    SoundOn(c.sound);
    CurrentFace = 2;
    CurrentDirection = 'R';
    const FaceIndex lastFace = LastScrambleFace;
    const TurnDirection lastDirection = LastScrambleDirection;
    const size_t tones = backend.SpeakerLog().size();
    ResetCommand();

    EXPECT_EQ(CubeDifferences(SolvedColours(), CurrentCubeColours()), "")
        << c.name;
    EXPECT_EQ(PicturesDisagree(), "") << c.name;
    EXPECT_EQ(MoveCount, 0) << c.name;
    EXPECT_EQ(MoveHistory, nullptr) << c.name;
    EXPECT_EQ(ScrambleCount, 0) << c.name;
    EXPECT_EQ(SoundEnabled, c.sound) << c.name;
    EXPECT_EQ(platform::GetPixel(385, 11), c.sound ? 8 : 7) << c.name;
    EXPECT_EQ(backend.SpeakerLog().size(), tones) << c.name;
    EXPECT_EQ(CurrentFace, 2) << c.name;
    EXPECT_EQ(CurrentDirection, 'R') << c.name;
    EXPECT_EQ(LastScrambleFace, lastFace) << c.name;
    EXPECT_EQ(LastScrambleDirection, lastDirection) << c.name;
    EXPECT_TRUE(MouseState.CursorShown) << c.name;
    EXPECT_TRUE(backend.CursorVisible()) << c.name;
    const std::vector<uint8_t> drawn = CountRows();
    // After RESET the scramble row reads " 0" in two places, while the moves row is blank and does
    // not show a zero.
    EXPECT_TRUE(drawn == CountRowsShowing(" 0", "")) << c.name;
  }
}

// The scramble's turns, seen at the moment each one repaints.
struct SeenTurn {
  FaceIndex face;
  TurnDirection direction;
  CubeColours cube;
};

TEST_F(CommandTest, ScrambleMakesItsCountOfSilentRandomTurnsFromSolved) {
  std::vector<SeenTurn> seen;
  // Hiding the cursor while Scrambling is set serves as the sign that a turn is being repainted;
  // by then the cube already holds the turn's result, so a copy taken here is the cube after that
  // turn.
  backend.onCursor = [&](bool visible) {
    if (visible || !Scrambling) return;
    // Each repaint hides the cursor more than once; a turn is new when the
    // cube has changed since.
    const CubeColours cube = CurrentCubeColours();
    // Face and direction alone would not do, since the same turn may come twice running. 3 'R'
    // followed by 3 'R' counts as two turns because the cubes differ.
    if (!seen.empty() && seen.back().face == CurrentFace &&
        seen.back().direction == CurrentDirection &&
        CubeDifferences(seen.back().cube, cube).empty()) {
      return;
    }
    seen.push_back({CurrentFace, CurrentDirection, cube});
  };

  std::set<int> counts;
  std::set<int> faces;
  std::set<char> directions;
  int sameFaceTwice = 0;
  for (int run = 0; run < 40; ++run) {
    // Start from something else each time: sound on or off, turns made.
    SoundOn(run % 2 == 0);
    // Makes run % 4 turns; run 3, for example, makes 6 'R', 5 'L' and 4 'R'.
    for (int k = 0; k < run % 4; ++k) Make({6 - k, k % 2 ? 'L' : 'R'});
    const std::string name = "scramble " + std::to_string(run + 1);
    // The last turn of the scramble before is kept across commands, and the first turn of the new
    // one is held against it too.
    const FaceIndex previousFace = LastScrambleFace;
    const TurnDirection previousDirection = LastScrambleDirection;
    const size_t tones = backend.SpeakerLog().size();
    seen.clear();
    ScrambleCommand();

    EXPECT_GE(ScrambleCount, 10) << name;
    EXPECT_LE(ScrambleCount, 35) << name;
    counts.insert(ScrambleCount);
    ASSERT_EQ(seen.size(), ScrambleCount) << name;
    // The replay starts from the solved cube whatever was turned before, so it also proves that
    // SCRAMBLE solves the cube first.
    CubeColours expected = SolvedColours();
    FaceIndex lastFace = previousFace;
    TurnDirection lastDirection = previousDirection;
    for (size_t k = 0; k < seen.size(); ++k) {
      const SeenTurn& turn = seen[k];
      const std::string which = name + ", turn " + std::to_string(k + 1);
      EXPECT_GE(turn.face, 1) << which;
      EXPECT_LE(turn.face, 5) << which;
      ASSERT_TRUE(turn.direction == 'L' || turn.direction == 'R') << which;
      // A face that comes up again must turn the same way as before; the other way would cancel
      // the turn just made.
      if (turn.face == lastFace) {
        EXPECT_EQ(turn.direction, lastDirection) << which << " turned back";
        ++sameFaceTwice;
      }
      ApplyTurn(expected, turn.face, turn.direction);
      EXPECT_EQ(CubeDifferences(expected, turn.cube), "") << which;
      faces.insert(turn.face);
      directions.insert(turn.direction);
      lastFace = turn.face;
      lastDirection = turn.direction;
    }
    EXPECT_EQ(CubeDifferences(expected, CurrentCubeColours()), "") << name;
    EXPECT_EQ(PicturesDisagree(), "") << name;
    EXPECT_EQ(LastScrambleFace, lastFace) << name;
    EXPECT_EQ(LastScrambleDirection, lastDirection) << name;
    EXPECT_EQ(CurrentFace, lastFace) << name;
    EXPECT_EQ(CurrentDirection, lastDirection) << name;
    EXPECT_FALSE(Scrambling) << name;
    // Holds for the even runs as well, which began with the sound on: SCRAMBLE switches it off and
    // leaves it off.
    EXPECT_FALSE(SoundEnabled) << name;
    EXPECT_EQ(platform::GetPixel(385, 11), 7) << name << ": SOUND disc";
    EXPECT_EQ(backend.SpeakerLog().size(), tones) << name << ": sounded";
    EXPECT_EQ(MoveCount, 0) << name;
    EXPECT_EQ(MoveHistory, nullptr) << name;
    EXPECT_TRUE(MouseState.CursorShown) << name;
    const std::vector<uint8_t> drawn = CountRows();
    EXPECT_TRUE(drawn == CountRowsShowing(Str(ScrambleCount, 2), "   0"))
        << name << ": status rows";
  }
  backend.onCursor = nullptr;
  // Face 6 is not among the faces a scramble turns.
  EXPECT_EQ(faces, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(directions, (std::set<char>{'L', 'R'}));
  // From 10 to 35 there are 26 possible counts, and 40 runs must bring more than ten of them.
  EXPECT_GT(counts.size(), 10u) << "the count hardly varies";
  // Without a repeated face the check against turning back would never have run.
  EXPECT_GT(sameFaceTwice, 0) << "no face came up twice in a row";
}

// Turns are not recorded while scrambling, and UNDO after a scramble has
// nothing to take back; later counted turns are undone as usual.
TEST_F(CommandTest, TurnsAfterAScrambleAreUndoneBackToTheScrambledCube) {
  ScrambleCommand();
  const CubeColours scrambled = CurrentCubeColours();
  Make({3, 'R'});
  Make({1, 'L'});
  EXPECT_EQ(MoveCount, 2);
  UndoCommand();
  UndoCommand();
  // One more UNDO than there were turns; it must not reach into the scramble.
  UndoCommand();
  EXPECT_EQ(CubeDifferences(scrambled, CurrentCubeColours()), "");
  EXPECT_EQ(MoveCount, 0);
}

}  // namespace
