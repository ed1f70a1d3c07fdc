// The built program, for real: a hundred instantaneous clicks (press and
// release sent back to back) on face centres, 300 ms apart, are a hundred
// turns, no more and no fewer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/face_turns.h"
#include "support/e2e_session.h"

namespace e2e {
namespace {

constexpr int Clicks = 100;
constexpr int SpacingMs = 300;

TEST(E2eClicks, AHundredQuickClicksAreAHundredTurns) {
  struct Centre {
    int x, y;
  };
  // Faces 3, 1, 6 in view B and 4, 5, 2 in view A.
  constexpr Centre centres[6] = {{514, 304}, {476, 212}, {401, 279},
                                 {200, 125}, {87, 137},  {162, 224}};
  std::vector<Input> inputs;
  inputs.push_back(ClickInput("SOUND, now off", 385, 11, 1));
  for (int i = 0; i < Clicks; ++i) {
    const Centre c = centres[i % 6];
    const uint8_t button = (i / 6) % 2 == 0 ? 1 : 2;
    inputs.push_back(
        ClickInput("click " + std::to_string(i + 1), c.x, c.y, button));
  }
  Picture afterClicks, afterMiss;
  RunScriptedAtTimes(inputs, 1000, SpacingMs, &afterClicks);
  ASSERT_EQ(MoveCount, Clicks) << "the scripted run itself lost clicks";
  std::vector<Input> withMiss = inputs;
  withMiss.push_back(ClickInput("a miss", 320, 420, 1));
  RunScriptedAtTimes(withMiss, 1000, SpacingMs, &afterMiss);
  const Palette& palette = afterClicks.palette;

  const ConsoleSnapshot frontPage = FrontPageConsole();
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(frontPage, &why)) << why;
  ASSERT_TRUE(run.TypeInTerminal(" "));
  ASSERT_TRUE(run.WaitForWindow(&why)) << why;

  // The scene is up once the SOUND disc shows dark grey: the program shows
  // the scene when it first waits for input.
  Picture now;
  ASSERT_TRUE(run.WaitUntil([&] {
    return run.GrabPicture(palette, now) &&
           now.At(385, 11) == palette.Canonical(8);
  })) << "the SOUND disc never showed dark grey";

  // SOUND first, so that a turn takes no longer than its repaint, then the
  // clicks; all 300 ms apart, as in the scripted run. (A click sent during
  // SOUND's pause and the repeat wait after it would share one poll with
  // the next click, and the two would be one.)
  const auto start = Clock::now();
  for (size_t i = 0; i < inputs.size(); ++i) {
    const auto due = start + milliseconds(SpacingMs) * static_cast<int>(i);
    run.WaitUntil([&] { return Clock::now() >= due; });
    ASSERT_TRUE(run.Process().Running())
        << "the program ended before " << inputs[i].name;
    run.Send(inputs[i]);
  }
  EXPECT_TRUE(
      run.WaitForPicture(afterClicks, {ElapsedTimeField}, &why, "100 clicks"))
      << why;
  // A click handled late would turn a face after the picture above; the
  // miss shows that everything before it has been handled.
  run.Send(withMiss.back());
  EXPECT_TRUE(run.WaitForPicture(afterMiss, {ElapsedTimeField}, &why,
                                 "100 clicks and a miss"))
      << why;
}

}  // namespace
}  // namespace e2e
