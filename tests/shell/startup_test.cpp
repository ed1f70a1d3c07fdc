/*
 * Runs the program, and some of its start-up steps alone, against a scripted backend that supplies
 * keys, clicks, the clock and faults. A typical test creates the backend, scripts input at times
 * in milliseconds, calls RunSession, and then checks the exit code, standard output, console cells
 * and global variables. RunSession returns -1 when the script runs out while the program still
 * waits. Much of the state lives in globals that outlast a backend, so tests set them to wrong
 * values on purpose, restore them, or call ResetToFreshProcess between runs.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/screen_layout.h"
#include "front_page_cells.h"
#include "interaction/face_selection.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/system.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/session.h"

namespace {

using Options = platform::ScriptedBackend::Options;

constexpr uint8_t Esc = 27;

// What the program wrote after its "Press any key ..." prompt.
std::string OutputAfterPrompt(const platform::ScriptedBackend& backend) {
  const std::string prompt = "Press any key ...";
  const std::string& out = backend.StandardOutput();
  const auto at = out.find(prompt);
  // The marker keeps a missing prompt apart from a prompt with nothing after it, which gives an
  // empty string.
  if (at == std::string::npos) return "<no prompt>";
  return out.substr(at + prompt.size());
}

// Lets a table entry build its options in one expression; fields that the change does not touch
// keep their defaults.
Options With(const std::function<void(Options&)>& change) {
  Options options;
  change(options);
  return options;
}

// The cases with several faults fix the order of the checks: the mouse comes before graphics, and
// the driver before the font. A missing mouse ends with code 0, the graphics faults with code 1.
TEST(StartUp, ExitPathsWriteTheirLinesAndCode) {
  const struct {
    const char* name;
    Options options;
    std::vector<std::string> lines;
    int exitCode;
  } cases[] = {
      {"no mouse driver",
       With([](Options& o) { o.pointer = false; }),
       {"Mouse driver not present.", "Terminating program."},
       0},
      {"no mouse driver comes before any graphics fault",
       With([](Options& o) {
         o.pointer = false;
         o.window = false;
         o.damagedDriver = true;
       }),
       {"Mouse driver not present.", "Terminating program."},
       0},
      {"refused driver",
       With([](Options& o) { o.damagedDriver = true; }),
       {"EGA/VGA: Invalid device driver file ()"},
       1},
      {"refused driver stops before the font is registered",
       With([](Options& o) {
         o.damagedDriver = true;
         o.damagedFont = true;
       }),
       {"EGA/VGA: Invalid device driver file ()"},
       1},
      {"refused font",
       With([](Options& o) { o.damagedFont = true; }),
       {"Triplex: Invalid font file ()"},
       1},
      {"no graphics hardware",
       With([](Options& o) { o.window = false; }),
       {"Graphics error: Graphics hardware not detected",
        "You probably don't have a VGA graphics card!", "Program aborted ..."},
       1},
  };
  for (const auto& c : cases) {
    platform::ScriptedBackend backend(c.options);
    // One key at time 0 gets the program past the front page; the faults show up after it.
    backend.KeyAt(0, ' ');
    EXPECT_EQ(RunSession(backend), c.exitCode) << c.name;

    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(OutputAfterPrompt(backend), expected) << c.name;
    // The front page is gone; the lines stand at the top left of a black
    // screen, and the cursor below them.
    EXPECT_EQ(ConsoleMismatches(MessageScreenRegions(c.lines)), "") << c.name;
    EXPECT_EQ(platform::CursorRow(), static_cast<int>(c.lines.size()) + 1)
        << c.name;
    EXPECT_EQ(platform::CursorColumn(), 1) << c.name;
    EXPECT_FALSE(platform::GraphicsActive()) << c.name;
    EXPECT_FALSE(backend.WindowOpen()) << c.name;
  }
}

TEST(StartUp, FrontPageWaitsForAKeyUnderThePrompt) {
  platform::ScriptedBackend backend;  // no key at all
  EXPECT_EQ(RunSession(backend), -1) << "the program must wait for a key";
  EXPECT_EQ(ConsoleMismatches(FrontPageRegions(true)), "");
  EXPECT_EQ(platform::CursorRow(), 21);
  // The prompt fills columns 59 to 75, so the cursor waits just behind it.
  EXPECT_EQ(platform::CursorColumn(), 76);
  EXPECT_FALSE(backend.WindowOpen());
  // The page itself writes no newline, so finding one would mean that a message line has been
  // written.
  EXPECT_EQ(backend.StandardOutput().find('\n'), std::string::npos)
      << "nothing but the page is written while it waits";
}

// Each key leaves the front page, and only its first code is taken there.
TEST(StartUp, AnyKeyLeavesTheFrontPage) {
  constexpr uint8_t Later = 'z';  // scripted long after, as a marker
  const struct {
    const char* name;
    std::function<void(platform::ScriptedBackend&)> press;
    uint8_t nextKey;  // the next code a read gets after the program ended
  } cases[] = {
      {"space", [](auto& b) { b.KeyAt(0, ' '); }, Later},
      {"ESC", [](auto& b) { b.KeyAt(0, Esc); }, Later},
      {"Enter", [](auto& b) { b.KeyAt(0, 13); }, Later},
      {"a letter", [](auto& b) { b.KeyAt(0, 'q'); }, Later},
      {"F1, an extended key", [](auto& b) { b.ExtendedKeyAt(0, 59); }, 59},
      {"cursor up, an extended key", [](auto& b) { b.ExtendedKeyAt(0, 72); },
       72},
      {"a closed terminal input", [](auto& b) { b.InputClosedAt(0); }, Later},
  };
  for (const auto& c : cases) {
    // Without a mouse driver the program ends right after the front page, so no game can take the
    // codes that the key left behind.
    platform::ScriptedBackend backend(
        With([](Options& o) { o.pointer = false; }));
    c.press(backend);
    // Gives the final ReadKey something to find when nothing is left over, and shows through the
    // clock if the front page waited for a second key.
    backend.KeyAt(60000, Later);
    EXPECT_EQ(RunSession(backend), 0) << c.name;
    EXPECT_EQ(OutputAfterPrompt(backend),
              "Mouse driver not present.\nTerminating program.\n")
        << c.name;
    EXPECT_LT(backend.NowMs(), 60000u) << c.name << ": waited for more keys";
    // An extended key arrives as a 0 followed by its own code. The front page takes the 0, so F1
    // leaves 59 to be read here, while a plain key leaves nothing and the read moves on to the
    // marker.
    EXPECT_EQ(ReadKey(), c.nextKey) << c.name;
  }
}

// Play starts after the front page; each of these ends it.
TEST(StartUp, QuitShowsTheFrontPageAgainWithoutThePrompt) {
  // The scripts get past the front page at time 0 and quit half a second later. The last one needs
  // a single key: the front page takes the leading 0, and play then reads the second code, 27, as
  // ESC.
  const struct {
    const char* name;
    std::function<void(platform::ScriptedBackend&)> script;
  } cases[] = {
      {"ESC during play",
       [](auto& b) {
         b.KeyAt(0, ' ');
         b.KeyAt(500, Esc);
       }},
      {"the window's close button",
       [](auto& b) {
         b.KeyAt(0, ' ');
         b.CloseWindowAt(500);
       }},
      {"the QUIT button",
       [](auto& b) {
         b.KeyAt(0, ' ');
         b.ClickAt(500, 53, 11, LeftButton);
       }},
      {"an extended key at the front page whose second code is ESC",
       [](auto& b) { b.ExtendedKeyAt(0, Esc); }},
  };
  for (const auto& c : cases) {
    platform::ScriptedBackend backend;
    c.script(backend);
    EXPECT_EQ(RunSession(backend), 0) << c.name;
    EXPECT_EQ(ConsoleMismatches(FrontPageRegions(false)), "") << c.name;
    // The blue window ends at row 22, so the cursor stands on the first row below it.
    EXPECT_EQ(platform::CursorRow(), 23) << c.name;
    EXPECT_EQ(platform::CursorColumn(), 1) << c.name;
    EXPECT_EQ(TextAttr, 0x07) << c.name << ": light grey on black";
    // StartGraphics sets DirectVideo to false, so true here shows that it was switched back on the
    // way out.
    EXPECT_TRUE(DirectVideo) << c.name;
    EXPECT_EQ(backend.StandardOutput().find('\n'), std::string::npos)
        << c.name << ": no message is written";
    // Proves that a game picture was shown, and that the run did not simply end at the front page.
    EXPECT_GT(backend.PresentCount(), 0) << c.name << ": play never showed";
    EXPECT_FALSE(backend.WindowOpen()) << c.name;
    EXPECT_FALSE(platform::GraphicsActive()) << c.name;
    EXPECT_FALSE(backend.CursorVisible()) << c.name;
  }
}

TEST(StartUp, PlayBeginsWithTheStartValues) {
  platform::ScriptedBackend backend(With([](Options& o) {
    o.start = {10, 20, 30, 40};
  }));
  // The wait makes the moment of the clock reading visible: read before the key, the seconds would
  // be 30 and the hundredths 40.
  backend.KeyAt(1500, ' ');
  backend.KeyAt(3000, Esc);
  // Left over from an earlier game in the same process.
  SoundEnabled = false;
  // These globals get values that differ from the expected start values, so one that start-up
  // forgets to set fails its check below.
  Undoing = true;
  Scrambling = true;
  MoveCount = 9;

  EXPECT_EQ(RunSession(backend), 0);
  EXPECT_TRUE(SoundEnabled);
  EXPECT_FALSE(Undoing);
  EXPECT_FALSE(Scrambling);
  EXPECT_EQ(MoveCount, 0);
  // The largest coordinates, one less than the 640 by 480 pixels of the screen.
  EXPECT_EQ(MaxX, 639);
  EXPECT_EQ(MaxY, 479);
  EXPECT_EQ(MoveHistory, nullptr);
  // The clock is read when graphics starts, right after the key at 1.5 s:
  // 10:20:30.40 + 1.50 s.
  EXPECT_EQ(StartTime.hour, 10);
  EXPECT_EQ(StartTime.minute, 20);
  EXPECT_EQ(StartTime.second, 31);
  EXPECT_EQ(StartTime.sec100, 90);
}

// --no-sound starts play as a SCRAMBLE leaves it: the SOUND disc light
// grey in the first picture, and SOUND switches the cues on again.
TEST(StartUp, TheSoundAtStartShowsInTheFirstPicture) {
  constexpr int SoundDiscX = 385;
  constexpr int SoundDiscY = 11;
  constexpr uint8_t Dark = 8;
  constexpr uint8_t Light = 7;
  const struct {
    bool soundAtStart;
    uint8_t firstDisc;
    uint8_t discAfterSound;
  } cases[] = {{true, Dark, Light}, {false, Light, Dark}};
  // The first picture must show the disc in the colour that belongs to SoundAtStart. One click on
  // the disc then toggles the sound, so the second colour and the final SoundEnabled are the
  // opposite of the start.
  for (const auto& c : cases) {
    platform::ScriptedBackend backend;
    backend.KeyAt(1500, ' ');
    SoundAtStart = c.soundAtStart;
    SoundEnabled = !c.soundAtStart;  // left over from an earlier game
    int waits = 0;
    uint8_t firstDisc = 0;
    // Starts as the opposite of the expected value, so the check fails if the callback below never
    // runs.
    bool firstSound = !c.soundAtStart;
    uint8_t discAfterSound = 0;
    // The callback runs when the program waits with no scripted input left. The first call records
    // the opening picture, adds a click and returns true to go on; the second records the disc
    // after that click and returns false, which ends the session.
    backend.WhenScriptEnds([&] {
      // The picture is stored row by row, so a pixel is found at y * width + x.
      const uint8_t disc =
          backend
              .LastPresented()[SoundDiscY * platform::ScreenWidth + SoundDiscX];
      if (++waits == 1) {
        firstDisc = disc;
        firstSound = SoundEnabled;
        // Scripted times count from the start of the backend, so the click is placed relative to
        // the present time.
        backend.ClickAt(backend.NowMs() + 100, SoundDiscX, SoundDiscY, 1);
        return true;
      }
      discAfterSound = disc;
      return false;
    });
    RunSession(backend);
    // This global outlives the backend, and other tests expect play to begin with the sound on.
    SoundAtStart = true;
    const std::string name =
        c.soundAtStart ? "sound on at start" : "sound off at start";
    EXPECT_EQ(firstSound, c.soundAtStart) << name;
    EXPECT_EQ(firstDisc, c.firstDisc) << name;
    EXPECT_EQ(discAfterSound, c.discAfterSound) << name;
    EXPECT_EQ(SoundEnabled, !c.soundAtStart) << name;
  }
}

TEST(CheckMouseDriver, ReturnsOnlyWhenADriverAnswers) {
  const struct {
    bool pointer;
    bool returns;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    platform::ScriptedBackend backend(
        With([&](Options& o) { o.pointer = c.pointer; }));
    InitMouseLayer();
    // Must be gone in both cases: even when the driver answers and no message is written, the
    // whole screen has to be blank.
    Write("left over");
    // Stays -1 when CheckMouseDriver returns. A halt arrives as an exception, and its code, 0
    // here, replaces the value.
    int code = -1;
    try {
      CheckMouseDriver();
    } catch (const HaltRequest& halt) {
      code = halt.code;
    }
    EXPECT_EQ(code, c.returns ? -1 : 0) << "pointer " << c.pointer;
    EXPECT_EQ(MouseState.DriverPresent, c.pointer) << "pointer " << c.pointer;
    const std::vector<std::string> lines =
        c.returns ? std::vector<std::string>{}
                  : std::vector<std::string>{"Mouse driver not present.",
                                             "Terminating program."};
    EXPECT_EQ(ConsoleMismatches(MessageScreenRegions(lines)), "")
        << "pointer " << c.pointer << ": the screen is cleared first";
  }
}

TEST(StartGraphics, EntersGraphicsAndSeedsTheGeneratorFromTheClock) {
  const struct {
    const char* name;
    platform::TimeOfDay start;
  } cases[] = {{"morning", {9, 15, 0, 50}}, {"night", {23, 59, 58, 99}}};
  for (const auto& c : cases) {
    std::vector<uint16_t> draws[2];
    // Both runs get a new backend with the same start time. Equal draws then show that the seed
    // comes from the clock and not from generator state carried over from the first run.
    for (auto& run : draws) {
      platform::ScriptedBackend backend(
          With([&](Options& o) { o.start = c.start; }));
      // Set to true first, so that the false checked below must come from StartGraphics.
      DirectVideo = true;
      StartGraphics();
      EXPECT_TRUE(platform::GraphicsActive()) << c.name;
      EXPECT_FALSE(DirectVideo) << c.name;
      // Nothing waits between creating the backend and StartGraphics, so the recorded time equals
      // the scripted start exactly.
      EXPECT_EQ(StartTime.hour, c.start.hour) << c.name;
      EXPECT_EQ(StartTime.minute, c.start.minute) << c.name;
      EXPECT_EQ(StartTime.second, c.start.second) << c.name;
      EXPECT_EQ(StartTime.sec100, c.start.sec100) << c.name;
      // Results stay below 60000 and so fit into uint16_t.
      for (int i = 0; i < 8; ++i) run.push_back(Random(60000));
      // Leaves graphics while this run's backend still exists, so that the next run starts from
      // text mode.
      CloseGraph();
    }
    EXPECT_EQ(draws[0], draws[1])
        << c.name << ": the same time of day gives the same scramble";
  }
}

TEST(AbortOnGraphError, WritesTheNameAndTheLastErrorAndEnds) {
  const struct {
    const char* name;
    Options options;
    std::string line;
  } cases[] = {
      {"nothing failed", Options{}, "Triplex: No error\n"},
      {"a refused driver", With([](Options& o) { o.damagedDriver = true; }),
       "Triplex: Invalid device driver file ()\n"},
  };
  for (const auto& c : cases) {
    platform::ScriptedBackend backend(c.options);
    // Sets the graphics result that AbortOnGraphError reports: an accepted driver leaves "No
    // error", a damaged one the driver error. The call halts with code 1 in both cases.
    RegisterBGIdriver(&EgaVgaDriver);
    int code = -1;
    try {
      AbortOnGraphError("Triplex");
    } catch (const HaltRequest& halt) {
      code = halt.code;
    }
    EXPECT_EQ(code, 1) << c.name;
    EXPECT_EQ(backend.StandardOutput(), c.line) << c.name;
  }
}

// The program run again in the same process (the page after ESC) starts
// as a fresh one: a both-buttons click as its first input hits face 4 but
// turns nothing, whatever the run before left in the globals.
TEST(StartUp, AProgramRunAgainAfterTheResetStartsAsAFreshOne) {
  // What a run leaves behind, copied out so that it can be compared after the backend is gone and
  // the globals are reset.
  struct End {
    std::vector<uint8_t> picture;
    uint16_t moves, scrambleCount;
    FaceIndex face, lastScrambleFace;
    TurnDirection direction, lastScrambleDirection;
    bool sound;
  };
  auto bothButtonsOnFace4 = [] {
    platform::ScriptedBackend backend;
    backend.KeyAt(0, ' ');
    // Button values are bits, 1 for left and 2 for right, so 3 presses both.
    backend.ClickAt(1000, 200, 125, 3);
    // No quit is scripted, so the session ends with -1 while play still waits, and the last
    // picture is that of a running game.
    EXPECT_EQ(RunSession(backend), -1);
    return End{backend.LastPresented(), MoveCount,
               ScrambleCount,           CurrentFace,
               LastScrambleFace,        CurrentDirection,
               LastScrambleDirection,   SoundEnabled};
  };
  // Needed before the first run too, because earlier tests in this process may have changed the
  // globals.
  ResetToFreshProcess();
  const End fresh = bothButtonsOnFace4();
  // Makes sure that the reference run did what it should: the click reached face 4 and made no
  // move. Otherwise two runs that both missed the face could agree.
  EXPECT_EQ(fresh.moves, 0);
  EXPECT_EQ(fresh.face, 4);

  ResetToFreshProcess();
  {
    // A right turn of face 3, a scramble (sound off), then ESC.
    platform::ScriptedBackend backend;
    backend.KeyAt(0, ' ');
    backend.ClickAt(1000, 514, 304, 2);
    backend.ClickAt(2000, 519, 11, 1);
    // Leaves the scramble, clicked at 2000 ms, seven seconds before the quit.
    backend.KeyAt(9000, Esc);
    ASSERT_EQ(RunSession(backend), 0);
    // Without a scramble there would be no leftovers to reset and the comparison below would prove
    // nothing, hence ASSERT.
    ASSERT_NE(ScrambleCount, 0);
  }
  // The block above has already destroyed its backend, so the reset and the next run, which
  // creates its own, do not overlap with it.
  ResetToFreshProcess();
  const End again = bothButtonsOnFace4();
  EXPECT_EQ(again.moves, fresh.moves);
  EXPECT_EQ(again.face, fresh.face);
  EXPECT_EQ(again.direction, fresh.direction);
  EXPECT_EQ(again.scrambleCount, fresh.scrambleCount);
  EXPECT_EQ(again.lastScrambleFace, fresh.lastScrambleFace);
  EXPECT_EQ(again.lastScrambleDirection, fresh.lastScrambleDirection);
  EXPECT_EQ(again.sound, fresh.sound);
  // The elapsed time aside (the clock of each run), the same screen.
  ASSERT_EQ(again.picture.size(), fresh.picture.size());
  // Differences are counted rather than reported per pixel, so a changed picture gives one failure
  // and not thousands.
  size_t differing = 0;
  for (size_t i = 0; i < fresh.picture.size(); ++i) {
    // Turns the index back into coordinates, the reverse of y * width + x, to skip the
    // elapsed-time field with its edges included.
    const int x = static_cast<int>(i % platform::ScreenWidth);
    const int y = static_cast<int>(i / platform::ScreenWidth);
    const known::Box& field = known::ElapsedField.bar;
    if (x >= field.left && x <= field.right && y >= field.top &&
        y <= field.bottom) {
      continue;
    }
    if (again.picture[i] != fresh.picture[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace
