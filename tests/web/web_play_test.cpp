// The page in headless Chromium, played as the desktop end-to-end test
// plays the window: clicks on the faces of both views, the command buttons,
// a miss, keys and the scramble, each compared pixel for pixel with the
// same inputs on the scripted backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/common/console_picture.h"
#include "support/comparison/e2e_reference.h"
#include "support/comparison/play_along.h"
#include "support/comparison/scramble_follow.h"
#include "web/web_page.h"

namespace web {
namespace {

using e2e::ClickInput;
using e2e::Input;
using e2e::KeyInput;
using e2e::Picture;

// Waits until the canvas shows a finished scramble and returns the scripted
// picture of the same cube and count.
std::optional<Picture> FollowPageScramble(PageRun& run,
                                          const e2e::Palette& palette,
                                          std::string* why) {
  const auto deadline = e2e::Clock::now() + e2e::DefaultWait;
  Picture real, candidate;
  for (;;) {
    if (run.GrabPicture(palette, real)) {
      auto matched = e2e::MatchScrambledPicture(real, &candidate);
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
  std::vector<Input> inputs = e2e::PlayInputsUpToReset();
  for (const Input& input : {
           ClickInput("left click on face 5 after RESET", 87, 137, 1),
           ClickInput("right click on face 1 after RESET", 476, 212, 2),
           ClickInput("UNDO of the face 1 turn", 274, 11, 1),
           KeyInput("a key with the pointer over UNDO: the face 5 turn", 'x'),
       }) {
    inputs.push_back(input);
  }
  for (const Input& input : e2e::PlayInputsFromScramble()) {
    inputs.push_back(input);
  }
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');

  size_t handled = 0;
  const e2e::ScriptedResult result = e2e::PlayAlong(
      run, inputs,
      [&run](const e2e::Palette& palette, std::string* failure) {
        return FollowPageScramble(run, palette, failure);
      },
      &handled);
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
