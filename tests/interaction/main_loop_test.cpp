// Whole sessions: the wait for one input at a time and the order in which
// each input is handled.
#include "interaction/main_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/mouse_layer.h"
#include "interaction/screen_probe.h"
#include "model/face_turns.h"
#include "support/scripted/session.h"

namespace {

using namespace probe;

class MainLoop : public SessionTest {
 protected:
  // The times at which each turn sweep began, in microseconds.
  std::vector<uint64_t> SweepStarts() const {
    std::vector<uint64_t> starts;
    for (const auto& change : backend.SpeakerLog()) {
      if (change.hz == 19) starts.push_back(change.at);
    }
    return starts;
  }
};

TEST_F(MainLoop, EachInputLeavesItsCodeKeysAsCharactersClicksAsMinusOne) {
  backend.KeyAt(1000, 'x');
  Click(2000, EmptyScreen);
  backend.ExtendedKeyAt(3000, 0x3B);  // F1: 0, then its scan code
  backend.KeyAt(4000, 27);
  ASSERT_EQ(RunSession(backend), 0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].inputCode, 'x');
  EXPECT_EQ(shots[2].inputCode, ClickCode);
  EXPECT_EQ(shots[3].inputCode, 0x3B);
  EXPECT_EQ(InputCode, QuitCode);
}

TEST_F(MainLoop, AKeyActsAtThePointerPositionOfTheLastPollBeforeIt) {
  Click(1000, FaceCentre[4]);
  Click(2000, FaceCentre[3]);
  Click(3000, UndoButton);
  // While that undo plays its sweep, a key comes and then the pointer
  // leaves UNDO. Keys are read first, so the mouse is not polled again
  // before the key is handled, and the key undoes too.
  backend.KeyAt(3050, 'k');
  Move(3060, EmptyScreen);
  Play(3);
  EXPECT_EQ(shots[3].moveCount, 0);
  EXPECT_EQ(shots[3].cube, SolvedColours())
      << CubeDifference(SolvedColours(), shots[3].cube);
}

// The pointer moved off SOUND and a key pressed in the same instant (as
// they come to a program that a move alone does not wake): the loop reads
// the mouse before it takes the key, so the key acts where the pointer is
// and SOUND stays off.
TEST_F(MainLoop, AKeyAfterAMoveActsWhereThePointerMoved) {
  Click(1000, SoundButton);
  Move(3000, EmptyScreen);
  backend.KeyAt(3000, 'k');
  Play(2);
  EXPECT_FALSE(shots[1].soundEnabled);
  EXPECT_FALSE(shots[2].soundEnabled);
  EXPECT_EQ(shots[2].inputCode, 'k');
}

TEST(MainLoopStart, AKeyWaitingBeforeTheFirstPollUsesThePositionHeldBefore) {
  // The second code of an extended key pressed at the front page is the
  // first input of play; no poll has set the position yet.
  ResetToFreshProcess();
  ObservingBackend backend;
  backend.ExtendedKeyAt(0, 0x48);
  MouseState.MouseX = 53;  // on QUIT
  MouseState.MouseY = 11;
  EXPECT_EQ(RunSession(backend), 0);
  EXPECT_TRUE(backend.SpeakerLog().empty());
}

TEST_F(MainLoop, HoldingAButtonOnACentreTurnsAgainEvery250msPlusTheTurn) {
  Click(1000, FaceCentre[3], LeftPress, 1000);
  Play(1);
  // Three counter-clockwise turns make one clockwise turn.
  EXPECT_EQ(shots[1].moveCount, 3);
  EXPECT_EQ(shots[1].cube, Face3Clockwise);

  // Each sweep is 91 steps of 2 ms, of which the first nine are silent.
  constexpr uint64_t Sweep = 91 * 2 * 1000, Wait = 250 * 1000;
  const std::vector<uint64_t> expected = {
      1000'000 + 18'000, 1000'000 + 18'000 + Sweep + Wait,
      1000'000 + 18'000 + 2 * (Sweep + Wait)};
  EXPECT_EQ(SweepStarts(), expected);
  EXPECT_TRUE(PicturesMatchCube(shots[1]));
}

TEST_F(MainLoop, KeysTypedDuringATurnAreHandledAfterwardsOneAtATime) {
  Click(1000, FaceCentre[3]);
  Click(2000, FaceCentre[4]);
  Click(3000, FaceCentre[5]);
  Click(4000, UndoButton);
  // While the undo's sweep plays.
  backend.KeyAt(4050, 'a');
  backend.KeyAt(4060, 'b');
  backend.KeyAt(4070, 'c');
  Play(4);
  const Snapshot& after = shots[4];
  EXPECT_EQ(after.moveCount, 0) << "the click and two keys undo, the third "
                                   "key finds nothing to undo";
  EXPECT_EQ(after.cube, SolvedColours());
  EXPECT_EQ(after.inputCode, 'c');
  EXPECT_TRUE(StatusLineBlank(after)) << "the last input was a key";
  EXPECT_EQ(SweepStarts().size(), 6u);
  EXPECT_TRUE(PicturesMatchCube(after));
}

TEST_F(MainLoop, TheCursorIsShownWhileWaitingAndHiddenAfterTheLoop) {
  Click(1000, FaceCentre[3]);
  backend.KeyAt(2000, 'q');
  std::vector<bool> shown;
  OnIdle(backend, [this, &shown] {
    shown.push_back(backend.CursorVisible() && MouseState.CursorShown);
  });
  backend.KeyAt(3000, 27);
  ASSERT_EQ(RunSession(backend), 0);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(backend.CursorVisible());
  EXPECT_FALSE(MouseState.CursorShown);
}

}  // namespace
