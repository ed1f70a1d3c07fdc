// The page's keys in headless Chromium: they act where the pointer is,
// though a move alone does not wake the program, and type-ahead is bounded
// by the keyboard buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/comparison/play_along.h"
#include "web/web_page.h"

namespace web {
namespace {

TEST(WebKeysAtPointer, KeysActWhereThePointerIs) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');
  const std::vector<e2e::Input> inputs = e2e::KeysAtThePointerInputs();
  PlayAlong(run, inputs, [&](size_t i) { run.Send(inputs[i]); });
}

// Space held over SOUND (the browser's key repeat, faster than SOUND
// toggles): the click after it is answered once the buffer's few keys are
// done.
TEST(WebKeysAtPointer, TypeAheadIsBoundedByTheKeyboardBuffer) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');
  const std::vector<e2e::Input> inputs = e2e::TypeAheadInputs();
  PlayAlong(run, inputs,
            [&](size_t i) {
              if (i == 1) {
                for (int k = 0; k < e2e::TypeAheadKeys; ++k) run.Key(' ');
              }
              run.Send(inputs[i]);
            },
            "start-up", {e2e::ElapsedTimeField, e2e::SoundDisc});
}

}  // namespace
}  // namespace web
