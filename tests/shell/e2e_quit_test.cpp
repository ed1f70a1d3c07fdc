// The built program, for real: every way of quitting ends it with exit
// code 0, the front page back in the terminal with the cursor below it, and
// the terminal's modes as they were. Each way runs several times, because
// a race with the window's destruction has been seen to end in an X error
// and exit code 1.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

constexpr int Runs = 5;

struct QuitWay {
  const char* name;
  uint8_t frontPageKey;  // the key that leaves the front page
  Input input;
};

class E2eQuit : public testing::TestWithParam<QuitWay> {};

TEST_P(E2eQuit, EndsWithCodeZeroAndTheFrontPageAndTheTerminalAsBefore) {
  const QuitWay& way = GetParam();
  for (int attempt = 1; attempt <= Runs; ++attempt) {
    SCOPED_TRACE(std::string(way.name) + ", run " + std::to_string(attempt));
    RealRun run(MIROLAZ_BINARY);
    std::string why;
    ASSERT_TRUE(run.OpenWindow(&why, static_cast<char>(way.frontPageKey)))
        << why;
    if (way.input.kind == Input::Kind::CloseWindow) {
      EXPECT_TRUE(run.X().TakesDeleteWindow(run.Window()))
          << "a window manager sends its close request only to a window "
             "that asks for it";
    }

    ScriptedOptions options;
    options.frontPageKey = way.frontPageKey;
    bool sent = false;
    const ScriptedResult expected = RunScripted(
        [&](const Picture& scene) -> std::optional<Input> {
          if (sent) return std::nullopt;  // the quit did not quit
          if (!run.WaitForPicture(scene, {}, &why, "start-up")) {
            ADD_FAILURE() << why;
            return std::nullopt;
          }
          sent = run.Send(way.input);
          EXPECT_TRUE(sent);
          return way.input;
        },
        options);
    ASSERT_EQ(expected.exitCode, 0) << "the scripted run did not quit";

    EXPECT_EQ(run.EndDifference(expected.console), "");
    EXPECT_EQ(run.Screen().CursorRow(), 23);
    EXPECT_EQ(run.Screen().CursorColumn(), 1);
    EXPECT_EQ(run.LeftBehind(), "");
    if (testing::Test::HasFailure()) break;  // one failing run says it all
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, E2eQuit,
    testing::Values(QuitWay{"ESC", 27, KeyInput("ESC", 27)},
                    QuitWay{"QUIT", ' ',
                            ClickInput("the QUIT button", 53, 11, 1)},
                    QuitWay{"CloseButton", 'q',
                            CloseWindowInput("the window's close button")}),
    [](const testing::TestParamInfo<QuitWay>& way) {
      return std::string(way.param.name);
    });

}  // namespace
}  // namespace e2e
