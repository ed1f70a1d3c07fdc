// The emulated mouse driver behind interrupt 33h, on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using platform::ScriptedBackend;

Registers Call(uint16_t function) {
  Registers regs;
  regs.AX = function;
  Intr(0x33, regs);
  return regs;
}

TEST(MouseDriver, ResetTellsWhetherAPointerIsThere) {
  {
    ScriptedBackend backend;
    Registers regs = Call(0);
    EXPECT_EQ(regs.AX, 0xFFFF);
    EXPECT_EQ(regs.BX, 3);
  }
  {
    ScriptedBackend backend(ScriptedBackend::Options{.pointer = false});
    EXPECT_EQ(Call(0).AX, 0);
  }
}

TEST(MouseDriver, ReadGivesPositionAndButtons) {
  ScriptedBackend backend;
  backend.MoveAt(0, 100, 200);
  backend.PressAt(0, 2);
  Registers regs = Call(3);
  EXPECT_EQ(regs.CX, 100);
  EXPECT_EQ(regs.DX, 200);
  EXPECT_EQ(regs.BX, 2);
}

TEST(MouseDriver, PositionsAreClampedToTheScreen) {
  ScriptedBackend backend;
  backend.MoveAt(0, -5, 900);
  Registers regs = Call(3);
  EXPECT_EQ(regs.CX, 0);
  EXPECT_EQ(regs.DX, 479);
}

TEST(MouseDriver, AShortClickBetweenTwoReadsIsReportedDownOnce) {
  ScriptedBackend backend;
  backend.MoveAt(0, 10, 10);
  Call(3);
  backend.ClickAt(5, 50, 60, 1, /*holdMs=*/1);
  Delay(100);  // press and release both happen during the delay
  EXPECT_EQ(Call(3).BX, 1);
  Delay(250);
  EXPECT_EQ(Call(3).BX, 0);
}

TEST(MouseDriver, BothButtonsTogetherAreOneButtonWord) {
  ScriptedBackend backend;
  backend.ClickAt(0, 50, 60, 3, 100);
  EXPECT_EQ(Call(3).BX, 3);
}

TEST(MouseDriver, ANewPressDuringAHeldWaitReadsAsHeld) {
  ScriptedBackend backend;
  backend.PressAt(0, 1);
  EXPECT_EQ(Call(3).BX, 1);
  backend.ReleaseAt(50, 1);
  backend.PressAt(100, 1);
  Delay(250);
  EXPECT_EQ(Call(3).BX, 1);
}

// The driver remembers a press made since the last read only when it
// starts a click (no button was down, or only buttons pressed since that
// read): a quick click is never lost, but the second button of a chord
// already read is not a click of its own.
TEST(MouseDriver, OnlyAPressFromNoButtonDownIsRememberedPastItsRelease) {
  struct Step {
    enum { Down, Up, Read } what;
    uint8_t value;  // the button, or the button word the read gives
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the second button of a chord",
       {{Step::Down, 1},
        {Step::Read, 1},
        {Step::Down, 2},
        {Step::Up, 1},
        {Step::Up, 2},
        {Step::Read, 0}}},
      {"a quick click",
       {{Step::Down, 1}, {Step::Up, 1}, {Step::Read, 1}, {Step::Read, 0}}},
      {"a whole chord between two reads",
       {{Step::Down, 1},
        {Step::Down, 2},
        {Step::Up, 1},
        {Step::Up, 2},
        {Step::Read, 3},
        {Step::Read, 0}}},
      {"a release and a new press between two reads",
       {{Step::Down, 1},
        {Step::Read, 1},
        {Step::Up, 1},
        {Step::Down, 1},
        {Step::Read, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedBackend backend;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.what == Step::Down) backend.PressAt(backend.NowMs(), step.value);
      if (step.what == Step::Up) backend.ReleaseAt(backend.NowMs(), step.value);
      if (step.what != Step::Read) continue;
      Delay(10);  // the events before arrive; the read does not wait
      EXPECT_EQ(Call(3).BX, int{step.value}) << "read at step " << i;
    }
  }
}

TEST(MouseDriver, AnIdleReadWaitsForTheNextEvent) {
  ScriptedBackend backend;
  backend.MoveAt(0, 1, 1);
  Call(3);
  backend.MoveAt(700, 5, 6);
  // Nothing happened since the last read: the read sleeps until 700 ms.
  Registers regs = Call(3);
  EXPECT_EQ(backend.NowMs(), 700u);
  EXPECT_EQ(regs.CX, 5);
}

TEST(MouseDriver, AHeldButtonReadAfterASleepDoesNotBlock) {
  ScriptedBackend backend;
  backend.PressAt(0, 1);
  Call(3);
  backend.ReleaseAt(10000, 1);
  Delay(250);
  EXPECT_EQ(Call(3).BX, 1);
  EXPECT_EQ(backend.NowMs(), 250u);
}

TEST(MouseDriver, ARepeatedReadWithoutSleepWaitsEvenWithAButtonDown) {
  // A held middle button starts no click and so no repeat wait: the
  // program polls again at once, and that poll must not spin.
  ScriptedBackend backend;
  backend.PressAt(0, 4);
  EXPECT_EQ(Call(3).BX, 4);
  backend.ReleaseAt(3000, 4);
  EXPECT_EQ(Call(3).BX, 0);
  EXPECT_EQ(backend.NowMs(), 3000u);
}

TEST(MouseDriver, AKeyPollNeverBlocksWhileAButtonIsDown) {
  ScriptedBackend backend;
  backend.PressAt(0, 1);
  EXPECT_EQ(Call(3).BX, 1);
  backend.KeyAt(5000, 'k');
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(backend.NowMs(), 0u);
}

TEST(MouseDriver, ShowAndHideReachTheBackend) {
  ScriptedBackend backend;
  Call(1);
  EXPECT_TRUE(backend.CursorVisible());
  Call(2);
  EXPECT_FALSE(backend.CursorVisible());
  Call(1);
  Call(0);  // a reset hides the cursor
  EXPECT_FALSE(backend.CursorVisible());
}

TEST(MouseDriver, OtherInterruptsAndFunctionsChangeNothing) {
  ScriptedBackend backend;
  Registers regs;
  regs.AX = 3;
  regs.BX = 77;
  Intr(0x10, regs);
  EXPECT_EQ(regs.BX, 77);
  regs.AX = 9;
  Intr(0x33, regs);
  EXPECT_EQ(regs.BX, 77);
}

}  // namespace

namespace {

// Drawing shows when the program waits, and when the cursor comes back
// only once a frame has passed since the picture last showed.
TEST(MouseDriver, ShowingTheCursorPresentsAtMostOnceAFrame) {
  platform::ScriptedBackend backend;
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  Call(1);  // the first show presents the new screen
  EXPECT_EQ(backend.PresentCount(), 1);
  Line(0, 0, 10, 10);
  Call(2);
  Call(1);  // within the same frame: held back
  EXPECT_EQ(backend.PresentCount(), 1);
  Delay(20);  // a wait shows what was held back
  EXPECT_EQ(backend.PresentCount(), 2);
  Line(0, 5, 10, 5);
  Call(2);
  backend.SleepUntil(backend.Now() + 17000);  // time spent drawing
  Call(1);
  EXPECT_EQ(backend.PresentCount(), 3);
  CloseGraph();
}

}  // namespace
