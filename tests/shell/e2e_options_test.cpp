// The built program with its command-line options, for real: the window's
// size and its first picture, compared with the scripted run of the same
// start, and clicks that land where they should at that size.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/startup.h"
#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

constexpr uint8_t Left = 1;
constexpr int SoundDiscX = 385;
constexpr int SoundDiscY = 11;

// The scripted run of the same inputs, with the sound at start that the
// command line asks for; each picture must show in the real window too.
// Returns the scripted run's end.
ScriptedResult ExpectTheScriptedPictures(RealRun& run, bool soundAtStart,
                                         const std::vector<Input>& inputs,
                                         const std::string& name,
                                         std::vector<Picture>* seen = nullptr) {
  ScriptedOptions options;
  options.soundAtStart = soundAtStart;
  size_t handled = 0;
  ScriptedResult result = RunScripted(
      [&](const Picture& now) -> std::optional<Input> {
        const std::string step =
            name + ", " +
            (handled == 0 ? "start-up" : inputs[handled - 1].name);
        if (seen != nullptr) seen->push_back(now);
        std::string why;
        if (!run.WaitForPicture(now, {ElapsedTimeField}, &why, step)) {
          ADD_FAILURE() << why;
          return std::nullopt;
        }
        if (handled == inputs.size()) return std::nullopt;
        const Input& input = inputs[handled++];
        EXPECT_TRUE(run.Send(input)) << step;
        return input;
      },
      options);
  EXPECT_EQ(handled, inputs.size()) << name << ": the run stopped early";
  return result;
}

// --no-sound: the SOUND disc light grey in the first picture, as after a
// SCRAMBLE; SOUND switches the cues on and the disc dark.
TEST(E2eOptions, NoSoundStartsWithTheSoundDiscLightGrey) {
  RunOptions options;
  options.arguments = {"--no-sound"};
  RealRun run(MIROLAZ_BINARY, options);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  std::vector<Picture> seen;
  const ScriptedResult expected = ExpectTheScriptedPictures(
      run, false,
      {ClickInput("SOUND, now on", SoundDiscX, SoundDiscY, Left),
       KeyInput("ESC", 27)},
      "--no-sound", &seen);
  ASSERT_EQ(seen.size(), 2u);
  const Palette& palette = seen[0].palette;
  // Colour numbers 7 and 8: light and dark grey.
  EXPECT_EQ(seen[0].At(SoundDiscX, SoundDiscY), palette.Canonical(7));
  EXPECT_EQ(seen[1].At(SoundDiscX, SoundDiscY), palette.Canonical(8));
  EXPECT_EQ(run.EndDifference(expected.console), "");
}

// --scale N takes that factor whatever fits: a screen where the window
// would otherwise be three times as large, and one where it would be
// twice as large. Clicks on a face and a button land at that size.
TEST(E2eOptions, ScaleGivesTheWindowThatFactor) {
  const struct {
    std::vector<std::string> arguments;
    ScreenSize screen;  // where the largest fitting factor is another
    int scale;
  } cases[] = {
      {{"--scale", "2"}, {2400, 1800}, 2},
      {{"--scale=1"}, ScreenForScale[2], 1},
  };
  for (const auto& c : cases) {
    const std::string name = "--scale " + std::to_string(c.scale);
    RunOptions options;
    options.arguments = c.arguments;
    options.screen = c.screen;
    options.scale = c.scale;
    RealRun run(MIROLAZ_BINARY, options);
    std::string why;
    ASSERT_TRUE(run.OpenWindow(&why)) << name << ": " << why;
    const ScriptedResult expected = ExpectTheScriptedPictures(
        run, true,
        {ClickInput("left click on face 3 in view B", 514, 304, Left),
         ClickInput("UNDO", 274, 11, Left), KeyInput("ESC", 27)},
        name);
    EXPECT_EQ(run.EndDifference(expected.console), "") << name;
  }
}

// The desktop entry is named by the software centres' id, so docks match
// the window to it by StartupWMClass: that must be the window's class.
TEST(E2eDesktopEntry, StartupWMClassIsTheWindowsClass) {
  std::ifstream entry(MIROLAZ_SOURCE_DIR
                      "/packaging/invalid.mirolaz.mirolaz.desktop");
  ASSERT_TRUE(entry) << "no desktop entry";
  std::string line;
  std::string wmClass;
  while (std::getline(entry, line)) {
    if (line.starts_with("StartupWMClass=")) {
      wmClass = line.substr(line.find('=') + 1);
    }
  }
  ASSERT_FALSE(wmClass.empty()) << "the desktop entry has no StartupWMClass";
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  EXPECT_EQ(run.X().WindowClass(run.Window()), wmClass);
  run.Key(27);
  EXPECT_TRUE(run.WaitForExit(&why)) << why;
}

}  // namespace
}  // namespace e2e
