// The page's input in headless Chromium: quick clicks are never lost or
// doubled, and a touch screen turns faces with a tap and a long press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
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

namespace web {
namespace {

const Device Phone{"phone, landscape", 844, 390, 3, true};

BrowserOptions OnPhone() {
  BrowserOptions options;
  options.device = Phone;
  return options;
}

// The scripted picture after these inputs.
e2e::Picture ScriptedAfter(const std::vector<e2e::Input>& inputs) {
  size_t next = 0;
  e2e::Picture last;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    last = now;
    if (next == inputs.size()) return std::nullopt;
    return inputs[next++];
  });
  return last;
}

// A phone at the start-up scene, opened by a tap as its user would.
void OpenOnPhone(PageRun& run) {
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  TouchAt(run, 320, 200, 0);
  ASSERT_TRUE(run.WaitForPicture(ScriptedAfter({}), {e2e::ElapsedTimeField},
                                 &why, "the tap on the front page"))
      << why;
}

// Where a command button beside the picture is, in CSS pixels.
void CommandButtonAt(PageRun& run, const std::string& label, double* x,
                     double* y) {
  const Json box = run.Page().Evaluate(
      "(() => { const b = [...document.querySelectorAll('#commands button')]"
      ".find((b) => b.textContent === '" +
      label +
      "'); const r = b.getBoundingClientRect(); "
      "return [r.left + r.width / 2, r.top + r.height / 2]; })()");
  *x = box[0];
  *y = box[1];
}

TEST(WebTouch, EachCommandButtonClicksTheMiddleOfItsButtonInTheScene) {
  struct Step {
    std::string name;
    std::string button;  // a command button beside the picture, or none
    int x, y;            // a tap on the scene, or the button's middle
  };
  const std::vector<Step> steps = {
      {"a tap on face 3", "", 514, 304},   {"UNDO", "UNDO", 274, 11},
      {"a tap on face 4", "", 200, 125},   {"SOUND, now off", "SOUND", 385, 11},
      {"a tap on face 5", "", 87, 137},    {"RESET", "RESET", 168, 11},
      {"SOUND, now on", "SOUND", 385, 11},
  };
  PageRun run(OnPhone());
  ASSERT_NO_FATAL_FAILURE(OpenOnPhone(run));
  std::vector<e2e::Input> inputs;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.button.empty()) {
      TouchAt(run, step.x, step.y, 0);
    } else {
      double x = 0, y = 0;
      CommandButtonAt(run, step.button, &x, &y);
      run.Page().Touch("touchStart", x, y);
      run.Page().Touch("touchEnd", x, y);
    }
    inputs.push_back(e2e::ClickInput(step.name, step.x, step.y, 1));
    std::string why;
    ASSERT_TRUE(run.WaitForPicture(ScriptedAfter(inputs),
                                   {e2e::ElapsedTimeField}, &why, step.name))
        << why;
  }
  // QUIT ends the program.
  double x = 0, y = 0;
  CommandButtonAt(run, "QUIT", &x, &y);
  run.Page().Touch("touchStart", x, y);
  run.Page().Touch("touchEnd", x, y);
  EXPECT_TRUE(
      run.Page().WaitFor("document.getElementById('line').textContent.includes("
                         "'The program has ended')"));
}

// Faces 6, 5 and 2 are narrower than a finger on this phone: a tap within
// 24 CSS pixels around each is taken inside it, a tap beyond stays a miss.
TEST(WebTouch, NarrowFacesHaveTargetsOfAFingersSize) {
  PageRun run(OnPhone());
  ASSERT_NO_FATAL_FAILURE(OpenOnPhone(run));
  // The points of each face's middle line that a finger's tap takes into
  // the face, in CSS pixels, each way.
  const Json extents = run.Page().Evaluate(R"((() => {
    const box = MirolazScreen.where(), ratio = box.ratio;
    const css = (logical, size, count, origin) =>
        (origin + (logical + 0.5) * size / count) / ratio;
    return MirolazInput.Faces.map((f) => {
      const midX = (f[0] + f[2]) / 2, midY = (f[1] + f[3]) / 2;
      const inside = (p) => p[0] >= f[0] && p[0] <= f[2] &&
                            p[1] >= f[1] && p[1] <= f[3];
      let across = 0, down = 0;
      const y = css(midY, box.h, 480, box.y), x = css(midX, box.w, 640, box.x);
      for (let d = 0; d < box.w; ++d) {
        const p = (box.x + d + 0.5) / ratio;
        if (inside(MirolazInput.touchAt({ clientX: p, clientY: y }))) ++across;
      }
      for (let d = 0; d < box.h; ++d) {
        const p = (box.y + d + 0.5) / ratio;
        if (inside(MirolazInput.touchAt({ clientX: x, clientY: p }))) ++down;
      }
      return [across / ratio, down / ratio];
    });
  })())");
  ASSERT_EQ(extents.size(), 6u);
  for (const Json& e : extents) {
    EXPECT_GE(e[0].get<double>(), 24) << extents.dump();
    EXPECT_GE(e[1].get<double>(), 24) << extents.dump();
  }
  std::cout << "[targets] faces 3, 1, 6, 4, 5, 2, CSS px: " << extents.dump()
            << "\n";

  struct Step {
    std::string name;
    int x, y;            // the tap, in 640x480
    int clickX, clickY;  // the click the program gets
  };
  const std::vector<Step> steps = {
      {"a tap just left of face 6", 388, 279, 389, 279},
      {"a tap just right of face 5", 101, 137, 100, 137},
      {"a tap just above face 2", 162, 212, 162, 216},
      {"a tap just below face 2", 162, 237, 162, 233},
      {"a tap beyond face 2's target: a miss", 162, 243, 162, 243},
      {"a tap beside face 2: a miss", 120, 224, 120, 224},
  };
  std::vector<e2e::Input> inputs;
  for (const Step& step : steps) {
    TouchAt(run, step.x, step.y, 0);
    inputs.push_back(e2e::ClickInput(step.name, step.clickX, step.clickY, 1));
    std::string why;
    ASSERT_TRUE(run.WaitForPicture(ScriptedAfter(inputs),
                                   {e2e::ElapsedTimeField}, &why, step.name))
        << why;
  }
}

int Sweeps(PageRun& run) {
  return run.Page()
      .Evaluate("MirolazSpeaker.schedule.filter((t) => t.hz === 50).length")
      .get<int>();
}

// The turns' cues end before the count is read.
int SweepsWhenQuiet(PageRun& run) {
  int count = Sweeps(run);
  for (;;) {
    usleep(700000);
    const int now = Sweeps(run);
    if (now == count) return count;
    count = now;
  }
}

// The page shows what the scripted run shows after that many of the click.
void ExpectTurnsShown(PageRun& run, int turns, const e2e::Input& click,
                      const char* what) {
  const std::vector<e2e::Input> inputs(static_cast<size_t>(turns), click);
  std::string why;
  EXPECT_TRUE(run.WaitForPicture(ScriptedAfter(inputs), {e2e::ElapsedTimeField},
                                 &why, what))
      << why;
}

// Held for 3 s on face 3: the right button of a mouse, and a finger's long
// press, which holds the right button from its half second on.
TEST(WebTouch, ALongPressHoldsTheRightButtonAsTheMouseDoes) {
  constexpr int HoldMs = 3000;
  int mouseTurns = 0;
  {
    BrowserOptions options;
    options.device = Device{"the same phone with a mouse", 844, 390, 3, false};
    PageRun run(options);
    std::string why;
    ASSERT_TRUE(run.Open(&why)) << why;
    run.Key(' ');
    ASSERT_TRUE(run.WaitForPicture(ScriptedAfter({}), {e2e::ElapsedTimeField},
                                   &why, "the key on the front page"))
        << why;
    double x = 0, y = 0;
    run.Page().ScreenToViewport(514, 304, &x, &y);
    run.Page().MouseMove(x, y);
    run.Page().MouseButton(true, x, y, "right", 2);
    usleep(HoldMs * 1000);
    run.Page().MouseButton(false, x, y, "right", 0);
    mouseTurns = SweepsWhenQuiet(run);
  }
  PageRun run(OnPhone());
  ASSERT_NO_FATAL_FAILURE(OpenOnPhone(run));
  TouchAt(run, 514, 304, HoldMs);
  const int touchTurns = SweepsWhenQuiet(run);
  std::cout << "[hold] 3 s on face 3: " << mouseTurns
            << " turns with the right button, " << touchTurns
            << " with a long press\n";
  EXPECT_GE(mouseTurns, 4);
  EXPECT_LE(std::abs(mouseTurns - touchTurns), 1);
  // All of them clockwise.
  ExpectTurnsShown(run, touchTurns,
                   e2e::ClickInput("a right click on face 3", 514, 304, 2),
                   "the long press");
}

TEST(WebTouch, ATapThenAPressHoldsTheLeftButton) {
  PageRun run(OnPhone());
  ASSERT_NO_FATAL_FAILURE(OpenOnPhone(run));
  double x = 0, y = 0;
  run.Page().ScreenToViewport(200, 125, &x, &y);
  run.Page().Touch("touchStart", x, y);
  run.Page().Touch("touchEnd", x, y);
  usleep(100000);
  run.Page().Touch("touchStart", x + 2, y + 2);
  usleep(2500000);
  run.Page().Touch("touchEnd", x + 2, y + 2);
  const int turns = SweepsWhenQuiet(run);
  // The tap's turn, and the held button's: one at once, then about every
  // 440 ms (250 ms and the cue's 182 ms), some five more in 2.5 s. Two
  // taps would give two turns; a busy machine's late wake-ups give fewer
  // repeats, but at least one.
  EXPECT_GE(turns, 3);
  ExpectTurnsShown(run, turns,
                   e2e::ClickInput("a left click on face 4", 200, 125, 1),
                   "the tap and the held press");
}

// Both buttons leave the direction of the last turn as it was: a face then
// turns the way the last one-button click went, which tells both buttons
// from either alone.
TEST(WebTouch, ASecondFingerAddsTheOtherButton) {
  PageRun run(OnPhone());
  ASSERT_NO_FATAL_FAILURE(OpenOnPhone(run));
  // What the page hands the program: the buttons held at most at once.
  run.Page().Evaluate(R"((() => {
    window.mostHeld = 0;
    const send = MirolazInput.send;
    MirolazInput.send = function (kind, button, x, y) {
      const result = send.call(this, kind, button, x, y);
      window.mostHeld = Math.max(window.mostHeld, this.held);
      return result;
    };
  })())");
  const auto at = [&](int x, int y) {
    double cx = 0, cy = 0;
    run.Page().ScreenToViewport(x, y, &cx, &cy);
    return std::pair{cx, cy};
  };
  const auto twoFingerTap = [&](int x, int y) {
    const auto [cx, cy] = at(x, y);
    run.Page().Touches("touchStart", {{1, cx, cy}});
    run.Page().Touches("touchStart", {{1, cx, cy}, {2, cx + 60, cy}});
    usleep(100000);
    run.Page().Touches("touchEnd", {});
  };
  std::vector<e2e::Input> inputs;
  std::string why;
  const auto expect = [&](const e2e::Input& input) {
    inputs.push_back(input);
    ASSERT_TRUE(run.WaitForPicture(ScriptedAfter(inputs),
                                   {e2e::ElapsedTimeField}, &why, input.name))
        << why;
  };
  TouchAt(run, 320, 420, 0);
  ASSERT_NO_FATAL_FAILURE(
      expect(e2e::ClickInput("a tap on no face", 320, 420, 1)));
  usleep(400000);  // not a tap-then-hold
  twoFingerTap(514, 304);
  ASSERT_NO_FATAL_FAILURE(expect(e2e::ClickInput(
      "two fingers on face 3: counter-clockwise", 514, 304, 3)));
  EXPECT_EQ(run.Page().Evaluate("window.mostHeld").get<int>(), 3);
  TouchAt(run, 320, 420, 700);
  ASSERT_NO_FATAL_FAILURE(
      expect(e2e::ClickInput("a long press on no face", 320, 420, 2)));
  twoFingerTap(200, 125);
  ASSERT_NO_FATAL_FAILURE(
      expect(e2e::ClickInput("two fingers on face 4: clockwise", 200, 125, 3)));

  // A finger added to one held long: the right button held, then both,
  // every turn clockwise.
  const int before = SweepsWhenQuiet(run);
  const auto [cx, cy] = at(87, 137);
  run.Page().Touches("touchStart", {{1, cx, cy}});
  usleep(1200000);
  run.Page().Touches("touchStart", {{1, cx, cy}, {2, cx + 60, cy}});
  usleep(1200000);
  run.Page().Touches("touchEnd", {});
  const int turns = SweepsWhenQuiet(run) - before;
  EXPECT_GE(turns, 3);
  for (int i = 0; i < turns; ++i) {
    inputs.push_back(e2e::ClickInput("a right click on face 5", 87, 137, 2));
  }
  EXPECT_TRUE(run.WaitForPicture(ScriptedAfter(inputs), {e2e::ElapsedTimeField},
                                 &why,
                                 "the press held by one finger, then two"))
      << why;
}

}  // namespace
}  // namespace web
