// What the interaction tests look at while a scripted session plays: the
// program's state and the screen at every moment it waits for input, texts
// read back against the 8x8 font, and the pictures against CubeState.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/cube_state.h"
#include "model/face_turns.h"
#include "platform/scripted/scripted_backend.h"
#include "shell/startup.h"
#include "support/scripted/cube_geometry.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/observing_backend.h"

namespace probe {

using Cube = CubeColours;  // [face][slot] from 1

// Calls idle whenever the program, in graphics mode, has nothing more to
// do and waits for the next event: every input before that moment has been
// handled completely.
void OnIdle(ObservingBackend& backend, std::function<void()> idle);

// The state of play at one idle moment.
struct Snapshot {
  uint64_t ms = 0;
  Cube cube{};
  uint16_t moveCount = 0;
  bool soundEnabled = false;
  FaceIndex currentFace = 0;
  TurnDirection currentDirection = 0;
  int16_t inputCode = 0;
  size_t speakerChanges = 0;
  std::vector<uint8_t> pixels;
  uint8_t Pixel(int x, int y) const;
};

// The state of play now.
Snapshot TakeSnapshot(const platform::ScriptedBackend& backend);

// Makes every idle moment of play add a snapshot to out.
void RecordSnapshots(ObservingBackend& backend, std::vector<Snapshot>& out);

struct StickerColour {
  int face, slot, colour;
};
Cube With(Cube cube, std::initializer_list<StickerColour> changes);
std::string CubeDifference(const Cube& expected, const Cube& actual);

// The rectangle (x1, y1)-(x2, y2), bounds inclusive, shows paper with text
// drawn in ink at (tx, ty) in the default 8x8 font; text may be empty.
testing::AssertionResult ShowsField(const Snapshot& shot, int x1, int y1,
                                    int x2, int y2, uint8_t paper, int tx,
                                    int ty, std::string_view text, uint8_t ink);

// The value fields of the status panel and the status line.
testing::AssertionResult ElapsedFieldShows(const Snapshot& shot,
                                           std::string_view text);
testing::AssertionResult MovesFieldShows(const Snapshot& shot,
                                         std::string_view text);
testing::AssertionResult ScrambleFieldShows(const Snapshot& shot,
                                            std::string_view text);
testing::AssertionResult StatusLineBlank(const Snapshot& shot);
testing::AssertionResult StatusLineShowsHint(const Snapshot& shot);

// Every sticker of both big views and of the net shows its colour in the
// snapshot's cube, every centre its face colour, and the background and
// the button discs are untouched (the SOUND disc as SoundEnabled says).
testing::AssertionResult PicturesMatchCube(const Snapshot& shot);

// Reads the 8x8 glyphs back from the graphics library, so that the field
// checks can read texts; the test programs do it before their first test,
// any other program calls it once before its first session.
void LoadGlyphs();

// Everything that must hold whenever the program waits for input in play:
// a cube of the six colours on nine stickers each, centres in place; the
// pictures as PicturesMatchCube; a history record for each counted move;
// the value fields and the status line; no command's flag left set; the
// cursor shown.
testing::AssertionResult PlayIsConsistent(
    const platform::ScriptedBackend& backend);

// Whole numbers from low to high, drawn evenly by a seeded generator: the
// same seed gives the same random inputs on every run.
class Dice {
 public:
  explicit Dice(uint32_t seed) : random_(seed) {}
  int Between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }

 private:
  std::mt19937 random_;
};

// The pixels that differ between two snapshots, outside the given
// rectangles (x1, y1, x2, y2).
struct Rect {
  int x1, y1, x2, y2;
};
int PixelsChangedOutside(const Snapshot& before, const Snapshot& after,
                         std::initializer_list<Rect> allowed);

// The tone changes of the speaker log from index first up to (not
// including) index last, in hz.
std::vector<uint16_t> Tones(const platform::ScriptedBackend& backend,
                            size_t first = 0, size_t last = SIZE_MAX);
std::vector<uint16_t> TurnSweepTones();
std::vector<uint16_t> MissTones();

// Where the interesting things are at 640x480.
using known::Point;
constexpr Point FaceCentre[7] = {{0, 0},     {476, 204}, {162, 225}, {514, 304},
                                 {200, 125}, {87, 150},  {401, 279}};
constexpr Point EmptyScreen = {300, 300};
constexpr Point QuitButton = {53, 11};
constexpr Point ResetButton = {168, 11};
constexpr Point UndoButton = {274, 11};
constexpr Point SoundButton = {385, 11};
constexpr Point ScrambleButton = {519, 11};

// Button words of the scripted presses.
constexpr Rect StatusLine = {0, 458, 638, 478};
constexpr Rect ElapsedField = {
    known::ElapsedField.bar.left, known::ElapsedField.bar.top,
    known::ElapsedField.bar.right, known::ElapsedField.bar.bottom};

constexpr uint8_t LeftPress = 1, RightPress = 2, BothPress = 3, MiddlePress = 4;

extern const char* const MissHint;

// Face 3 turned once from the solved cube.
extern const Cube Face3Clockwise;
extern const Cube Face3CounterClockwise;

// A test that plays one scripted session from the front page's key on and
// keeps a snapshot of every idle moment of play.
class SessionTest : public testing::Test {
 protected:
  void SetUp() override;
  void Click(uint64_t ms, Point at, uint8_t buttons = LeftPress,
             uint64_t holdMs = 20) {
    backend.ClickAt(ms, at.x, at.y, buttons, holdMs);
  }
  void Move(uint64_t ms, Point to) { backend.MoveAt(ms, to.x, to.y); }
  // Runs the script; the last snapshot is the state when it ran out.
  void Play(size_t inputs);

  ObservingBackend backend;
  std::vector<Snapshot> shots;
};

}  // namespace probe
