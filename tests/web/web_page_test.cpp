// The page in headless Chromium: the front page and the start-up scene
// pixel for pixel as the scripted backend draws them, and the way back to
// the front page and into the program again.
#include "web/web_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/console.h"
#include "platform/console_picture.h"
#include "support/e2e_reference.h"

namespace web {
namespace {

e2e::Picture StartUpPicture() {
  e2e::Picture picture;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    picture = now;
    return std::nullopt;
  });
  return picture;
}

TEST(WebPage, FrontPageAndStartUpSceneShowWhatTheScriptedRunShows) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(run.WaitForText(ExpectedFrontPage(), &why)) << why;
  run.Key(' ');
  ASSERT_TRUE(run.WaitForPicture(StartUpPicture(), {e2e::ElapsedTimeField},
                                 &why, "the key on the front page"))
      << why;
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
  run.Key(' ');
  ASSERT_TRUE(run.WaitForPicture(StartUpPicture(), {e2e::ElapsedTimeField},
                                 &why, "the key on the front page"))
      << why;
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
