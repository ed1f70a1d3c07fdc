// The built program, for real: clicks on the faces of both views, the
// command buttons, a miss, keys and the scramble, each compared pixel for
// pixel with the same inputs on the scripted backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/e2e_session.h"
#include "support/scramble_follow.h"

namespace e2e {
namespace {

constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;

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
  const std::vector<Input> inputs = {
      ClickInput("left click on face 3 in view B", 514, 304, Left),
      ClickInput("right click on face 4 in view A", 200, 125, Right),
      ClickInput("left click on face 5 in view A", 87, 137, Left),
      ClickInput("right click on face 1 in view B", 476, 212, Right),
      ClickInput("a miss on the background, with its red hint", 320, 420, Left),
      ClickInput("UNDO", 274, 11, Left),
      ClickInput("SOUND, now off", 385, 11, Left),
      ClickInput("left click on face 6 in view B", 401, 279, Left),
      ClickInput("SOUND, now on", 385, 11, Left),
      ClickInput("right click on face 2 in view A", 162, 224, Right),
      ClickInput("RESET", 168, 11, Left),
      KeyInput("a key with the pointer on RESET", 'x'),
      ClickInput("SCRAMBLE", 519, 11, Left),
      ClickInput("left click on face 3 after the scramble", 514, 304, Left),
      ClickInput("UNDO after the scramble", 274, 11, Left),
      ClickInput("RESET after the scramble", 168, 11, Left),
      KeyInput("ESC", 27),
  };
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;

  size_t handled = 0;
  Picture before;
  const ScriptedResult result =
      RunScripted([&](const Picture& now) -> std::optional<Input> {
        const std::string name =
            handled == 0 ? "start-up" : inputs[handled - 1].name;
        Picture expected = now;
        if (name == "SCRAMBLE") {
          const auto followed = FollowRealScramble(run, now.palette, &why);
          if (!followed) {
            ADD_FAILURE() << why;
            return std::nullopt;
          }
          expected = *followed;
        }
        // Each input must change the picture, or the wait below could not
        // tell that the program has handled it.
        if (handled > 0 && SamePicture(expected, before, {ElapsedTimeField})) {
          ADD_FAILURE() << "the test's input \"" << name
                        << "\" changes nothing visible";
        }
        if (!run.WaitForPicture(expected, {ElapsedTimeField}, &why, name)) {
          ADD_FAILURE() << why;
          return std::nullopt;
        }
        if (handled == inputs.size()) return std::nullopt;
        before = expected;
        const Input& input = inputs[handled++];
        EXPECT_TRUE(run.Send(input)) << input.name;
        return input;
      });
  ASSERT_EQ(handled, inputs.size()) << "the run stopped early";
  ASSERT_EQ(result.exitCode, 0) << "the scripted run did not end on ESC";

  EXPECT_EQ(run.EndDifference(result.console), "");
}

}  // namespace
}  // namespace e2e
