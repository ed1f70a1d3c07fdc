// The built program, for real: a hundred instantaneous clicks (press and
// release sent back to back) on face centres, 300 ms apart, are a hundred
// turns, no more and no fewer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/face_turns.h"
#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

constexpr int Clicks = 100;
constexpr int SpacingMs = 300;

TEST(E2eClicks, AHundredQuickClicksAreAHundredTurns) {
  const std::vector<Input> inputs = QuickClickInputs(Clicks);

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
