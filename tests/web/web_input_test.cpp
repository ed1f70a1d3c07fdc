// The page's input in headless Chromium: quick clicks are never lost or
// doubled, and a touch screen turns faces with a tap and a long press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "model/face_turns.h"
#include "support/comparison/e2e_reference.h"
#include "web/web_page.h"

namespace web {
namespace {

constexpr int Clicks = 100;
constexpr int SpacingMs = 300;

TEST(WebInput, AHundredQuickClicksAreAHundredTurns) {
  const std::vector<e2e::Input> inputs = e2e::QuickClickInputs(Clicks);

  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');

  // Each click (press and release back to back) goes out 300 ms after the
  // one before, and not before the page shows what that one did: two
  // clicks between the same two reads of the mouse are one, as on the old
  // machine, and a slow turn must not make the test judge the scheduler.
  size_t handled = 0;
  auto lastSent = e2e::Clock::now();
  e2e::ScriptedOptions options;
  options.spacingMs = SpacingMs;
  e2e::RunScripted(
      [&](const e2e::Picture& now) -> std::optional<e2e::Input> {
        const std::string name =
            handled == 0 ? "start-up" : inputs[handled - 1].name;
        if (!run.WaitForPicture(now, {e2e::ElapsedTimeField}, &why, name)) {
          ADD_FAILURE() << why;
          return std::nullopt;
        }
        if (handled == inputs.size()) return std::nullopt;
        const auto due = lastSent + milliseconds(SpacingMs);
        while (e2e::Clock::now() < due) usleep(1000);
        lastSent = e2e::Clock::now();
        const e2e::Input& input = inputs[handled++];
        run.Send(input);
        return input;
      },
      options);
  EXPECT_EQ(handled, inputs.size());
  EXPECT_EQ(MoveCount, Clicks) << "the scripted run itself lost clicks";
}

// Where a touch at a point of the 640x480 screen lands on the page.
void TouchAt(PageRun& run, int x, int y, int holdMs) {
  double cx = 0, cy = 0;
  run.Page().ScreenToViewport(x, y, &cx, &cy);
  run.Page().Touch("touchStart", cx, cy);
  usleep(static_cast<useconds_t>(holdMs) * 1000);
  run.Page().Touch("touchEnd", cx, cy);
}

TEST(WebInput, ATapTurnsAFaceLeftAndALongPressRight) {
  struct Case {
    std::string name;
    int x, y, holdMs;
    uint8_t button;  // the click the scripted run gets
  };
  const std::vector<Case> cases = {
      {"a tap on face 3 in view B", 514, 304, 50, 1},
      {"a long press on face 4 in view A", 200, 125, 800, 2},
      {"a tap on face 5 in view A", 87, 137, 0, 1},
      {"a long press on face 1 in view B", 476, 212, 600, 2},
  };
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Page().Call("Emulation.setTouchEmulationEnabled",
                  {{"enabled", true}, {"maxTouchPoints", 1}});
  TouchAt(run, 320, 200, 0);  // a tap on the front page counts as a key

  size_t handled = 0;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    const std::string name =
        handled == 0 ? "the tap on the front page" : cases[handled - 1].name;
    if (!run.WaitForPicture(now, {e2e::ElapsedTimeField}, &why, name)) {
      ADD_FAILURE() << why;
      return std::nullopt;
    }
    if (handled == cases.size()) return std::nullopt;
    const Case& c = cases[handled++];
    TouchAt(run, c.x, c.y, c.holdMs);
    return e2e::ClickInput(c.name, c.x, c.y, c.button);
  });
  EXPECT_EQ(handled, cases.size());
  EXPECT_EQ(MoveCount, 4);
}

}  // namespace
}  // namespace web
