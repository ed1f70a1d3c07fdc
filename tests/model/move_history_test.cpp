// The stack of counted turns, and what happens when no memory is left for
// a record.
#include "model/move_history.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "interaction/sound_cues.h"
#include "model/face_turns.h"
#include "support/scripted/cube_geometry.h"
#include "support/scripted/drawn_screen.h"

namespace {
// Tests the linked list of moves behind UNDO, first directly through PushMove, PopMove and
// ClearHistory on a list owned by the fixture, then through TurnFace, which works on the global
// MoveHistory and MoveCount. Lack of memory is simulated by a replaced nothrow operator new that
// returns null while this flag is set. The flag acts on the whole program, so a test raises it
// just around the call that has to fail, and both fixtures lower it again in TearDown in case a
// test stops halfway.
bool NoMemoryLeft = false;
}  // namespace

// Lets a test take the memory away from the records, which are the only
// allocations of the program that ask not to be thrown at.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (NoMemoryLeft) return nullptr;
  try {
    // Forwarding to the throwing form lets the ordinary operator delete release the memory. The
    // exception has to be caught here, because one leaving a noexcept function ends the program.
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

struct Move {
  FaceIndex face;
  TurnDirection direction;
};

class MoveHistoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    NoMemoryLeft = false;
    // Also frees the records left behind when an ASSERT ends a test early.
    ClearHistory(history);
  }
  MoveRecord* history = nullptr;
};

TEST_F(MoveHistoryTest, PopsTheNewestFirstAndThenReportsEmpty) {
  const std::vector<std::vector<Move>> sequences = {
      {{3, 'R'}, {5, 'L'}},
      {{1, 'L'}},
      {{6, 'R'}, {6, 'R'}, {2, 'L'}, {4, 'R'}, {1, 'L'}},
  };
  for (const auto& pushed : sequences) {
    for (const Move& move : pushed) {
      ASSERT_TRUE(PushMove(history, move.face, move.direction));
    }
    // The test compares before it decrements, so three pushes are visited as k = 2, 1, 0 and the
    // wrapped unsigned value never reaches the body.
    for (size_t k = pushed.size(); k-- > 0;) {
      FaceIndex face = 0;
      TurnDirection direction = 0;
      // Starts as the opposite of the expected answer, so a pop that forgets to write it is
      // noticed.
      bool empty = true;
      PopMove(history, face, direction, empty);
      const std::string name = "pop of push " + std::to_string(k + 1) + " of " +
                               std::to_string(pushed.size());
      EXPECT_FALSE(empty) << name;
      EXPECT_EQ(face, pushed[k].face) << name;
      EXPECT_EQ(direction, pushed[k].direction) << name;
    }
    // Neither 42 nor 'Q' is pushed in any sequence, so a write to the outputs shows. The next
    // sequence reuses this same list, which therefore has to be empty by now.
    FaceIndex face = 42;
    TurnDirection direction = 'Q';
    bool empty = false;
    PopMove(history, face, direction, empty);
    EXPECT_TRUE(empty);
    EXPECT_EQ(face, 42) << "face output touched";
    EXPECT_EQ(direction, 'Q') << "direction output touched";
    EXPECT_EQ(history, nullptr);
  }
}

TEST_F(MoveHistoryTest, PopOnEmptyLeavesItsOutputsAlone) {
  const Move outputs[] = {{0, 0}, {4, 'L'}, {6, 'R'}, {255, 'x'}};
  for (const Move& before : outputs) {
    FaceIndex face = before.face;
    TurnDirection direction = before.direction;
    bool empty = false;
    PopMove(history, face, direction, empty);
    const std::string name = std::to_string(before.face);
    EXPECT_TRUE(empty) << name;
    EXPECT_EQ(face, before.face) << name;
    EXPECT_EQ(direction, before.direction) << name;
  }
}

TEST_F(MoveHistoryTest, ClearReleasesEveryRecordAndLeavesItEmpty) {
  for (int records : {0, 1, 2, 500}) {
    for (int k = 0; k < records; ++k) {
      // Faces run through 1 to 6 and start again: k = 5 gives face 6 and k = 6 gives face 1. Even
      // k turns 'R', odd k 'L'.
      ASSERT_TRUE(PushMove(history, static_cast<FaceIndex>(k % 6 + 1),
                           k % 2 ? 'L' : 'R'));
    }
    ClearHistory(history);
    EXPECT_EQ(history, nullptr) << records << " records";
    FaceIndex face = 9;
    TurnDirection direction = 'Z';
    bool empty = false;
    PopMove(history, face, direction, empty);
    EXPECT_TRUE(empty) << records << " records";
    EXPECT_EQ(face, 9) << records << " records";
  }
}

TEST_F(MoveHistoryTest, APushWithoutMemoryKeepsTheHistoryAsItWas) {
  ASSERT_TRUE(PushMove(history, 2, 'L'));
  // Keeping the pointer shows that the head is still the same record, not merely one with equal
  // contents.
  MoveRecord* const newest = history;
  NoMemoryLeft = true;
  EXPECT_FALSE(PushMove(history, 5, 'R'));
  NoMemoryLeft = false;
  EXPECT_EQ(history, newest);
  FaceIndex face = 0;
  TurnDirection direction = 0;
  bool empty = true;
  PopMove(history, face, direction, empty);
  EXPECT_FALSE(empty);
  EXPECT_EQ(face, 2);
  EXPECT_EQ(direction, 'L');
  PopMove(history, face, direction, empty);
  EXPECT_TRUE(empty);
}

class TurnRecordTest : public DrawnScreenTest {
 protected:
  void SetUp() override {
    DrawnScreenTest::SetUp();
    SoundEnabled = false;
  }
  void TearDown() override {
    NoMemoryLeft = false;
    DrawnScreenTest::TearDown();
  }
};

size_t HistoryLength() {
  size_t length = 0;
  // Walks the links instead of asking MoveCount, so that the two can be compared as independent
  // counts.
  for (const MoveRecord* r = MoveHistory; r != nullptr; r = r->link) ++length;
  return length;
}

// Without memory for its record a turn is still made and shown, but it is
// not counted: the count stays equal to what UNDO can take back.
TEST_F(TurnRecordTest, ATurnWithoutMemoryForItsRecordIsMadeButNotCounted) {
  CurrentFace = 1;
  CurrentDirection = 'R';
  TurnFace();
  ASSERT_EQ(MoveCount, 1);

  // Has to be taken before the second TurnFace: the expected cube is this copy with the turn
  // applied by ApplyTurn.
  CubeColours expected = CurrentCubeColours();
  ApplyTurn(expected, 3, 'L');
  NoMemoryLeft = true;
  CurrentFace = 3;
  CurrentDirection = 'L';
  TurnFace();
  NoMemoryLeft = false;

  EXPECT_EQ(CubeDifferences(expected, CurrentCubeColours()), "");
  EXPECT_EQ(BigViewColour(1, 5), expected[1][5]);
  EXPECT_EQ(MoveCount, 1);
  EXPECT_EQ(HistoryLength(), 1u);
  ASSERT_NE(MoveHistory, nullptr);
  EXPECT_EQ(MoveHistory->face, 1);
  EXPECT_EQ(MoveHistory->direction, 'R');
}

// The count cannot go past its largest value; the turn after that is not
// recorded either, so count and records keep agreeing.
TEST_F(TurnRecordTest, TheCountStopsAtItsLargestValueTogetherWithTheRecords) {
  // The records are pushed directly, without making 65534 turns, and MoveCount is then set by hand
  // to agree. One more turn brings both to 65535; the turn after it must change neither.
  for (int k = 0; k < 65534; ++k) {
    ASSERT_TRUE(PushMove(MoveHistory, 1, 'R'));
  }
  MoveCount = 65534;
  CurrentFace = 2;
  CurrentDirection = 'L';
  TurnFace();
  EXPECT_EQ(MoveCount, 65535);
  EXPECT_EQ(HistoryLength(), 65535u);
  // Another face than the turn before, so the final check on face 2 tells which of the two turns
  // was recorded last.
  CurrentFace = 4;
  TurnFace();
  EXPECT_EQ(MoveCount, 65535);
  EXPECT_EQ(HistoryLength(), 65535u);
  ASSERT_NE(MoveHistory, nullptr);
  EXPECT_EQ(MoveHistory->face, 2);
}

}  // namespace
