// What the real program should show, produced by the very same program on
// the scripted backend in the test process, and the comparisons of the
// real window and terminal with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scripted/scripted_backend.h"
#include "support/real_run/e2e_terminal.h"
#include "support/scripted/known_screen.h"

namespace e2e {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;

// The sixteen colours as the screen shows them. Several colour numbers may
// show the same colour (after the scene's palette set-up 0 and 7 are both
// light grey); a picture keeps the lowest number of each shown colour.
struct Palette {
  uint32_t rgb[16] = {};
  uint8_t Canonical(uint8_t colour) const;
  // The canonical colour number that shows rgb, or NotAColour.
  uint8_t ColourOf(uint32_t shown) const;
};
constexpr uint8_t NotAColour = 255;

// A 640x480 picture of canonical colour numbers.
struct Picture {
  std::vector<uint8_t> colours;
  Palette palette;
  uint8_t At(int x, int y) const {
    return colours[static_cast<size_t>(y * PictureWidth + x)];
  }
};

// Inclusive pixel rectangle.
using Rect = known::Box;
// The elapsed-time field shows the clock, which the two runs do not share.
constexpr Rect ElapsedTimeField = known::ElapsedField.bar;

// The framebuffer of the scripted run as it is now.
Picture CurrentPicture();
Picture PictureFromRgb(const std::vector<uint32_t>& rgb,
                       const Palette& palette);
bool SamePicture(const Picture& got, const Picture& expected,
                 const std::vector<Rect>& ignore = {});
// Where two pictures differ, in words; empty when they agree.
std::string DescribeDifference(const Picture& got, const Picture& expected,
                               const std::vector<Rect>& ignore = {});
// Keeps both pictures for a look when MIROLAZ_E2E_ARTIFACTS names a
// directory; returns a line saying where, or nothing.
std::string KeepForInspection(const std::string& name, const Picture& got,
                              const Picture& expected);

// The 80x25 text console of the scripted run.
struct ConsoleSnapshot {
  uint8_t ch[25][80] = {};
  uint8_t attr[25][80] = {};
  int cursorRow = 1, cursorColumn = 1;  // 1-based
};
ConsoleSnapshot CurrentConsole();
// Where the terminal differs from the console, in words; empty when the
// terminal shows every cell (character, colours) and the cursor alike.
std::string CompareConsole(const TerminalEmulator& screen,
                           const ConsoleSnapshot& expected);

// One input, given to both runs the same way.
struct Input {
  enum class Kind : uint8_t { Click, Key, CloseWindow, Move };
  std::string name;  // for failure messages
  Kind kind = Kind::Click;
  int x = 0, y = 0;     // click position, or where a move goes
  uint8_t buttons = 0;  // bit 0 left, bit 1 right
  uint8_t key = 0;      // character code
};
Input ClickInput(std::string name, int x, int y, uint8_t buttons);
Input KeyInput(std::string name, uint8_t code);
Input CloseWindowInput(std::string name);
// The pointer moved there, no button down.
Input MoveInput(std::string name, int x, int y);
// SOUND off, so that a turn takes no longer than its repaint; clicks on
// the face centres in turn, six left, six right, and so on; a miss last,
// which shows that no click is still to be handled.
std::vector<Input> QuickClickInputs(int clicks);

struct ScriptedOptions {
  platform::ScriptedBackend::Options backend;
  bool soundAtStart = true;  // as the command line's --no-sound sets it
  std::optional<uint8_t> frontPageKey = ' ';
  uint64_t spacingMs = 1000;  // virtual time from one input to the next
};

struct ScriptedResult {
  int exitCode = -1;  // -1: the script ended first
  ConsoleSnapshot console;
  std::string standardOutput;
};

// Each scripted run is a program started afresh. Called when the
// scripted program has handled everything so far and
// waits: after the scene is drawn, then after each input. It gets the
// picture now and returns the next input, or nothing to end the script.
// It may change the program's state in between (a test that makes the
// scripted cube equal the real one after a random scramble).
using NextInput = std::function<std::optional<Input>(const Picture& now)>;

ScriptedResult RunScripted(const NextInput& next,
                           const ScriptedOptions& options = {});
// The inputs at fixed times: the first at firstMs, then one every
// spacingMs. The picture after the last is the result's picture.
ScriptedResult RunScriptedAtTimes(const std::vector<Input>& inputs,
                                  uint64_t firstMs, uint64_t spacingMs,
                                  Picture* last);

}  // namespace e2e
