/*
 * Compares what a scripted session draws with the state the program holds. Snapshots copy that
 * state and the pixels at an idle moment, and the checks then work on the copy while play goes on.
 * Text is checked pixel by pixel against a glyph table, which must be filled before the first
 * field check; pictures are checked at sample points, one or more for each sticker.
 * PlayIsConsistent joins these checks with the program's own counters and flags, which it reads
 * directly, so it has to be called while the program waits.
 */
#include "interaction/screen_probe.h"

#include <sstream>

#include "display/screen_layout.h"
#include "interaction/face_selection.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/session.h"

namespace probe {

// A const at namespace scope would be private to this source; the extern declaration in the header
// is what lets the tests use it.
const char* const MissHint =
    "Click on middle squares of cubes - L/R buttons rotate ...";

namespace {

using platform::ScreenWidth;

// The 8x8 glyphs as OutTextXY draws them: bit 7 of row r is the leftmost
// pixel of that row. Read once from the graphics library itself, before
// any session runs, so that a text on the screen can be read back.
std::array<std::array<uint8_t, 8>, 128> Glyphs;

}  // namespace

// Draws each printable character in the top left corner in colour 15 and packs the lit pixels into
// bytes. Codes outside 32 to 126 keep their zero rows, so FieldCheck expects plain paper for them.
void LoadGlyphs() {
  platform::ScriptedBackend scratch;
  int16_t driver = VGA;
  int16_t mode = VGAHi;
  InitGraph(driver, mode, "");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(15);
  for (int code = 32; code < 127; ++code) {
    // OutTextXY draws just the strokes of a character; without clearing, the previous glyph would
    // show through and be read as part of this one.
    ClearViewPort();
    OutTextXY(0, 0, std::string(1, static_cast<char>(code)));
    for (int row = 0; row < 8; ++row) {
      uint8_t bits = 0;
      for (int column = 0; column < 8; ++column) {
        if (platform::GetPixel(column, row) == 15) {
          // Column 0 sets 0x80 and column 7 sets 0x01; FieldCheck tests the bits in the same
          // order.
          bits = static_cast<uint8_t>(bits | (0x80 >> column));
        }
      }
      Glyphs[static_cast<size_t>(code)][static_cast<size_t>(row)] = bits;
    }
  }
  CloseGraph();
}

namespace {

class GlyphEnvironment : public testing::Environment {
 public:
  void SetUp() override { LoadGlyphs(); }
};

// Registered while the program's static objects are set up, so a test program needs no main of its
// own for it. GoogleTest takes ownership of the environment and deletes it; the variable exists
// just to run the call.
[[maybe_unused]] testing::Environment* const TheGlyphEnvironment =
    testing::AddGlobalTestEnvironment(new GlyphEnvironment);

// Works out the expected colour of each pixel in the rectangle and stops at the first that
// differs. Since the paper around the text is compared as well, remains of an older, longer text
// fail the check. Parts of the text outside the rectangle are not looked at.
template <typename PixelAt>
testing::AssertionResult FieldCheck(PixelAt pixel, int x1, int y1, int x2,
                                    int y2, uint8_t paper, int tx, int ty,
                                    std::string_view text, uint8_t ink) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      uint8_t expected = paper;
      int column = x - tx;
      int row = y - ty;
      // Keeps the lookup inside the text: pixels left of it, above it, below its eight rows or
      // past its last character must be paper. An empty text has width 0, so the whole rectangle
      // must be paper.
      if (column >= 0 && row >= 0 && row < 8 &&
          column < 8 * static_cast<int>(text.size())) {
        auto code =
            static_cast<unsigned char>(text[static_cast<size_t>(column / 8)]);
        // The mask keeps the index within the 128 glyphs. For example, column 19 falls in
        // character 2, at its column 3, and tests bit 0x10.
        if (Glyphs[code & 0x7F][static_cast<size_t>(row)] &
            (0x80 >> (column % 8))) {
          expected = ink;
        }
      }
      uint8_t actual = pixel(x, y);
      if (actual != expected) {
        return testing::AssertionFailure()
               << "the field (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
               << ") does not show \"" << text << "\": pixel (" << x << ", "
               << y << ") is " << int{actual} << ", expected " << int{expected};
      }
    }
  }
  return testing::AssertionSuccess();
}

struct ColouredPoint {
  Point at;
  uint8_t colour;
  const char* what;
};

// Points that play must leave alone, one for each area. The SOUND disc is absent because its
// colour follows the setting; PicturesMatchCube checks it separately.
constexpr ColouredPoint FixedLook[] = {
    {{300, 300}, 0, "background between the views"},
    {{320, 150}, 0, "background right of view A"},
    {{10, 270}, 0, "background left of the net"},
    {{600, 420}, 0, "background below view B"},
    {{30, 30}, 0, "background below the command bar"},
    {{53, 11}, 7, "QUIT disc"},
    {{168, 11}, 7, "RESET disc"},
    {{274, 11}, 7, "UNDO disc"},
    {{519, 11}, 7, "SCRAMBLE disc"},
    {{100, 2}, 15, "command bar"},
    {{420, 130}, 15, "inside of the status panel"},
};

}  // namespace

// Assigning onWait replaces the handler set before, so a backend has one idle handler at a time.
void OnIdle(ObservingBackend& backend, std::function<void()> idle) {
  backend.onWait = [idle = std::move(idle)] {
    if (platform::GraphicsActive()) idle();
  };
}

uint8_t Snapshot::Pixel(int x, int y) const {
  // Rows follow one another without gaps: at width 640, pixel (10, 2) is byte 1290. Nothing checks
  // the range, and an x of 640 would read the first pixel of the next row.
  return pixels[static_cast<size_t>(y * ScreenWidth + x)];
}

Snapshot TakeSnapshot(const platform::ScriptedBackend& backend) {
  Snapshot shot;
  shot.ms = backend.NowMs();
  shot.cube = CurrentCubeColours();
  shot.moveCount = MoveCount;
  shot.soundEnabled = SoundEnabled;
  shot.currentFace = CurrentFace;
  shot.currentDirection = CurrentDirection;
  shot.inputCode = InputCode;
  // The length of the log so far. Given to Tones as first and last, the values of two snapshots
  // select the tones that sounded between them.
  shot.speakerChanges = backend.SpeakerLog().size();
  const uint8_t* pixels = platform::Pixels();
  // Copies the whole screen, because the program goes on drawing into the same framebuffer after
  // this idle moment.
  shot.pixels.assign(pixels,
                     pixels + platform::ScreenWidth * platform::ScreenHeight);
  return shot;
}

void RecordSnapshots(ObservingBackend& backend, std::vector<Snapshot>& out) {
  // Holds references to both arguments, so out must live as long as the backend may still call the
  // handler.
  OnIdle(backend, [&backend, &out] { out.push_back(TakeSnapshot(backend)); });
}

// Changes its own copy of the cube and leaves the caller's alone. Changes apply in order, so the
// last one wins if a sticker is named twice; face and slot count from 1 and are not checked.
Cube With(Cube cube, std::initializer_list<StickerColour> changes) {
  for (const StickerColour& change : changes) {
    cube[change.face][change.slot] = static_cast<int16_t>(change.colour);
  }
  return cube;
}

// Empty when the cubes agree, so a test can compare it with an empty string and get the differing
// stickers in its message, such as " 1.5 is 2 (expected 14)".
std::string CubeDifference(const Cube& expected, const Cube& actual) {
  std::ostringstream out;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      if (expected[face][slot] != actual[face][slot]) {
        out << " " << face << "." << slot << " is " << actual[face][slot]
            << " (expected " << expected[face][slot] << ")";
      }
    }
  }
  return out.str();
}

testing::AssertionResult ShowsField(const Snapshot& shot, int x1, int y1,
                                    int x2, int y2, uint8_t paper, int tx,
                                    int ty, std::string_view text,
                                    uint8_t ink) {
  return FieldCheck([&shot](int x, int y) { return shot.Pixel(x, y); }, x1, y1,
                    x2, y2, paper, tx, ty, text, ink);
}

testing::AssertionResult PicturesMatchCube(const Snapshot& shot) {
  for (int face = 1; face <= 6; ++face) {
    // Slot 9 is the centre, which has no entry in this loop; it is checked below at points of its
    // own.
    for (int slot = 1; slot <= 8; ++slot) {
      const PointType& big = ScreenLayout.BigFill[face][slot];
      const Point net = known::NetSeed(face, slot);
      int colour = shot.cube[face][slot];
      // One pixel stands for the whole sticker, so this notices a wrong fill but not a flaw
      // elsewhere in the sticker.
      if (shot.Pixel(big.x, big.y) != colour) {
        return testing::AssertionFailure()
               << "big view: sticker " << face << "." << slot << " at ("
               << big.x << ", " << big.y << ") shows "
               << int{shot.Pixel(big.x, big.y)} << ", the cube has " << colour;
      }
      if (shot.Pixel(net.x, net.y) != colour) {
        return testing::AssertionFailure()
               << "net: sticker " << face << "." << slot << " at (" << net.x
               << ", " << net.y << ") shows " << int{shot.Pixel(net.x, net.y)}
               << ", the cube has " << colour;
      }
    }
    Point centre = FaceCentre[face];
    Point netCentre = {known::NetSquare[face].x + 22,
                       known::NetSquare[face].y + 22};
    for (Point p : {centre, netCentre}) {
      if (shot.Pixel(p.x, p.y) != shot.cube[face][9]) {
        return testing::AssertionFailure()
               << "the centre of face " << face << " at (" << p.x << ", " << p.y
               << ") shows " << int{shot.Pixel(p.x, p.y)} << ", the cube has "
               << shot.cube[face][9];
      }
    }
  }
  for (const ColouredPoint& point : FixedLook) {
    if (shot.Pixel(point.at.x, point.at.y) != point.colour) {
      return testing::AssertionFailure()
             << point.what << " at (" << point.at.x << ", " << point.at.y
             << ") shows " << int{shot.Pixel(point.at.x, point.at.y)};
    }
  }
  uint8_t disc = shot.Pixel(SoundButton.x, SoundButton.y);
  // With sound on the disc must be 8; with sound off it is 7, like the discs in FixedLook.
  if (disc != (shot.soundEnabled ? 8 : 7)) {
    return testing::AssertionFailure()
           << "the SOUND disc shows " << int{disc} << " with sound "
           << (shot.soundEnabled ? "on" : "off");
  }
  return testing::AssertionSuccess();
}

namespace {

testing::AssertionResult FieldShows(const Snapshot& shot,
                                    const known::Field& field,
                                    std::string_view text) {
  return ShowsField(shot, field.bar.left, field.bar.top, field.bar.right,
                    field.bar.bottom, known::FieldPaper, field.text.x,
                    field.text.y, text, known::FieldInk);
}

}  // namespace

testing::AssertionResult ElapsedFieldShows(const Snapshot& shot,
                                           std::string_view text) {
  return FieldShows(shot, known::ElapsedField, text);
}

testing::AssertionResult MovesFieldShows(const Snapshot& shot,
                                         std::string_view text) {
  return FieldShows(shot, known::MovesField, text);
}

testing::AssertionResult ScrambleFieldShows(const Snapshot& shot,
                                            std::string_view text) {
  return FieldShows(shot, known::ScrambleField, text);
}

testing::AssertionResult StatusLineBlank(const Snapshot& shot) {
  // With an empty text its position and ink play no part; the whole line must be colour 15.
  return ShowsField(shot, 0, 458, 638, 478, 15, 0, 0, "", 0);
}

testing::AssertionResult StatusLineShowsHint(const Snapshot& shot) {
  // The 57 characters cover x from 5 to 460 and y from 464 to 471; the rest of the line must be
  // paper.
  return ShowsField(shot, 0, 458, 638, 478, 15, 5, 464, MissHint, 4);
}

namespace {

// Each sticker one of the six colours, each colour on nine stickers, every
// centre its face's own.
testing::AssertionResult CubeIsWhole(const Cube& cube) {
  int count[16] = {};
  for (int face = 1; face <= 6; ++face) {
    // Face turns leave the centres where they are, so a centre must have its solved colour however
    // the cube is scrambled.
    if (cube[face][9] != known::SolvedColour[face]) {
      return testing::AssertionFailure()
             << "the centre of face " << face << " moved";
    }
    for (int slot = 1; slot <= 9; ++slot) {
      const int colour = cube[face][slot];
      // Must come before the count, which uses the colour as an index into 16 entries.
      if (colour < 0 || colour > 15) {
        return testing::AssertionFailure()
               << "face " << face << " slot " << slot << " holds " << colour;
      }
      ++count[colour];
    }
  }
  // Six colours with nine stickers each account for all 54, so no separate test for a foreign
  // colour is needed.
  for (int face = 1; face <= 6; ++face) {
    const int colour = known::SolvedColour[face];
    if (count[colour] != 9) {
      return testing::AssertionFailure()
             << count[colour] << " stickers of colour " << colour;
    }
  }
  return testing::AssertionSuccess();
}

// Walks the list from its head to the null link; an empty history gives 0, which matches a
// MoveCount of 0.
size_t HistoryLength() {
  size_t length = 0;
  for (const MoveRecord* record = MoveHistory; record != nullptr;
       record = record->link) {
    ++length;
  }
  return length;
}

// Uses the program's own ElapsedTime and not the backend's clock, so the check asks whether the
// field shows what the program has counted.
std::string ElapsedText() {
  return Str(ElapsedTime.hours, 2) + ":" + Str(ElapsedTime.minutes, 2) + ":" +
         Str(ElapsedTime.seconds, 2);
}

}  // namespace

// Returns the first failure, so the order matters for the message: a damaged cube is reported as
// such before the pictures are compared with it. The counters come straight from the program, the
// pixels from the snapshot; both belong to the same moment because the program is waiting.
testing::AssertionResult PlayIsConsistent(
    const platform::ScriptedBackend& backend) {
  const Snapshot shot = TakeSnapshot(backend);
  if (auto whole = CubeIsWhole(shot.cube); !whole) return whole;
  if (auto pictures = PicturesMatchCube(shot); !pictures) return pictures;
  if (HistoryLength() != MoveCount) {
    return testing::AssertionFailure() << "MoveCount " << MoveCount << " with "
                                       << HistoryLength() << " records";
  }
  // After RESET the moves field stays blank until the next turn.
  if (!MovesFieldShows(shot, Str(MoveCount, 4)) &&
      !(MoveCount == 0 && MovesFieldShows(shot, ""))) {
    // Repeats the check to return its failure, which names the expected number and the first wrong
    // pixel.
    return MovesFieldShows(shot, Str(MoveCount, 4));
  }
  // As with the moves, a blank field is accepted for a count of 0, but never for another count.
  if (!ScrambleFieldShows(shot, Str(ScrambleCount, 2)) &&
      !(ScrambleCount == 0 && ScrambleFieldShows(shot, ""))) {
    return ScrambleFieldShows(shot, Str(ScrambleCount, 2));
  }
  // A time of 00:00:00 may also be shown as a blank field; from the first counted second on, the
  // text is required.
  const bool noClickYet = ElapsedTime.hours == 0 && ElapsedTime.minutes == 0 &&
                          ElapsedTime.seconds == 0;
  if (!ElapsedFieldShows(shot, ElapsedText()) &&
      !(noClickYet && ElapsedFieldShows(shot, ""))) {
    return ElapsedFieldShows(shot, ElapsedText());
  }
  if (!StatusLineBlank(shot) && !StatusLineShowsHint(shot)) {
    // Any other content is reported as a mismatch with the hint, even if the line should have been
    // blank.
    return StatusLineShowsHint(shot);
  }
  if (Scrambling || Undoing) {
    return testing::AssertionFailure() << "a command left its flag set";
  }
  // Both the program's own record and the backend's cursor must say shown; one alone would miss
  // the two getting out of step.
  if (!MouseState.CursorShown || !backend.CursorVisible()) {
    return testing::AssertionFailure() << "the cursor is hidden while waiting";
  }
  return testing::AssertionSuccess();
}

// Counts a pixel once even where allowed rectangles overlap. With an empty list every difference
// on the screen counts.
int PixelsChangedOutside(const Snapshot& before, const Snapshot& after,
                         std::initializer_list<Rect> allowed) {
  int changed = 0;
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      bool excused = false;
      for (const Rect& r : allowed) {
        excused = excused || (r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2);
      }
      if (!excused && before.Pixel(x, y) != after.Pixel(x, y)) ++changed;
    }
  }
  return changed;
}

std::vector<uint16_t> Tones(const platform::ScriptedBackend& backend,
                            size_t first, size_t last) {
  std::vector<uint16_t> tones;
  const auto& log = backend.SpeakerLog();
  // Stops at the end of the log as well, so the default last of SIZE_MAX means everything from
  // first on; a first past the end gives an empty list.
  for (size_t i = first; i < log.size() && i < last; ++i) {
    tones.push_back(log[i].hz);
  }
  return tones;
}

std::vector<uint16_t> TurnSweepTones() {
  // 10 to 18 Hz leave the speaker alone.
  std::vector<uint16_t> tones;
  // Gives 82 rising tones, 19 to 100 Hz, and the 0 after them stands for the speaker being
  // switched off: 83 entries in all.
  for (uint16_t hz = 19; hz <= 100; ++hz) tones.push_back(hz);
  tones.push_back(0);
  return tones;
}

std::vector<uint16_t> MissTones() {
  return {400, 300, 200, 100, 0};
}

void SessionTest::SetUp() {
  // The program's state is global, so without this a test would start with the cube, counters and
  // settings that the previous one left.
  ResetToFreshProcess();
  backend.KeyAt(0, ' ');  // leaves the front page
  RecordSnapshots(backend, shots);
}

void SessionTest::Play(size_t inputs) {
  // The value -1 says that the script ran out while the program was still running. A failed ASSERT
  // leaves Play but not the calling test, which goes on with whatever snapshots there are.
  ASSERT_EQ(RunSession(backend), -1) << "the session ended before the script";
  // Two inputs must give three snapshots, so shots[n] is the state after input n. This holds only
  // if each input is handled before the next is due; otherwise two would share one idle moment.
  ASSERT_EQ(shots.size(), inputs + 1) << "one idle moment before the first "
                                         "input and one after each";
}

// Face 3 turned once from the solved cube; the other stickers keep their
// colours.
const Cube Face3Clockwise = With(SolvedColours(), {{1, 5, 2},
                                                   {1, 6, 2},
                                                   {1, 7, 2},
                                                   {5, 7, 1},
                                                   {5, 8, 1},
                                                   {5, 1, 1},
                                                   {2, 5, 14},
                                                   {2, 6, 14},
                                                   {2, 7, 14},
                                                   {6, 3, 15},
                                                   {6, 4, 15},
                                                   {6, 5, 15}});
// Changes the same twelve stickers as the clockwise turn, each to the colour from the opposite
// direction: the three on face 1 become 14 here and 2 there. Both cubes are written as plain
// values instead of being computed by a turn, so they can serve to check the turns.
const Cube Face3CounterClockwise = With(SolvedColours(), {{1, 5, 14},
                                                          {1, 6, 14},
                                                          {1, 7, 14},
                                                          {5, 7, 15},
                                                          {5, 8, 15},
                                                          {5, 1, 15},
                                                          {2, 5, 2},
                                                          {2, 6, 2},
                                                          {2, 7, 2},
                                                          {6, 3, 1},
                                                          {6, 4, 1},
                                                          {6, 5, 1}});

}  // namespace probe
