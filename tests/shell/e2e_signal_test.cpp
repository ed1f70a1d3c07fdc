// The built program, for real: interrupted, terminated or hung up, at the
// front page or during play, it leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>

#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

// Each case brings the real program to a known state, sends it one signal, then checks how the
// process died and what it left in the terminal. The state is reached by waiting for the front
// page, or for the window to match the first scripted picture, so the signal never lands in a
// half-finished start.
struct Interruption {
  const char* name;
  int signal;
  bool duringPlay;  // false: at the front page
};

class E2eSignal : public testing::TestWithParam<Interruption> {};

TEST_P(E2eSignal, RestoresTheTerminal) {
  const Interruption& c = GetParam();
  RunOptions options;
  // The front-page cases never open a window, so they run without a display.
  options.display = c.duringPlay;
  RealRun run(MIROLAZ_BINARY, options);
  std::string why;
  if (!c.duringPlay) {
    ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
  } else {
    ASSERT_TRUE(run.OpenWindow(&why)) << why;
    RunScripted([&](const Picture& scene) -> std::optional<Input> {
      EXPECT_TRUE(run.WaitForPicture(scene, {}, &why, "start-up")) << why;
      // Ending the scripted run at its first picture gives it no input; only the real program goes
      // on to the signal.
      return std::nullopt;
    });
  }

  run.Process().Signal(c.signal);
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  const int status = run.Process().Status();
  // A handler that cleaned up and called exit(130) on SIGINT would fail here, since WIFSIGNALED is
  // false for a normal exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
      << "the program should end by the signal itself, so that its parent "
         "sees why; it ended with "
      << DescribeStatus(status);
  EXPECT_EQ(run.LeftBehind(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, E2eSignal,
    testing::Values(Interruption{"InterruptAtTheFrontPage", SIGINT, false},
                    Interruption{"TerminateAtTheFrontPage", SIGTERM, false},
                    Interruption{"HangUpAtTheFrontPage", SIGHUP, false},
                    Interruption{"InterruptDuringPlay", SIGINT, true},
                    Interruption{"TerminateDuringPlay", SIGTERM, true},
                    Interruption{"HangUpDuringPlay", SIGHUP, true}),
    [](const testing::TestParamInfo<Interruption>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace e2e
