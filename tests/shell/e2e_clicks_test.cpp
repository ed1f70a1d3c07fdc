// The built program, for real: a hundred instantaneous clicks (press and
// release sent back to back) on face centres, 300 ms apart, are a hundred
// turns, no more and no fewer.
#include <gtest/gtest.h>

#include <optional>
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
  // SOUND first, so that a turn takes no longer than its repaint; a miss
  // last, which shows that no click is still to be handled.
  std::vector<Input> inputs;
  inputs.push_back(ClickInput("SOUND, now off", 385, 11, 1));
  for (int i = 0; i < Clicks; ++i) {
    const Centre c = centres[i % 6];
    const uint8_t button = (i / 6) % 2 == 0 ? 1 : 2;
    inputs.push_back(
        ClickInput("click " + std::to_string(i + 1), c.x, c.y, button));
  }
  inputs.push_back(ClickInput("a miss", 320, 420, 1));

  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;

  // Each click goes out 300 ms after the one before, and not before the
  // window shows what that one did. Two clicks that reach the program
  // between the same two reads of the mouse are one click, as on the old
  // machine; a busy machine that is slow to turn a face must not make two
  // of our clicks share a read, or the test would judge the scheduler.
  size_t handled = 0;
  auto lastSent = Clock::now();
  ScriptedOptions options;
  options.spacingMs = SpacingMs;
  RunScripted(
      [&](const Picture& now) -> std::optional<Input> {
        if (!run.ShowsAfter(now, inputs, handled)) return std::nullopt;
        if (handled == inputs.size()) return std::nullopt;
        const auto due = lastSent + milliseconds(SpacingMs);
        run.WaitUntil([&] { return Clock::now() >= due; });
        const Input& input = inputs[handled++];
        if (!run.Process().Running()) {
          ADD_FAILURE() << "the program ended before " << input.name;
          return std::nullopt;
        }
        lastSent = Clock::now();
        EXPECT_TRUE(run.Send(input)) << input.name;
        return input;
      },
      options);
  EXPECT_EQ(handled, inputs.size());
  EXPECT_EQ(MoveCount, Clicks) << "the scripted run itself lost clicks";
}

}  // namespace
}  // namespace e2e
