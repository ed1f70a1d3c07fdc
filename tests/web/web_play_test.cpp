// The page in headless Chromium, played as the desktop end-to-end test
// plays the window: clicks on the faces of both views, the command buttons,
// a miss, keys and the scramble, each compared pixel for pixel with the
// same inputs on the scripted backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console_picture.h"
#include "support/e2e_reference.h"
#include "support/scramble_follow.h"
#include "web/web_page.h"

namespace web {
namespace {

using e2e::ClickInput;
using e2e::Input;
using e2e::KeyInput;
using e2e::Picture;

constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;

// Waits until the canvas shows a finished scramble and returns the scripted
// picture of the same cube and count.
std::optional<Picture> FollowPageScramble(PageRun& run,
                                          const e2e::Palette& palette,
                                          std::string* why) {
  const auto deadline = e2e::Clock::now() + e2e::DefaultWait;
  Picture real, candidate;
  for (;;) {
    if (run.GrabPicture(palette, real)) {
      const auto matched = e2e::MatchScrambledPicture(real, &candidate);
      if (matched) return matched;
    }
    if (e2e::Clock::now() >= deadline) break;
  }
  *why =
      "after SCRAMBLE the canvas never showed a cube whose views, net and "
      "count field (10 to 35) agree; last difference from the repainted "
      "cube with count 35: " +
      e2e::DescribeDifference(real, candidate, {e2e::ElapsedTimeField});
  return std::nullopt;
}

TEST(WebPlay, ClicksCommandsKeysAndScrambleShowWhatTheScriptedRunShows) {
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
      ClickInput("left click on face 5 after RESET", 87, 137, Left),
      ClickInput("right click on face 1 after RESET", 476, 212, Right),
      ClickInput("UNDO of the face 1 turn", 274, 11, Left),
      KeyInput("a key with the pointer over UNDO: the face 5 turn", 'x'),
      ClickInput("SCRAMBLE", 519, 11, Left),
      ClickInput("left click on face 3 after the scramble", 514, 304, Left),
      ClickInput("UNDO after the scramble", 274, 11, Left),
      ClickInput("RESET after the scramble", 168, 11, Left),
      KeyInput("ESC", 27),
  };
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');

  size_t handled = 0;
  Picture before;
  const e2e::ScriptedResult result =
      e2e::RunScripted([&](const Picture& now) -> std::optional<Input> {
        const std::string name =
            handled == 0 ? "start-up" : inputs[handled - 1].name;
        Picture expected = now;
        if (name == "SCRAMBLE") {
          const auto followed = FollowPageScramble(run, now.palette, &why);
          if (!followed) {
            ADD_FAILURE() << why;
            return std::nullopt;
          }
          expected = *followed;
        }
        // Each input must change the picture, or the wait below could not
        // tell that the page has handled it.
        if (handled > 0 &&
            e2e::SamePicture(expected, before, {e2e::ElapsedTimeField})) {
          ADD_FAILURE() << "the test's input \"" << name
                        << "\" changes nothing visible";
        }
        if (!run.WaitForPicture(expected, {e2e::ElapsedTimeField}, &why,
                                name)) {
          ADD_FAILURE() << why;
          return std::nullopt;
        }
        if (handled == inputs.size()) return std::nullopt;
        before = expected;
        const Input& input = inputs[handled++];
        run.Send(input);
        return input;
      });
  ASSERT_EQ(handled, inputs.size()) << "the run stopped early";
  ASSERT_EQ(result.exitCode, 0) << "the scripted run did not end on ESC";

  // The front page again, as the scripted run left the console.
  std::vector<uint32_t> ended(size_t{platform::ConsolePictureWidth} *
                              platform::ConsolePictureHeight);
  platform::DrawConsolePicture(ended.data());
  ASSERT_TRUE(run.WaitForText(ended, &why)) << why;
}

}  // namespace
}  // namespace web
