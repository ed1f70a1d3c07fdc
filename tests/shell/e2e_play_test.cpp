// The built program, for real: clicks on the faces of both views, the
// command buttons, a miss, keys and the scramble, each compared pixel for
// pixel with the same inputs on the scripted backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/comparison/play_along.h"
#include "support/comparison/scramble_follow.h"
#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

// Waits until the real window shows a finished scramble, gives the scripted
// program the real cube and count (drawn the way the scramble draws them)
// and returns that picture, which must then equal the window as a whole:
// the net, both views, the count field and the SOUND button.
std::optional<Picture> FollowRealScramble(RealRun& run, const Palette& palette,
                                          std::string* why) {
  std::optional<Picture> matched;
  Picture real, candidate;
  run.WaitUntil([&] {
    if (!run.Process().Running()) return true;
    if (!run.GrabPicture(palette, real)) return false;
    matched = MatchScrambledPicture(real, &candidate);
    return matched.has_value();
  });
  if (!matched) {
    *why =
        "after SCRAMBLE the window never showed a cube whose views, net "
        "and count field (10 to 35) agree; last difference from the "
        "repainted cube with count 35: " +
        DescribeDifference(real, candidate, {ElapsedTimeField}) +
        KeepForInspection("scramble", real, candidate);
  }
  return matched;
}

TEST(E2ePlay, ClicksCommandsKeysAndScrambleShowWhatTheScriptedRunShows) {
  std::vector<Input> inputs = PlayInputsUpToReset();
  inputs.push_back(KeyInput("a key with the pointer on RESET", 'x'));
  for (const Input& input : PlayInputsFromScramble()) inputs.push_back(input);
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;

  size_t handled = 0;
  const ScriptedResult result = PlayAlong(
      run, inputs,
      [&run](const Palette& palette, std::string* failure) {
        return FollowRealScramble(run, palette, failure);
      },
      &handled);
  ASSERT_EQ(handled, inputs.size()) << "the run stopped early";
  ASSERT_EQ(result.exitCode, 0) << "the scripted run did not end on ESC";

  EXPECT_EQ(run.EndDifference(result.console), "");
}

}  // namespace
}  // namespace e2e
