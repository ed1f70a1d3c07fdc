// The page in headless Chromium: the front page and the start-up scene
// pixel for pixel as the scripted backend draws them, and the way back to
// the front page and into the program again.
#include "web/web_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/console_picture.h"
#include "platform/console.h"
#include "support/comparison/e2e_reference.h"

namespace web {
namespace {

TEST(WebPage, FrontPageAndStartUpSceneShowWhatTheScriptedRunShows) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
  // The README's picture of the page.
  if (const char* file = std::getenv("MIROLAZ_WEB_SCREENSHOT")) {
    std::ofstream(file, std::ios::binary) << run.Page().Screenshot();
  }
}

TEST(WebPage, ClickOnTheFrontPageCountsAsAKey) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  run.Click(320, 200, 1);
  ASSERT_TRUE(run.WaitForPicture(StartUpPicture(), {e2e::ElapsedTimeField},
                                 &why, "a click on the front page"))
      << why;
}

TEST(WebPage, EscEndsOnTheFrontPageAndAKeyStartsTheProgramAgain) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
  run.Key(27);
  // What the scripted run leaves on the console after ESC.
  std::vector<uint32_t> ended;
  {
    e2e::ScriptedOptions options;
    e2e::RunScripted(
        [&](const e2e::Picture&) -> std::optional<e2e::Input> {
          return e2e::KeyInput("ESC", 27);
        },
        options);
    ended.resize(size_t{640} * 400);
    platform::DrawConsolePicture(ended.data());
    EXPECT_EQ(platform::CursorRow(), 23);
  }
  ASSERT_TRUE(run.WaitForText(ended, &why)) << why;
  EXPECT_TRUE(
      run.Page().WaitFor("document.getElementById('line').textContent.includes("
                         "'The program has ended')"));
  // The next key starts the program again at its front page.
  run.Key('x');
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  run.Key(' ');
  ASSERT_TRUE(run.WaitForPicture(StartUpPicture(), {e2e::ElapsedTimeField},
                                 &why, "the key on the new front page"))
      << why;
}

// After ESC the page runs the program again as a fresh one: the direction
// of the last turn does not carry over, so a both-buttons click on a face
// as the first input turns nothing.
TEST(WebPage, TheProgramStartedAgainIsAFreshOne) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');
  const std::vector<e2e::Input> before = {
      e2e::ClickInput("a right turn of face 3", 514, 304, 2)};
  PlayAlong(run, before, [&](size_t i) { run.Send(before[i]); });
  run.Key(27);
  ASSERT_TRUE(
      run.Page().WaitFor("document.getElementById('line').textContent.includes("
                         "'The program has ended')"));
  run.Key('x');
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  run.Key(' ');
  const std::vector<e2e::Input> after = {
      e2e::ClickInput("both buttons on face 4", 200, 125, 3),
      e2e::ClickInput("a miss", 300, 300, 1)};
  PlayAlong(run, after, [&](size_t i) {
    if (i == 0) {
      run.ClickTogether(after[i].x, after[i].y, after[i].buttons);
    } else {
      run.Send(after[i]);
    }
  });
}

// A chord as a mouse gives it: left down on face 3, right down 20 ms
// later, left and right up 150 ms after the first press. The browser
// tells of the buttons between the first press and the last release only
// in moves. The left press is read at once and turns the face; the right
// one joins a click already read, and no button stays down.
TEST(WebPage, ATwoButtonChordIsOneClick) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
  double x = 0, y = 0;
  run.Page().ScreenToViewport(514, 304, &x, &y);
  run.Page().MouseMove(x, y);
  run.Page().MouseButton(true, x, y, "left", 1);
  usleep(20000);
  run.Page().MouseButton(true, x, y, "right", 3);
  usleep(120000);
  run.Page().MouseButton(false, x, y, "left", 2);
  usleep(10000);
  run.Page().MouseButton(false, x, y, "right", 0);
  usleep(1000000);  // time for clicks to repeat, were a button left down
  run.Click(300, 300, 1);
  e2e::Picture expected;
  e2e::RunScriptedAtTimes(
      {e2e::ClickInput("a left click on face 3", 514, 304, 1),
       e2e::ClickInput("a miss", 300, 300, 1)},
      1000, 1000, &expected);
  EXPECT_TRUE(run.WaitForPicture(expected, {e2e::ElapsedTimeField}, &why,
                                 "the chord and a miss"))
      << why;
}

// Here the device scale is the browser's own, not emulated (the layout
// tests emulate phones, tablets and desktops).
TEST(WebPage, TheCanvasIsAWholeScaleWhereItLosesLittleElseFillsTheRoom) {
  struct Case {
    int width, height;
    double deviceScale;
  };
  const Case cases[] = {{1024, 768, 1},
                        {1400, 1100, 1},
                        {1000, 800, 2},
                        {700, 560, 1.5},
                        {2000, 1100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 " at device scale " + std::to_string(c.deviceScale));
    BrowserOptions options;
    options.windowWidth = c.width;
    options.windowHeight = c.height;
    options.deviceScale = c.deviceScale;
    PageRun run(options);
    std::string why;
    ASSERT_TRUE(run.Open(&why)) << why;
    for (const bool scene : {false, true}) {
      if (scene) {
        run.Key(' ');
        ASSERT_TRUE(run.Page().WaitFor(
            "document.getElementById('screen').height === 480"));
      }
      // Device pixels the canvas covers, the room it has, its own pixels.
      const Json got = run.Page().Evaluate(R"((() => {
        const canvas = document.getElementById('screen');
        const room = document.getElementById('room');
        const r = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
        return [r.width * ratio, r.height * ratio, room.clientWidth * ratio,
                room.clientHeight * ratio, canvas.width, canvas.height,
                getComputedStyle(canvas).imageRendering];
      })())");
      const double w = got[0], h = got[1], roomW = got[2], roomH = got[3];
      const int pixelsW = got[4], pixelsH = got[5];
      const double scale = w / pixelsW;
      EXPECT_NEAR(h / pixelsH, scale, 3.0 / pixelsH) << got.dump();
      // A whole multiple where it gives 90 % of the largest size that fits,
      // or where device pixels are coarse (a ratio under 2).
      const double fit = std::min(roomW / pixelsW, roomH / pixelsH);
      const bool whole = std::floor(fit) >= 1 &&
                         (c.deviceScale < 2 || std::floor(fit) >= 0.9 * fit);
      if (whole) {
        EXPECT_NEAR(scale, std::round(scale), 1e-6) << got.dump();
        EXPECT_GE(std::round(scale), 1) << got.dump();
        EXPECT_TRUE((std::round(scale) + 1) * pixelsW > roomW + 1e-6 ||
                    (std::round(scale) + 1) * pixelsH > roomH + 1e-6)
            << "a larger scale would fit: " << got.dump();
      } else {
        // Within a CSS pixel of the room's width or height.
        EXPECT_TRUE(w > roomW - 2 * c.deviceScale ||
                    h > roomH - 2 * c.deviceScale)
            << "does not fill the room: " << got.dump();
        EXPECT_LE(w, roomW);
        EXPECT_LE(h, roomH);
      }
      // Not smoothed, should a browser ever scale it.
      EXPECT_TRUE(got[6] == "pixelated" || got[6] == "crisp-edges") << got[6];
    }
  }
}

// Waiting for input, the program is suspended: nothing wakes it and nothing
// is drawn until the next event (no polling, no animation frames).
TEST(WebPage, AnIdleProgramIsNotWokenAndDrawsNothing) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
  // Once the key's own work is done (the canvas read above wakes nothing).
  usleep(300000);
  const Json before =
      run.Page().Evaluate("[MirolazWait.wakes, MirolazScreen.frames]");
  usleep(1500000);
  const Json after =
      run.Page().Evaluate("[MirolazWait.wakes, MirolazScreen.frames]");
  EXPECT_EQ(after, before) << "wakes and frames changed while idle";
  // A click still reaches it at once.
  run.Click(514, 304, 1);
  EXPECT_TRUE(run.Page().WaitFor("MirolazWait.wakes > " + before[0].dump()));
}

TEST(WebPage, AFaultShowsAMessageInsteadOfTheCanvas) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Page().Evaluate(
      "window.dispatchEvent(new ErrorEvent('error', "
      "{ message: 'out of memory' }))");
  EXPECT_EQ(run.Page()
                .Evaluate("[document.getElementById('fault').hidden, "
                          "document.getElementById('screen').hidden, "
                          "document.getElementById('fault').textContent]")
                .dump(),
            R"([false,true,"Mirolaz has stopped: out of memory. Reload the )"
            R"(page to start it again."])");
}

}  // namespace
}  // namespace web
