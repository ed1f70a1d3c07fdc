// The built program's window, for real, at every size: the start-up
// picture at scales 1, 2 and 3; full screen by F11 and Alt+Enter, which
// change nothing else whatever the pointer is on; a window resized to a
// size that is no multiple of 640x480 and to less than that; a screen too
// small for 640x480; and the window's icon.
#include "support/real_run/e2e_window.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "icon_image.h"
#include "support/real_run/e2e_session.h"

namespace e2e {
namespace {

constexpr uint8_t Left = 1;
constexpr int Face3X = 514, Face3Y = 304;
constexpr int Face4X = 200, Face4Y = 125;

// The window, found by its title at whatever size it has.
struct Shown {
  XClient::WindowId window = 0;
  XClient::Geometry geometry;
};

bool WaitForAnyWindow(RealRun& run, Shown& shown, std::string* why) {
  const bool ok = run.WaitUntil([&] {
    if (!run.Process().Running()) return true;
    shown.window = run.X().FindWindow("Mirolaz");
    return shown.window != 0 &&
           run.X().GetGeometry(shown.window, shown.geometry) &&
           shown.geometry.viewable;
  });
  if (!ok || !run.Process().Running()) {
    *why = "no window showed (" + DescribeStatus(run.Process().Status()) + ")";
    return false;
  }
  run.X().Focus(shown.window);
  return true;
}

// Waits until the window is width x height and shows expected at place;
// the window manager stand-in (if there is one) does its part meanwhile.
bool WaitForPlaced(RealRun& run, WindowManagerStandIn* wm, Shown& shown,
                   int width, int height, const PicturePlace& place,
                   const Picture& expected, std::string* why) {
  std::string difference = "the window was never " + std::to_string(width) +
                           "x" + std::to_string(height);
  const bool ok = run.WaitUntil([&] {
    if (wm != nullptr) wm->Pump();
    if (!run.Process().Running()) return true;
    if (!run.X().GetGeometry(shown.window, shown.geometry)) return false;
    if (shown.geometry.width != width || shown.geometry.height != height) {
      difference = "the window is " + std::to_string(shown.geometry.width) +
                   "x" + std::to_string(shown.geometry.height);
      return false;
    }
    std::vector<uint32_t> rgb;
    if (!run.X().Grab(shown.window, width, height, rgb)) return false;
    difference = PlacedDifference(rgb, width, height, place, expected,
                                  {ElapsedTimeField});
    return difference.empty();
  });
  if (ok && run.Process().Running()) return true;
  std::ostringstream out;
  if (!run.Process().Running()) {
    out << "the program ended (" << DescribeStatus(run.Process().Status())
        << "); ";
  }
  out << difference;
  *why = out.str();
  return false;
}

// A click on the window pixel that shows the picture's pixel (x, y).
void ClickPicture(RealRun& run, const Shown& shown, const PicturePlace& place,
                  int x, int y) {
  const int wx = place.x + (x * place.width + PictureWidth - 1) / PictureWidth;
  const int wy =
      place.y + (y * place.height + PictureHeight - 1) / PictureHeight;
  run.X().MovePointer(shown.geometry.rootX + wx, shown.geometry.rootY + wy);
  run.X().Button(1, true);
  run.X().Button(1, false);
  run.X().Sync();
}

void PointAt(RealRun& run, const Shown& shown, const PicturePlace& place, int x,
             int y) {
  run.X().MovePointer(
      shown.geometry.rootX + place.x + x * place.width / PictureWidth,
      shown.geometry.rootY + place.y + y * place.height / PictureHeight);
  run.X().Sync();
}

TEST(E2eWindow, TheStartUpPictureAtScalesOneTwoAndThree) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    RunOptions options;
    options.screen = ScreenForScale[scale];
    options.scale = scale;
    RealRun run(MIROLAZ_BINARY, options);
    std::string why;
    ASSERT_TRUE(run.OpenWindow(&why)) << why;
    bool compared = false;
    RunScripted([&](const Picture& scene) -> std::optional<Input> {
      compared = true;
      EXPECT_TRUE(
          run.WaitForPicture(scene, {ElapsedTimeField}, &why,
                             "start-up at scale " + std::to_string(scale)))
          << why;
      return std::nullopt;
    });
    EXPECT_TRUE(compared);
  }
}

struct FullScreenCase {
  const char* name;
  bool altEnter;  // else F11
  int pointerX, pointerY;
};

class E2eFullScreen : public testing::TestWithParam<FullScreenCase> {};

RunOptions OnAScreenForFullScreen() {
  RunOptions options;
  options.screen = {1280, 980};
  return options;
}

// The program on a 1280x980 screen with the window manager stand-in, for
// full screen.
struct ManagedRun {
  RealRun run{MIROLAZ_BINARY, OnAScreenForFullScreen()};
  WindowManagerStandIn wm{run.Display()};
  Shown shown;

  // The front page left and the window shown, with the focus.
  bool Open(std::string* why) {
    return run.OpenWindow(why) && WaitForAnyWindow(run, shown, why);
  }
};

// On a 1280x980 screen the window gets the scale 1 (a title bar would not
// fit twice the height), and full screen the scale 2 with bars of 10
// pixels above and below.
TEST_P(E2eFullScreen, TogglesFullScreenAndChangesNothingElse) {
  const FullScreenCase& c = GetParam();
  ManagedRun managed;
  std::string why;
  ASSERT_TRUE(managed.Open(&why)) << why;
  RealRun& run = managed.run;
  WindowManagerStandIn& wm = managed.wm;
  Shown& shown = managed.shown;
  const XClient::Geometry windowed = shown.geometry;
  const PicturePlace window = {0, 0, 640, 480};
  const PicturePlace full = {0, 10, 1280, 960};

  auto toggle = [&] {
    return c.altEnter ? wm.Chord({XK_Alt_L, XK_Return}) : run.X().Key(XK_F11);
  };
  const std::vector<Input> inputs = {
      ClickInput("left click on face 3", Face3X, Face3Y, Left),
      ClickInput("left click on face 4 in full screen", Face4X, Face4Y, Left),
      KeyInput("ESC", 27)};
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    if (handled == 0) {
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 640, 480, window, now, &why))
          << "start-up: " << why;
      run.Click(Face3X, Face3Y, Left);
    } else if (handled == 1) {
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 640, 480, window, now, &why))
          << "after the click on face 3: " << why;
      PointAt(run, shown, window, c.pointerX, c.pointerY);
      EXPECT_TRUE(toggle());
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 1280, 980, full, now, &why))
          << "in full screen: " << why;
      EXPECT_EQ(wm.Requests(), std::vector<std::string>{"on"});
      ClickPicture(run, shown, full, Face4X, Face4Y);
    } else if (handled == 2) {
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 1280, 980, full, now, &why))
          << "after the click on face 4 in full screen: " << why;
      PointAt(run, shown, full, c.pointerX, c.pointerY);
      EXPECT_TRUE(toggle());
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 640, 480, window, now, &why))
          << "back in the window: " << why;
      EXPECT_EQ(wm.Requests(), (std::vector<std::string>{"on", "off"}));
      EXPECT_EQ(shown.geometry.rootX, windowed.rootX);
      EXPECT_EQ(shown.geometry.rootY, windowed.rootY);
      run.X().Focus(shown.window);
      EXPECT_TRUE(run.Key(27));
    }
    if (handled == inputs.size() || testing::Test::HasFailure()) {
      return std::nullopt;
    }
    return inputs[handled++];
  });
  EXPECT_EQ(handled, inputs.size());
  EXPECT_EQ(run.EndDifference(CurrentConsole()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, E2eFullScreen,
    testing::Values(FullScreenCase{"F11OnScramble", false, 519, 11},
                    FullScreenCase{"F11OnQuit", false, 53, 11},
                    FullScreenCase{"AltEnterOnScramble", true, 519, 11},
                    FullScreenCase{"AltEnterOnQuit", true, 53, 11}),
    [](const testing::TestParamInfo<FullScreenCase>& c) {
      return std::string(c.param.name);
    });

TEST(E2eWindow, FullScreenFromTheStartAndAClickLandsOnItsSticker) {
  RunOptions options;
  options.screen = {1280, 980};
  options.arguments = {"--fullscreen"};
  RealRun run(MIROLAZ_BINARY, options);
  WindowManagerStandIn wm(run.Display());
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
  ASSERT_TRUE(run.TypeInTerminal(" "));
  Shown shown;
  ASSERT_TRUE(WaitForAnyWindow(run, shown, &why)) << why;
  const PicturePlace full = {0, 10, 1280, 960};
  const std::vector<Input> inputs = {
      ClickInput("left click on face 3", Face3X, Face3Y, Left)};
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 1280, 980, full, now, &why))
        << (handled == 0 ? "start-up: " : "after the click: ") << why;
    if (handled == inputs.size() || testing::Test::HasFailure()) {
      return std::nullopt;
    }
    ClickPicture(run, shown, full, Face3X, Face3Y);
    return inputs[handled++];
  });
  EXPECT_EQ(handled, inputs.size());
  // Set before the window was shown, or asked for once it was.
  EXPECT_TRUE(wm.HasFullScreenState(shown.window) ||
              wm.Requests() == std::vector<std::string>{"on"})
      << "the window never asked the window manager for full screen";
}

// With no window manager (or one that ignores the request) full screen
// cannot happen, and nothing changes: F11, Alt+Enter and --fullscreen leave
// the window as it is, the picture where it was, and clicks hit what they
// point at; a second F11 or Alt+Enter changes nothing either.
TEST(E2eWindow, FullScreenThatCannotHappenChangesNothing) {
  const struct {
    const char* name;
    bool atStart;  // --fullscreen, else the key
    bool altEnter;
  } cases[] = {
      {"F11", false, false},
      {"Alt+Enter", false, true},
      {"--fullscreen and F11", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.screen = {1280, 980};
    if (c.atStart) options.arguments = {"--fullscreen"};
    RealRun run(MIROLAZ_BINARY, options);
    std::string why;
    // The window opens as it would without --fullscreen.
    ASSERT_TRUE(run.OpenWindow(&why)) << why;
    Shown shown;
    ASSERT_TRUE(WaitForAnyWindow(run, shown, &why)) << why;
    const PicturePlace window = {0, 0, 640, 480};
    auto toggle = [&] {
      EXPECT_TRUE(c.altEnter ? run.X().Key(XK_Return, XK_Alt_L)
                             : run.X().Key(XK_F11));
      // Time for a window manager, if there were one, to act.
      run.WaitUntil([] { return false; }, milliseconds{300});
    };
    const std::vector<Input> inputs = {
        ClickInput("left click on face 3", Face3X, Face3Y, Left),
        ClickInput("left click on face 4", Face4X, Face4Y, Left),
        KeyInput("ESC", 27)};
    size_t handled = 0;
    RunScripted([&](const Picture& now) -> std::optional<Input> {
      const std::string step =
          handled == 0 ? "start-up" : inputs[handled - 1].name;
      EXPECT_TRUE(
          WaitForPlaced(run, nullptr, shown, 640, 480, window, now, &why))
          << step << ": " << why;
      if (handled == inputs.size() || testing::Test::HasFailure()) {
        return std::nullopt;
      }
      const Input& input = inputs[handled++];
      if (input.kind == Input::Kind::Key) {
        EXPECT_TRUE(run.Key(input.key));
        return input;
      }
      toggle();
      EXPECT_TRUE(
          WaitForPlaced(run, nullptr, shown, 640, 480, window, now, &why))
          << "full screen asked after " << step << ": " << why;
      ClickPicture(run, shown, window, input.x, input.y);
      return input;
    });
    EXPECT_EQ(handled, inputs.size());
    EXPECT_EQ(run.EndDifference(CurrentConsole()), "");
  }
}

// Many quick toggles under a window manager: each press asks for the
// other state than the one before, and the last one decides, however many
// requests the window manager still has to work through. (A press that
// the X server takes in within 2 ms of the release before it reaches SDL
// as a held key's repeat, and is no toggle: the requests tell how many
// toggles the program saw.)
TEST(E2eWindow, ManyQuickFullScreenTogglesEndAsTheLastAsked) {
  for (int toggles : {202, 201}) {
    SCOPED_TRACE(std::to_string(toggles) + " toggles");
    ManagedRun managed;
    std::string why;
    ASSERT_TRUE(managed.Open(&why)) << why;
    RealRun& run = managed.run;
    WindowManagerStandIn& wm = managed.wm;
    Shown& shown = managed.shown;
    bool quit = false;
    RunScripted([&](const Picture& now) -> std::optional<Input> {
      if (quit) return std::nullopt;
      EXPECT_TRUE(
          WaitForPlaced(run, &wm, shown, 640, 480, {0, 0, 640, 480}, now, &why))
          << "start-up: " << why;
      // Faster than the window manager answers: it works through them
      // some at a time, behind the presses.
      for (int i = 0; i < toggles; ++i) {
        EXPECT_TRUE(run.X().Key(XK_F11));
        std::this_thread::sleep_for(milliseconds{5});
        if (i % 10 == 9) wm.Pump();
      }
      // Until the requests stop coming.
      size_t seen = 0;
      do {
        seen = wm.Requests().size();
        run.WaitUntil(
            [&] {
              wm.Pump();
              return false;
            },
            milliseconds{500});
      } while (wm.Requests().size() != seen);
      const std::vector<std::string>& requests = wm.Requests();
      EXPECT_GE(requests.size(), static_cast<size_t>(toggles) * 9 / 10);
      for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i], i % 2 == 0 ? "on" : "off") << "request " << i;
      }
      const bool full = !requests.empty() && requests.back() == "on";
      EXPECT_TRUE(WaitForPlaced(
          run, &wm, shown, full ? 1280 : 640, full ? 980 : 480,
          full ? PicturePlace{0, 10, 1280, 960} : PicturePlace{0, 0, 640, 480},
          now, &why))
          << requests.size() << " requests, the last " << (full ? "on" : "off")
          << ": " << why;
      quit = true;
      run.X().Focus(shown.window);
      EXPECT_TRUE(run.Key(27));
      return KeyInput("ESC", 27);
    });
    EXPECT_EQ(run.EndDifference(CurrentConsole()), "");
  }
}

TEST(E2eWindow, AnyWindowSizeShowsTheWholePictureAndTakesClicks) {
  const struct {
    int width, height;
    PicturePlace place;
  } sizes[] = {
      {1000, 700, {180, 110, 640, 480}},  // the scale 1, centred
      {1400, 1000, {60, 20, 1280, 960}},  // the scale 2, centred
      {400, 300, {0, 0, 400, 300}},       // scaled down
      {500, 300, {50, 0, 400, 300}},      // scaled down, bars at the sides
      {300, 400, {0, 87, 300, 225}},      // scaled down, bars above and below
  };
  RunOptions options;
  options.screen = {1600, 1200};
  options.scale = 2;
  RealRun run(MIROLAZ_BINARY, options);
  WindowManagerStandIn wm(run.Display());
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  Shown shown;
  ASSERT_TRUE(WaitForAnyWindow(run, shown, &why)) << why;
  // Each size: the picture, then a click on face 3's centre, whose turn
  // the next size must show.
  std::vector<Input> inputs;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    inputs.push_back(ClickInput(
        "a click on face 3 in the window of size " + std::to_string(i + 1),
        Face3X, Face3Y, Left));
  }
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    if (handled > 0) {
      const auto& was = sizes[handled - 1];
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, was.width, was.height,
                                was.place, now, &why))
          << "after " << inputs[handled - 1].name << ": " << why;
    }
    if (handled == inputs.size() || testing::Test::HasFailure()) {
      return std::nullopt;
    }
    const auto& size = sizes[handled];
    wm.Resize(shown.window, size.width, size.height);
    EXPECT_TRUE(WaitForPlaced(run, &wm, shown, size.width, size.height,
                              size.place, now, &why))
        << size.width << "x" << size.height << ": " << why;
    ClickPicture(run, shown, size.place, Face3X, Face3Y);
    return inputs[handled++];
  });
  EXPECT_EQ(handled, inputs.size());
}

// The window's pictures go to the X server through shared memory of the
// program's own, sent with no wait for the server; a server without
// shared-memory images gets them through SDL. Either way a turn with its
// sweep, a miss (a picture at the press, the hint after the cue) and a
// new size show what the scripted run shows, at once and whole.
TEST(E2eWindow, PicturesWithAndWithoutTheServersSharedMemory) {
  const struct {
    const char* name;
    std::vector<std::string> serverOptions;
  } servers[] = {{"with MIT-SHM", {}},
                 {"without MIT-SHM", {"-extension", "MIT-SHM"}}};
  const std::vector<Input> inputs = {
      ClickInput("a turn of face 3", Face3X, Face3Y, Left),
      ClickInput("a miss", 320, 420, Left),
      ClickInput("a turn of face 4", Face4X, Face4Y, Left)};
  // On a 1600x1200 screen the window takes the scale 2.
  const PicturePlace window = {0, 0, 1280, 960};
  for (const auto& server : servers) {
    SCOPED_TRACE(server.name);
    RunOptions options;
    options.screen = {1600, 1200};
    options.scale = 2;
    options.serverOptions = server.serverOptions;
    RealRun run(MIROLAZ_BINARY, options);
    WindowManagerStandIn wm(run.Display());
    std::string why;
    ASSERT_TRUE(run.OpenWindow(&why)) << why;
    Shown shown;
    ASSERT_TRUE(WaitForAnyWindow(run, shown, &why)) << why;
    size_t handled = 0;
    RunScripted([&](const Picture& now) -> std::optional<Input> {
      const std::string after =
          handled == 0 ? "start-up" : "after " + inputs[handled - 1].name;
      EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 1280, 960, window, now, &why))
          << after << ": " << why;
      if (handled == 1) {
        // The last picture again, whole, in a window of a new size.
        wm.Resize(shown.window, 1000, 700);
        EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 1000, 700,
                                  {180, 110, 640, 480}, now, &why))
            << "resized " << after << ": " << why;
        wm.Resize(shown.window, 1280, 960);
        EXPECT_TRUE(
            WaitForPlaced(run, &wm, shown, 1280, 960, window, now, &why))
            << "back to 1280x960 " << after << ": " << why;
      }
      if (handled == inputs.size() || testing::Test::HasFailure()) {
        return std::nullopt;
      }
      const Input& input = inputs[handled++];
      run.Click(input.x, input.y, Left);
      return input;
    });
    EXPECT_EQ(handled, inputs.size());
  }
}

TEST(E2eWindow, OnAScreenSmallerThan640x480TheWindowIsOnTheScreen) {
  RunOptions options;
  options.screen = {320, 240};
  RealRun run(MIROLAZ_BINARY, options);
  WindowManagerStandIn wm(run.Display());
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
  ASSERT_TRUE(run.TypeInTerminal(" "));
  Shown shown;
  ASSERT_TRUE(WaitForAnyWindow(run, shown, &why)) << why;
  EXPECT_GE(shown.geometry.rootX, 0);
  EXPECT_GE(shown.geometry.rootY, 0);
  EXPECT_LE(shown.geometry.rootX + shown.geometry.width, 320);
  EXPECT_LE(shown.geometry.rootY + shown.geometry.height, 240);
  const PicturePlace place = {0, 0, 320, 240};
  RunScripted([&](const Picture& scene) -> std::optional<Input> {
    EXPECT_TRUE(WaitForPlaced(run, &wm, shown, 320, 240, place, scene, &why))
        << why;
    return std::nullopt;
  });
  // The whole command bar is there: QUIT ends the program.
  ClickPicture(run, shown, place, 53, 11);
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
}

TEST(E2eWindow, TheWindowHasTheInstalledIconsPicture) {
  RealRun run(MIROLAZ_BINARY);
  WindowManagerStandIn wm(run.Display());
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(wm.Icon(run.Window(), width, height, argb))
      << "the window has no _NET_WM_ICON";
  const icon::Image expected = icon::RenderIcon(icon::WindowIconSize);
  ASSERT_EQ(width, expected.width);
  ASSERT_EQ(height, expected.height);
  size_t wrong = 0, opaque = 0;
  for (size_t i = 0; i < argb.size(); ++i) {
    const uint8_t* p = &expected.rgba[i * 4];
    const uint32_t want = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) |
                          (uint32_t{p[1]} << 8) | p[2];
    if (argb[i] != want) ++wrong;
    if (p[3] != 0) ++opaque;
  }
  EXPECT_EQ(wrong, 0u) << "pixels of the icon differ from the installed one";
  EXPECT_GT(opaque, argb.size() / 4) << "the icon is mostly empty";
}

}  // namespace
}  // namespace e2e
