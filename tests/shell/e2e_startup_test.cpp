// The built program, for real: the front page in a terminal, a key, and the
// window with the scene; and the run without any display.
#include <gtest/gtest.h>

#include <string>

#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

TEST(E2eStartUp, FrontPageThenAWindowShowingTheScene) {
  const ConsoleSnapshot frontPage = FrontPageConsole();
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(frontPage, &why)) << why;

  // The same, in words a reader can check against the screen.
  const TerminalEmulator& screen = run.Screen();
  EXPECT_EQ(screen.Text(2, 3, 1), "╔");
  EXPECT_EQ(screen.Text(2, 31, 20), "╡  Mirolaz (V1.0)  ╞");
  EXPECT_EQ(screen.Text(2, 78, 1), "╗");
  EXPECT_EQ(screen.Text(22, 3, 1), "╚");
  EXPECT_EQ(screen.Text(22, 78, 1), "╝");
  EXPECT_EQ(screen.Text(21, 59, 17), "Press any key ...");
  EXPECT_EQ(TerminalEmulator::DosForeground(screen.At(21, 59)), 14);
  EXPECT_EQ(TerminalEmulator::DosBackground(screen.At(21, 59)), 1);
  EXPECT_EQ(TerminalEmulator::DosForeground(screen.At(2, 3)), 10);
  EXPECT_EQ(screen.CursorRow(), 21);
  EXPECT_EQ(screen.CursorColumn(), 76);
  EXPECT_FALSE(screen.AlternateScreen())
      << "the box must stay on the normal screen";

  ASSERT_TRUE(run.TypeInTerminal(" "));
  ASSERT_TRUE(run.WaitForWindow(&why)) << why;
  bool compared = false;
  RunScripted([&](const Picture& scene) -> std::optional<Input> {
    compared = true;
    EXPECT_TRUE(run.WaitForPicture(scene, {}, &why, "start-up")) << why;
    return std::nullopt;
  });
  EXPECT_TRUE(compared);
}

TEST(E2eStartUp, WithoutADisplayTheTwoLinesAtTheTopAndExitCodeZero) {
  const ConsoleSnapshot frontPage = FrontPageConsole();
  ScriptedOptions noPointer;
  noPointer.backend.pointer = false;
  const ScriptedResult expected =
      RunScripted([](const Picture&) { return std::nullopt; }, noPointer);
  ASSERT_EQ(expected.exitCode, 0);
  // Below the two lines, on a terminal, the program's own line says why.
  ConsoleSnapshot console = expected.console;
  const std::string why =
      "mirolaz: no X11 or Wayland display was found (DISPLAY, WAYLAND_DISPLAY "
      "unset)";
  ASSERT_EQ(console.cursorRow, 3);
  for (size_t i = 0; i < why.size(); ++i) {
    console.ch[2][i] = static_cast<uint8_t>(why[i]);
  }
  console.cursorRow = 4;

  RunOptions options;
  options.display = false;
  RealRun run(MIROLAZ_BINARY, options);
  std::string failure;
  ASSERT_TRUE(run.WaitForFrontPage(frontPage, &failure)) << failure;
  ASSERT_TRUE(run.TypeInTerminal(" "));

  EXPECT_EQ(run.EndDifference(console), "");
  EXPECT_EQ(run.Screen().Text(1, 1, 25), "Mouse driver not present.");
  EXPECT_EQ(run.Screen().Text(2, 1, 20), "Terminating program.");
}

}  // namespace
}  // namespace e2e
