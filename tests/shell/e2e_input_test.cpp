// The built program's input as a user gives it: type-ahead beyond what the
// keyboard buffer holds, and keys that act where the pointer is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/comparison/play_along.h"
#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

// Gives the inputs to the window one at a time, each once it shows what
// the scripted run shows before it, and waits for the picture after the
// last. A failure of the test when one does not show.
// before(i) is called before the input i is given, and gives it itself
// when it returns true.
void PlayInWindow(RealRun& run, const std::vector<Input>& inputs,
                  const std::vector<Rect>& ignore = {ElapsedTimeField},
                  const std::function<bool(size_t)>& before = {}) {
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    const std::string name =
        handled == 0 ? "start-up" : inputs[handled - 1].name;
    std::string why;
    if (!run.WaitForPicture(now, ignore, &why, name)) {
      ADD_FAILURE() << why;
      return std::nullopt;
    }
    if (handled == inputs.size()) return std::nullopt;
    const Input& input = inputs[handled];
    if (!before || !before(handled)) {
      EXPECT_TRUE(run.Send(input)) << input.name;
    }
    ++handled;
    return input;
  });
  EXPECT_EQ(handled, inputs.size()) << "the inputs given";
}

TEST(E2eInput, KeysActWhereThePointerIs) {
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  PlayInWindow(run, KeysAtThePointerInputs());
}

// A chord as a mouse gives it: left down on face 3, right down 20 ms
// later, both up 150 ms after the first press. The left press is read at
// once and turns the face; the right one joins that click, and makes no
// click of its own (which would turn the face back).
TEST(E2eInput, ATwoButtonChordIsOneClick) {
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  PlayInWindow(run,
               {ClickInput("a left click on face 3", 514, 304, 1),
                ClickInput("a miss", 300, 300, 1)},
               {ElapsedTimeField}, [&](size_t i) {
                 if (i != 0) return false;
                 run.MovePointer(514, 304);
                 run.X().Button(1, true);
                 usleep(20000);
                 run.X().Button(3, true);
                 usleep(120000);
                 run.X().Button(1, false);
                 usleep(10000);
                 run.X().Button(3, false);
                 // Time for a second turn, were the right press a click.
                 usleep(800000);
                 return true;
               });
}

// Keys typed faster than SOUND toggles (a held key), with the pointer on
// it: the click after them is answered once the buffer's few are done.
TEST(E2eInput, TypeAheadIsBoundedByTheKeyboardBuffer) {
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  PlayInWindow(run, TypeAheadInputs(), {ElapsedTimeField, SoundDisc},
               [&](size_t i) {
                 if (i != 1) return false;
                 // Letters in turn, one every 2 ms: far faster than SOUND
                 // toggles, but each a key of its own (sent all at once,
                 // they do not all reach the window as keys).
                 for (int k = 0; k < TypeAheadKeys; ++k) {
                   EXPECT_TRUE(run.Key(static_cast<uint8_t>('a' + k % 26)));
                   usleep(2000);
                 }
                 return false;
               });
}

// A megabyte pasted into the terminal at the front page, written the way a
// terminal emulator writes it (as fast as the program's side reads it):
// the first key leaves the page, the keyboard buffer keeps no more than
// the PC's did, and the window answers a click as it would without the
// paste.
TEST(E2eInput, AMegabytePastedAtTheFrontPageLeavesTheWindowAnswering) {
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
  std::string_view rest;
  const std::string paste(size_t{1} << 20, 'x');
  rest = paste;
  const Clock::time_point limit = Clock::now() + DefaultWait;
  while (!rest.empty() && Clock::now() < limit) {
    rest.remove_prefix(run.Process().WriteSome(rest, 50));
    TakeOutput(run.Process(), run.Screen(), 0);
  }
  EXPECT_EQ(rest.size(), 0u) << "bytes of the paste that nothing read";
  ASSERT_TRUE(run.WaitForWindow(&why)) << why;
  PlayInWindow(run, {ClickInput("left click on face 3", 514, 304, 1)});
  ASSERT_TRUE(run.Key(27));
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
}

}  // namespace
}  // namespace e2e
