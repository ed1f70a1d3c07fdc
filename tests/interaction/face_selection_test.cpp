// Whole sessions: clicks on the face centres, misses, the status line and
// the elapsed time.
#include "interaction/face_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/screen_probe.h"
#include "model/face_turns.h"
#include "support/scripted/session.h"

namespace {

using namespace probe;

// Plays scripted sessions of clicks on and beside the face centres and checks the turn, direction,
// tones, status line and elapsed time that follow. A hit records the face and turns it in the
// current direction; a miss sounds its tones and writes the hint; both update the elapsed time.
// The direction is state carried from click to click, so the order of the script matters. Fixture
// tests queue their input and then call Play, while the table tests build a new backend and reset
// the globals for each row.
class FaceSelection : public SessionTest {};

TEST_F(FaceSelection, ALeftClickOnTheCentreOfFace3TurnsItCounterClockwise) {
  Click(1000, FaceCentre[3], LeftPress);
  Play(1);
  const Snapshot& after = shots.back();
  EXPECT_EQ(after.cube, Face3CounterClockwise)
      << CubeDifference(Face3CounterClockwise, after.cube);
  EXPECT_EQ(after.currentFace, 3);
  EXPECT_EQ(after.currentDirection, 'L');
  EXPECT_EQ(after.moveCount, 1);
  EXPECT_EQ(Tones(backend), TurnSweepTones());
  EXPECT_TRUE(PicturesMatchCube(after));
  EXPECT_TRUE(MovesFieldShows(after, "   1"));
  EXPECT_TRUE(StatusLineBlank(after));
  EXPECT_TRUE(ElapsedFieldShows(after, " 0: 0: 1"));
  EXPECT_TRUE(backend.CursorVisible());
}

TEST_F(FaceSelection, ARightClickMissSetsTheDirectionThatBothButtonsThenUse) {
  Click(1000, EmptyScreen, LeftPress);
  Click(3000, EmptyScreen, RightPress);
  // Both buttons together set no direction of their own; the turn takes the 'R' left by the miss
  // at 3000, which had replaced the 'L' of the first.
  Click(5000, FaceCentre[3], BothPress);
  Play(3);
  EXPECT_EQ(shots[1].currentDirection, 'L');
  EXPECT_EQ(shots[2].currentDirection, 'R');
  EXPECT_EQ(shots[2].cube, SolvedColours());
  // The two counts cut the log to what the second miss added, leaving out the tones of the first.
  EXPECT_EQ(Tones(backend, shots[1].speakerChanges, shots[2].speakerChanges),
            MissTones());
  EXPECT_TRUE(StatusLineShowsHint(shots[2]));
  EXPECT_TRUE(ElapsedFieldShows(shots[2], " 0: 0: 3"));

  const Snapshot& after = shots[3];
  EXPECT_EQ(after.cube, Face3Clockwise)
      << CubeDifference(Face3Clockwise, after.cube);
  EXPECT_EQ(after.currentDirection, 'R');
  EXPECT_EQ(after.moveCount, 1);
  EXPECT_TRUE(StatusLineBlank(after));
  EXPECT_TRUE(PicturesMatchCube(after));
}

TEST_F(FaceSelection, TheMissTonesSoundBeforeTheHintIsWritten) {
  Click(1000, EmptyScreen, LeftPress);
  Play(1);
  // Must stop the test on failure, since front() below is undefined on an empty log.
  ASSERT_EQ(Tones(backend), MissTones());
  const auto& log = backend.SpeakerLog();
  // The speaker log counts microseconds while the script counts milliseconds, hence the factor of
  // 1000.
  EXPECT_EQ(log.front().at, 1000 * 1000u);
  for (size_t i = 1; i < log.size(); ++i) {
    EXPECT_EQ(log[i].at - log[i - 1].at, 30 * 1000u) << "tone " << i;
  }
  EXPECT_TRUE(StatusLineShowsHint(shots.back()));
  // The hint and the elapsed time are the only pixels a miss changes.
  EXPECT_EQ(
      PixelsChangedOutside(shots[0], shots[1], {StatusLine, ElapsedField}), 0);
}

// Left down, right down 20 ms later, both up within 150 ms: one click, so
// one turn. The right press came while the left was down; it is not
// remembered as a click of its own for the read after the repeat wait.
TEST_F(FaceSelection, AQuickTwoButtonChordMakesOneTurn) {
  Move(1000, FaceCentre[3]);
  backend.PressAt(1000, LeftPress);
  backend.PressAt(1020, RightPress);
  backend.ReleaseAt(1140, LeftPress);
  backend.ReleaseAt(1150, RightPress);
  // The click is taken at 1000, when only the left button is down. Its sweep of 182 ms and the
  // repeat wait of 250 ms end at 1432, long after both releases, so no second turn starts.
  Play(1);
  const Snapshot& after = shots.back();
  EXPECT_EQ(after.moveCount, 1);
  EXPECT_EQ(after.cube, Face3CounterClockwise)
      << CubeDifference(Face3CounterClockwise, after.cube);
  EXPECT_EQ(Tones(backend), TurnSweepTones());
}

// The program sets no direction before the first left-only or right-only
// click: a both-buttons click on a centre then hits the face but makes no
// turn.
TEST_F(FaceSelection, BothButtonsBeforeAnyDirectionTurnNothing) {
  Click(1000, FaceCentre[4], BothPress);
  Play(1);
  const Snapshot& after = shots.back();
  EXPECT_EQ(after.cube, SolvedColours());
  EXPECT_EQ(after.moveCount, 0);
  // The hit is recorded even though no turn follows, which tells this case apart from a miss.
  EXPECT_EQ(after.currentFace, 4);
  EXPECT_TRUE(backend.SpeakerLog().empty());
  EXPECT_TRUE(StatusLineBlank(after));
  EXPECT_TRUE(ElapsedFieldShows(after, " 0: 0: 1"));
  EXPECT_EQ(PixelsChangedOutside(shots[0], after, {ElapsedField}), 0);
}

// The expected face is also what currentFace must read afterwards: in a fresh process it starts at
// 0, and a miss leaves it there.
struct HotspotCase {
  Point at;
  int face;  // 0: a miss
};

// Corners of every hotspot, and the pixels just outside them.
constexpr HotspotCase HotspotCases[] = {
    {{175, 100}, 4}, {{225, 150}, 4}, {{225, 100}, 4}, {{175, 150}, 4},
    {{226, 150}, 0}, {{174, 100}, 0}, {{175, 99}, 0},  {{225, 151}, 0},
    {{489, 279}, 3}, {{539, 329}, 3}, {{488, 279}, 0}, {{539, 330}, 0},
    {{439, 195}, 1}, {{514, 229}, 1}, {{439, 194}, 0}, {{515, 229}, 0},
    {{389, 229}, 6}, {{414, 329}, 6}, {{388, 229}, 0}, {{414, 330}, 0},
    {{75, 100}, 5},  {{100, 175}, 5}, {{75, 99}, 0},   {{101, 175}, 0},
    {{125, 216}, 2}, {{200, 233}, 2}, {{124, 216}, 0}, {{200, 234}, 0},
};

TEST(FaceHotspot, EdgesAndCornersAreHitsAndTheNextPixelIsAMiss) {
  for (const HotspotCase& c : HotspotCases) {
    SCOPED_TRACE("click at (" + std::to_string(c.at.x) + ", " +
                 std::to_string(c.at.y) + ")");
    // A hit from an earlier row would leave its face and move count behind, and the zeros expected
    // of a miss would no longer hold.
    ResetToFreshProcess();
    ObservingBackend backend;
    std::vector<Snapshot> shots;
    // Recording has to be attached before RunSession, or the opening snapshot would be lost.
    RecordSnapshots(backend, shots);
    backend.KeyAt(0, ' ');
    backend.ClickAt(1000, c.at.x, c.at.y, LeftPress);
    // A result of -1 shows that the click did not quit and the whole script was played.
    ASSERT_EQ(RunSession(backend), -1);
    const Snapshot& after = shots.back();
    if (c.face != 0) {
      EXPECT_EQ(after.currentFace, c.face);
      EXPECT_EQ(after.moveCount, 1);
      EXPECT_NE(after.cube, SolvedColours());
      EXPECT_EQ(Tones(backend), TurnSweepTones());
      EXPECT_TRUE(StatusLineBlank(after));
    } else {
      EXPECT_EQ(after.currentFace, 0);
      EXPECT_EQ(after.moveCount, 0);
      EXPECT_EQ(after.cube, SolvedColours());
      EXPECT_EQ(Tones(backend), MissTones());
      EXPECT_TRUE(StatusLineShowsHint(after));
    }
  }
}

// The click time counts from the start of the session, whatever time of day the clock starts at;
// hours, minutes and seconds are each padded with a space to two characters.
struct ElapsedCase {
  platform::TimeOfDay start;
  uint64_t clickMs;
  const char* shown;
  ElapsedTimeRecord elapsed;
};

// The time is read after the 120 ms of miss tones. In the last row the clock therefore goes from
// second 15.99 to 17.11, and 17 - 15 gives 2. Elsewhere the tones change no second: 45,296 s is 12
// * 3600 + 34 * 60 + 56, and 86,405 s less a day of 86,400 leaves 5.
constexpr ElapsedCase ElapsedCases[] = {
    {{12, 0, 0, 0}, 307'000, " 0: 5: 7", {0, 5, 7}},
    {{23, 59, 30, 0}, 40'000, " 0: 0:40", {0, 0, 40}},  // across midnight
    {{11, 0, 0, 0}, 45'296'000, "12:34:56", {12, 34, 56}},
    {{0, 0, 0, 0}, 86'399'000, "23:59:59", {23, 59, 59}},
    {{12, 0, 0, 0}, 86'405'000, " 0: 0: 5", {0, 0, 5}},  // a day more
    // Only whole seconds count: 1.12 s from 8:30:15.99 reads as 2 s.
    {{8, 30, 15, 99}, 1'000, " 0: 0: 2", {0, 0, 2}},
};

TEST(ElapsedTime, CountsFromStartUpAcrossMidnightModuloADay) {
  for (const ElapsedCase& c : ElapsedCases) {
    SCOPED_TRACE(c.shown);
    ResetToFreshProcess();
    ObservingBackend backend(ObservingBackend::Options{.start = c.start});
    std::vector<Snapshot> shots;
    RecordSnapshots(backend, shots);
    backend.KeyAt(0, ' ');
    // A miss is enough here, because it updates the elapsed time without turning a face.
    backend.ClickAt(c.clickMs, EmptyScreen.x, EmptyScreen.y, LeftPress);
    ASSERT_EQ(RunSession(backend), -1);
    // Guards the two indexes below: one snapshot before the click, one after it.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(ElapsedFieldShows(shots[0], ""));  // nothing before a click
    EXPECT_TRUE(ElapsedFieldShows(shots[1], c.shown));
    EXPECT_EQ(ElapsedTime.hours, c.elapsed.hours);
    EXPECT_EQ(ElapsedTime.minutes, c.elapsed.minutes);
    EXPECT_EQ(ElapsedTime.seconds, c.elapsed.seconds);
  }
}

TEST_F(FaceSelection, AKeyOverACentreTurnsNothingAndOnlyClearsTheHint) {
  Click(1000, EmptyScreen, LeftPress);
  // The move takes shots[2], so the state after the key is shots[3].
  backend.MoveAt(2000, FaceCentre[3].x, FaceCentre[3].y);
  backend.KeyAt(3000, 'x');
  Play(3);
  ASSERT_TRUE(StatusLineShowsHint(shots[1]));
  const Snapshot& after = shots[3];
  EXPECT_EQ(after.cube, SolvedColours());
  EXPECT_EQ(after.moveCount, 0);
  EXPECT_TRUE(StatusLineBlank(after));
  // An unchanged count means that the key played neither a sweep nor miss tones.
  EXPECT_EQ(after.speakerChanges, shots[1].speakerChanges);
  EXPECT_EQ(PixelsChangedOutside(shots[1], after, {StatusLine}), 0)
      << "the elapsed time stays as the miss left it";
  // The key came at 3 s, but only clicks update this field, so it still shows the miss at 1 s.
  EXPECT_TRUE(ElapsedFieldShows(after, " 0: 0: 1"));
  EXPECT_TRUE(backend.CursorVisible());
}

}  // namespace
