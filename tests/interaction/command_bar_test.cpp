// Whole sessions: the five buttons of the command bar, by click and by key.
#include "interaction/command_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/face_selection.h"
#include "interaction/screen_probe.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "platform/system.h"
#include "support/scripted/session.h"

namespace {

using namespace probe;

// Plays scripted sessions in which the pointer clicks a command bar button, or rests on one while
// a key comes, and checks the cube, counters, screen and speaker afterwards. Each test queues its
// input at virtual times first and then runs the session over that queue. In the fixture's tests
// shots[0] is taken before the first input of play and a later entry after each step, so a pointer
// move takes an index too. An input that quits leaves no snapshot, and those tests read the
// globals instead.
class CommandBar : public SessionTest {};

struct QuitCase {
  Point at;
  bool quits;
  const char* what;
};

// The hit area is the rectangle from (46, 4) to (61, 19) with its edges, not the circle inside it:
// the corner (46, 4) quits, while x = 45, x = 62 and y = 20, each one pixel out, do not.
constexpr QuitCase QuitCases[] = {
    {{53, 4}, true, "top edge of the QUIT rectangle"},
    {{61, 19}, true, "bottom-right corner"},
    {{46, 4}, true, "top-left corner"},
    {{53, 11}, true, "centre of the circle"},
    {{62, 11}, false, "right of the rectangle"},
    {{45, 11}, false, "left of the rectangle"},
    {{53, 20}, false, "below the rectangle"},
    {{20, 11}, false, "on the word QUIT"},
};

TEST(QuitButton, OnlyItsRectangleQuitsAndAQuitTouchesNothingElse) {
  for (const QuitCase& c : QuitCases) {
    SCOPED_TRACE(c.what);
    // Counters and the elapsed time are globals that outlive a session, so without this a row
    // would start with what the row before it left.
    ResetToFreshProcess();
    ObservingBackend backend;
    backend.KeyAt(0, ' ');
    // Five seconds in, a click that reaches face selection leaves ElapsedTime.seconds at 5; a 0
    // afterwards therefore proves the quit was taken first.
    backend.ClickAt(5000, c.at.x, c.at.y, LeftPress);
    int code = RunSession(backend);
    if (c.quits) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(backend.SpeakerLog().empty());
      EXPECT_EQ(ElapsedTime.seconds, 0) << "face selection ran";
    } else {
      // RunSession gives 0 when the program quits and -1 when the script runs out with the program
      // still waiting.
      EXPECT_EQ(code, -1) << "quit";
      EXPECT_EQ(Tones(backend), MissTones());
      EXPECT_EQ(ElapsedTime.seconds, 5);
    }
  }
}

TEST(QuitButton, EscapeAndTheWindowsCloseButtonQuitWhereverThePointerIs) {
  for (bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow ? "close button" : "ESC");
    ResetToFreshProcess();
    ObservingBackend backend;
    backend.KeyAt(0, ' ');
    // The right click makes the one counted move and leaves the pointer on the centre of face 5,
    // so a quit that also acted as a click there would push MoveCount to 2.
    backend.ClickAt(1000, FaceCentre[5].x, FaceCentre[5].y, RightPress);
    if (closeWindow) {
      backend.CloseWindowAt(2000);
    } else {
      backend.KeyAt(2000, 27);
    }
    EXPECT_EQ(RunSession(backend), 0);
    EXPECT_EQ(MoveCount, 1) << "ESC over a face turns nothing";
  }
}

TEST_F(CommandBar, EscapeWithThePointerOnResetResetsAndThenQuits) {
  Click(1000, FaceCentre[3]);
  Move(2000, ResetButton);
  backend.KeyAt(3000, 27);
  ASSERT_EQ(RunSession(backend), 0);
  // Start, click and move make three snapshots; ESC ends the session before a fourth, so the
  // effect of the reset shows only in the globals.
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(shots[2].cube, SolvedColours());
  EXPECT_EQ(CurrentCubeColours(), SolvedColours());
  EXPECT_EQ(MoveCount, 0);
  EXPECT_EQ(ScrambleCount, 0);
}

TEST_F(CommandBar, EscapeWithThePointerOnSoundTogglesAndThenQuits) {
  Move(1000, SoundButton);
  backend.KeyAt(2000, 27);
  ASSERT_EQ(RunSession(backend), 0);
  // Sound is on in a fresh process, so a single toggle leaves it off.
  EXPECT_FALSE(SoundEnabled);
}

TEST_F(CommandBar, AKeyOverUndoUndoesOneMoveAndAnExtendedKeyTwo) {
  Click(1000, FaceCentre[3], LeftPress);
  Click(2000, FaceCentre[4], RightPress);
  Click(3000, FaceCentre[1], LeftPress);
  Move(4000, UndoButton);
  // The move count goes 3, then 2 after this key, then 0 after the extended key, whose codes 0 and
  // 0x48 each undo one move.
  backend.KeyAt(5000, 'u');
  backend.ExtendedKeyAt(6000, 0x48);  // cursor up: two codes
  Play(6);
  ASSERT_EQ(shots[3].moveCount, 3);
  EXPECT_EQ(shots[5].cube, shots[2].cube)
      << CubeDifference(shots[2].cube, shots[5].cube);
  EXPECT_EQ(shots[5].moveCount, 2);
  EXPECT_TRUE(MovesFieldShows(shots[5], "   2"));
  EXPECT_EQ(shots[6].cube, SolvedColours());
  EXPECT_EQ(shots[6].moveCount, 0);
  EXPECT_TRUE(MovesFieldShows(shots[6], "   0"));
  EXPECT_TRUE(PicturesMatchCube(shots[6]));
  // Undoing by key is no miss: no hint, no miss tones.
  EXPECT_TRUE(StatusLineBlank(shots[6]));
  // Counting from shots[4] skips the sweeps of the three turns; what remains is one sweep for the
  // plain key and two for the extended one.
  EXPECT_EQ(Tones(backend, shots[4].speakerChanges), [] {
    std::vector<uint16_t> three;
    for (int i = 0; i < 3; ++i) {
      for (uint16_t hz : TurnSweepTones()) three.push_back(hz);
    }
    return three;
  }());
}

TEST_F(CommandBar, UndoWithAnEmptyHistoryChangesNoPixelAndSoundsNothing) {
  Move(1000, UndoButton);
  backend.KeyAt(2000, 'u');
  Click(3000, UndoButton);
  Play(3);
  // The empty list exempts no region, so one changed pixel anywhere fails.
  EXPECT_EQ(PixelsChangedOutside(shots[1], shots[2], {}), 0);
  EXPECT_EQ(shots[2].speakerChanges, 0u);
  // A click there is a miss for face selection all the same.
  EXPECT_EQ(
      PixelsChangedOutside(shots[2], shots[3], {StatusLine, ElapsedField}), 0);
  EXPECT_EQ(Tones(backend), MissTones());
  EXPECT_EQ(shots[3].cube, SolvedColours());
  EXPECT_EQ(shots[3].moveCount, 0);
}

TEST_F(CommandBar, SoundSwitchesTheCuesAndItsDisc) {
  Click(1000, SoundButton);    // off
  Click(2000, FaceCentre[3]);  // a silent turn
  Click(3000, SoundButton);    // on again: the miss tones sound at once
  Click(4000, FaceCentre[4]);  // a turn with its sweep
  Play(4);
  EXPECT_FALSE(shots[1].soundEnabled);
  EXPECT_EQ(shots[1].Pixel(385, 11), 7);
  // The click is also a miss for face selection, but sound is already off by then: the hint
  // appears without its tones.
  EXPECT_EQ(shots[1].speakerChanges, 0u);
  EXPECT_TRUE(StatusLineShowsHint(shots[1]));
  EXPECT_EQ(shots[2].moveCount, 1);
  EXPECT_EQ(shots[2].speakerChanges, 0u);
  EXPECT_TRUE(shots[3].soundEnabled);
  EXPECT_EQ(shots[3].Pixel(385, 11), 8);
  // Nothing sounded before the third click, so the log up to shots[3] holds that click's miss
  // tones alone.
  EXPECT_EQ(Tones(backend, 0, shots[3].speakerChanges), MissTones());
  // After the 100 ms pause of the toggle.
  EXPECT_EQ(backend.SpeakerLog().front().at, 3100 * 1000u);
  EXPECT_EQ(Tones(backend, shots[3].speakerChanges), TurnSweepTones());
  for (const Snapshot& shot : shots) EXPECT_TRUE(PicturesMatchCube(shot));
}

TEST_F(CommandBar, HoldingOnSoundTogglesOncePerRepeatedClick) {
  // Clicks at 1000, 1350 and 1820 ms: each toggle pauses 100 ms, the
  // second one switches sound on and so its miss sounds (120 ms).
  Click(1000, SoundButton, LeftPress, 900);
  // The whole hold is a single step of the script, so shots[1] comes after all three toggles: off,
  // on, off.
  Play(1);
  EXPECT_FALSE(shots[1].soundEnabled);
  EXPECT_EQ(shots[1].Pixel(385, 11), 7);
  ASSERT_EQ(Tones(backend), MissTones());
  EXPECT_EQ(backend.SpeakerLog().front().at, 1450 * 1000u);
  // The third toggle starts at 1820, pauses until 1920 and is followed by the 250 ms repeat wait;
  // at 2170 the button, released at 1900, reads as up.
  EXPECT_EQ(shots[1].ms, 2170u);
}

TEST_F(CommandBar, ResetAndScrambleRepaintFromTheNewCube) {
  Click(1000, FaceCentre[3]);
  Click(2000, FaceCentre[6], RightPress);
  Click(3000, ResetButton);
  Click(4000, ScrambleButton);
  Click(5000, FaceCentre[2]);
  Play(5);
  const Snapshot& reset = shots[3];
  EXPECT_EQ(reset.cube, SolvedColours());
  EXPECT_EQ(reset.moveCount, 0);
  EXPECT_TRUE(reset.soundEnabled);
  // Reset blanks the moves field, whereas a scramble writes a 0 into it.
  EXPECT_TRUE(MovesFieldShows(reset, ""));
  EXPECT_TRUE(ScrambleFieldShows(reset, " 0"));
  EXPECT_TRUE(StatusLineShowsHint(reset));
  EXPECT_TRUE(PicturesMatchCube(reset));

  const Snapshot& scrambled = shots[4];
  EXPECT_NE(scrambled.cube, SolvedColours());
  EXPECT_EQ(scrambled.moveCount, 0);
  EXPECT_FALSE(scrambled.soundEnabled);
  // The live global can stand for the scramble's snapshot because the one later input, a face
  // turn, leaves this count alone.
  EXPECT_GE(ScrambleCount, 10);
  EXPECT_LE(ScrambleCount, 35);
  EXPECT_TRUE(ScrambleFieldShows(scrambled, Str(ScrambleCount, 2)));
  EXPECT_TRUE(MovesFieldShows(scrambled, "   0"));
  EXPECT_TRUE(StatusLineShowsHint(scrambled));
  EXPECT_EQ(scrambled.speakerChanges, reset.speakerChanges)
      << "the scramble and its miss are silent";
  EXPECT_TRUE(PicturesMatchCube(scrambled));

  // The cube is random here, so no fixed colours can be expected; the pictures are compared with
  // the snapshot's own cube.
  EXPECT_EQ(shots[5].moveCount, 1);
  EXPECT_TRUE(PicturesMatchCube(shots[5]));
}

}  // namespace
