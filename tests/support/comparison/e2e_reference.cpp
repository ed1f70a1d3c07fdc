/*
 * Runs the program inside the test process on a scripted backend and turns what it shows into
 * pictures and console snapshots, which the comparison functions set against another rendering and
 * describe in words. Both run functions reset the program's state first, queue inputs through one
 * scheduler and finish in the same helper, while a callback at the end of the script decides
 * whether the session goes on. Pictures hold the lowest number of each shown colour, so colours
 * that look alike compare equal. The platform's screen and console are shared state, so a snapshot
 * shows them only as they are when it is taken.
 */
#include "support/comparison/e2e_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <sstream>
#include <utility>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "shell/startup.h"
#include "support/scripted/session.h"

namespace e2e {

namespace {

// Both edges belong to a rectangle, so one with right 639 covers the last column; an empty list
// ignores nothing.
bool Ignored(const std::vector<Rect>& ignore, int x, int y) {
  return std::any_of(ignore.begin(), ignore.end(), [&](const Rect& r) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  });
}

// The parts of the screen, to say where a difference lies.
const char* PlaceOf(int x, int y) {
  struct Place {
    Rect rect;
    const char* name;
  };
  // The first match wins, but the rectangles do not overlap: (500, 74) is in the title and (500,
  // 75) in the status panel. Whatever lies in none of them is background.
  static constexpr Place places[] = {
      {{0, 0, 639, 21}, "command bar"},
      {{0, 458, 639, 479}, "status line"},
      {{416, 75, 615, 143}, "status panel"},
      {{416, 22, 639, 74}, "title"},
      {{50, 50, 275, 250}, "view A"},
      {{364, 179, 589, 379}, "view B"},
      {{50, 294, 230, 429}, "net"},
      {{400, 430, 639, 457}, "credit line"},
  };
  for (const Place& p : places) {
    if (x >= p.rect.left && x <= p.rect.right && y >= p.rect.top &&
        y <= p.rect.bottom) {
      return p.name;
    }
  }
  return "background";
}

// The time is a point on the backend's clock, not a delay, so a caller that wants a delay adds the
// current time itself.
void Schedule(platform::ScriptedBackend& backend, const Input& input,
              uint64_t ms) {
  switch (input.kind) {
    case Input::Kind::Click:
      backend.ClickAt(ms, input.x, input.y, input.buttons, 0);
      break;
    case Input::Kind::Key:
      backend.KeyAt(ms, input.key);
      break;
    case Input::Kind::CloseWindow:
      backend.CloseWindowAt(ms);
      break;
    case Input::Kind::Move:
      backend.MoveAt(ms, input.x, input.y);
      break;
  }
}

bool WritePpm(const std::string& path, const Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", PictureWidth, PictureHeight);
  for (uint8_t colour : picture.colours) {
    // Numbers from 16 up, such as NotAColour, would index past the palette's sixteen entries; they
    // are written as magenta so that they stand out.
    const uint32_t rgb = colour < 16 ? picture.palette.rgb[colour] : 0xFF00FF;
    const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                    static_cast<unsigned char>(rgb >> 8),
                                    static_cast<unsigned char>(rgb)};
    std::fwrite(bytes, 1, 3, file);
  }
  // Buffered bytes may reach the disk only when the file is closed, so a full disk can show up
  // here first.
  return std::fclose(file) == 0;
}

// Code page 437 has a second blank at 255, which Unicode calls the no-break space; on the screen
// the two look the same.
bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == U'\u00A0';
}

}  // namespace

// The mask keeps the index within the palette, so 23 is looked up as 7. The search ends at that
// entry at the latest, because it equals itself, and the result lies in 0 to 15.
uint8_t Palette::Canonical(uint8_t colour) const {
  for (uint8_t c = 0; c < 16; ++c) {
    if (rgb[c] == rgb[colour & 15]) return c;
  }
  return colour;
}

// Searches upwards as Canonical does, so both give the same number for a shown colour. The match
// is exact: a shade one step off becomes NotAColour.
uint8_t Palette::ColourOf(uint32_t shown) const {
  for (uint8_t c = 0; c < 16; ++c) {
    if (rgb[c] == shown) return c;
  }
  return NotAColour;
}

Picture CurrentPicture() {
  Picture picture;
  // The palette has to be filled before the loop, which looks up each pixel's colour in it.
  platform::PaletteRgb(picture.palette.rgb);
  const uint8_t* pixels = platform::Pixels();
  picture.colours.resize(PictureWidth * PictureHeight);
  for (size_t i = 0; i < picture.colours.size(); ++i) {
    picture.colours[i] = picture.palette.Canonical(pixels[i]);
  }
  return picture;
}

Picture PictureFromRgb(const std::vector<uint32_t>& rgb,
                       const Palette& palette) {
  Picture picture;
  picture.palette = palette;
  picture.colours.resize(rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    // The mask drops the top byte, which the palette lookup would otherwise compare too:
    // 0xFF123456 is looked up as 0x123456.
    picture.colours[i] = palette.ColourOf(rgb[i] & 0xFFFFFF);
  }
  return picture;
}

bool SamePicture(const Picture& got, const Picture& expected,
                 const std::vector<Rect>& ignore) {
  // At does not check its index, and a picture built from RGB values takes its size from them, so
  // unequal sizes must be turned away before the loops.
  if (got.colours.size() != expected.colours.size()) return false;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      if (got.At(x, y) != expected.At(x, y) && !Ignored(ignore, x, y)) {
        return false;
      }
    }
  }
  return true;
}

std::string DescribeDifference(const Picture& got, const Picture& expected,
                               const std::vector<Rect>& ignore) {
  if (got.colours.size() != expected.colours.size()) {
    return "the pictures differ in size";
  }
  int count = 0;
  // Starts inside out so that the first difference sets all four edges: one at (10, 20) gives (10,
  // 20)-(10, 20), and later ones can only widen it.
  Rect box = {PictureWidth, PictureHeight, -1, -1};
  std::map<std::string, int> places;
  std::map<std::pair<int, int>, int> changes;  // (expected, got) colours
  std::ostringstream first;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      // Held as int because a stream would print a uint8_t as a character instead of a number.
      const int e = expected.At(x, y), g = got.At(x, y);
      if (e == g || Ignored(ignore, x, y)) continue;
      // Only the first five pixels are spelled out; the count, box, places and colour changes
      // cover every difference.
      if (count < 5) {
        first << " (" << x << ", " << y << ") expected " << e << " got " << g
              << ";";
      }
      ++count;
      box = {std::min(box.left, x), std::min(box.top, y),
             std::max(box.right, x), std::max(box.bottom, y)};
      ++places[PlaceOf(x, y)];
      ++changes[{e, g}];
    }
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << count << " pixels differ, within (" << box.left << ", " << box.top
      << ")-(" << box.right << ", " << box.bottom << "); in:";
  for (const auto& [place, n] : places) out << " " << place << " " << n << ";";
  out << " colours expected->got:";
  for (const auto& [pair, n] : changes) {
    out << " " << pair.first << "->" << pair.second << " x" << n << ";";
  }
  out << " first:" << first.str() << " (colour " << int{NotAColour}
      << " is none of the palette's)";
  return out.str();
}

std::string KeepForInspection(const std::string& name, const Picture& got,
                              const Picture& expected) {
  const char* dir = std::getenv("MIROLAZ_E2E_ARTIFACTS");
  // An unset variable and an empty one both mean that nothing is kept.
  if (dir == nullptr || *dir == '\0') return "";
  const std::string base = std::string(dir) + "/" + name;
  // If the second file fails, the first stays on disk although no message mentions it.
  if (!WritePpm(base + "-got.ppm", got) ||
      !WritePpm(base + "-expected.ppm", expected)) {
    return "";
  }
  return "\npictures kept as " + base + "-{got,expected}.ppm";
}

ConsoleSnapshot CurrentConsole() {
  ConsoleSnapshot snapshot;
  // The console counts rows and columns from 1 and the arrays from 0, hence the subtraction on
  // each index.
  for (int row = 1; row <= platform::ConsoleRows; ++row) {
    for (int column = 1; column <= platform::ConsoleColumns; ++column) {
      const platform::Cell& cell = platform::ConsoleCell(row, column);
      snapshot.ch[row - 1][column - 1] = cell.ch;
      snapshot.attr[row - 1][column - 1] = cell.attr;
    }
  }
  snapshot.cursorRow = platform::CursorRow();
  snapshot.cursorColumn = platform::CursorColumn();
  return snapshot;
}

std::string CompareConsole(const TerminalEmulator& screen,
                           const ConsoleSnapshot& expected) {
  std::ostringstream out;
  int count = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const uint8_t ch = expected.ch[row - 1][column - 1];
      const uint8_t attr = expected.attr[row - 1][column - 1];
      const char32_t want = Cp437ToUnicode(ch);
      // The low four bits are the foreground and the high four the background: 0x1E is 14 on 1.
      const int wantFg = attr & 15, wantBg = attr >> 4;
      const TerminalEmulator::Cell& cell = screen.At(row, column);
      const int gotFg = TerminalEmulator::DosForeground(cell);
      const int gotBg = TerminalEmulator::DosBackground(cell);
      bool same;
      // A blank's foreground cannot be seen, so a difference in it is not counted, and a space
      // matches a no-break space.
      if (IsBlank(want)) {
        // A blank shows only its background.
        same = IsBlank(cell.ch) && gotBg == wantBg;
      } else {
        same = cell.ch == want && gotFg == wantFg && gotBg == wantBg;
      }
      if (same) continue;
      if (count < 6) {
        // std::hex stays in force on the stream, so std::dec has to follow each code point or the
        // colours and the next row would come out in hexadecimal.
        out << "row " << row << " column " << column << ": expected U+"
            << std::hex << static_cast<uint32_t>(want) << " in " << std::dec
            << wantFg << " on " << wantBg << ", got U+" << std::hex
            << static_cast<uint32_t>(cell.ch) << std::dec << " in " << gotFg
            << " on " << gotBg << "; ";
      }
      ++count;
    }
  }
  if (count > 0) out << count << " cells differ; ";
  // Checked even when all cells agree, so an empty result means that the cursor matches as well.
  if (screen.CursorRow() != expected.cursorRow ||
      screen.CursorColumn() != expected.cursorColumn) {
    out << "cursor at row " << screen.CursorRow() << " column "
        << screen.CursorColumn() << ", expected row " << expected.cursorRow
        << " column " << expected.cursorColumn << "; ";
  }
  return out.str();
}

Input ClickInput(std::string name, int x, int y, uint8_t buttons) {
  Input input;
  input.name = std::move(name);
  input.kind = Input::Kind::Click;
  input.x = x;
  input.y = y;
  input.buttons = buttons;
  return input;
}

Input KeyInput(std::string name, uint8_t code) {
  Input input;
  input.name = std::move(name);
  input.kind = Input::Kind::Key;
  input.key = code;
  return input;
}

std::vector<Input> QuickClickInputs(int clicks) {
  std::vector<Input> inputs;
  inputs.push_back(ClickInput("SOUND, now off", 385, 11, 1));
  for (int i = 0; i < clicks; ++i) {
    const known::Point c = known::ClickedCentre[i % 6];
    // The button changes after each round of six centres: i = 0 to 5 use the left, 6 to 11 the
    // right, 12 the left again. For i = 8 this gives centre 2 with the right button, named "click
    // 9".
    const uint8_t button = (i / 6) % 2 == 0 ? 1 : 2;
    inputs.push_back(
        ClickInput("click " + std::to_string(i + 1), c.x, c.y, button));
  }
  inputs.push_back(ClickInput("a miss", 320, 420, 1));
  return inputs;
}

Input CloseWindowInput(std::string name) {
  Input input;
  input.name = std::move(name);
  input.kind = Input::Kind::CloseWindow;
  return input;
}

Input MoveInput(std::string name, int x, int y) {
  Input input;
  input.name = std::move(name);
  input.kind = Input::Kind::Move;
  input.x = x;
  input.y = y;
  return input;
}

namespace {

// Runs the session as scripted and keeps what it left in the terminal.
ScriptedResult PlayToTheEnd(platform::ScriptedBackend& backend) {
  ScriptedResult result;
  // The session must have returned before the console and the output are read, since both are
  // wanted as the program left them.
  result.exitCode = RunSession(backend);
  result.console = CurrentConsole();
  result.standardOutput = backend.StandardOutput();
  return result;
}

}  // namespace

ScriptedResult RunScripted(const NextInput& next,
                           const ScriptedOptions& options) {
  // The reset comes before the sound setting and the backend, so that both belong to the new run.
  ResetToFreshProcess();
  SoundAtStart = options.soundAtStart;
  platform::ScriptedBackend backend(options.backend);
  if (options.frontPageKey) backend.KeyAt(0, *options.frontPageKey);
  // Returning true means that another input has been queued; false ends the script. The captured
  // references stay valid because the session runs to its end inside this function.
  backend.WhenScriptEnds([&]() -> bool {
    if (!platform::GraphicsActive()) return false;  // still at the front page
    std::optional<Input> input;
    // An exception from the test's step is recorded as a test failure and ends the script here,
    // instead of unwinding through the running program.
    try {
      input = next(CurrentPicture());
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the end-to-end step threw: " << error.what();
      return false;
    }
    if (!input) return false;
    // Counted from the time reached so far: at 5000 ms with a spacing of 1000 the input is due at
    // 6000.
    Schedule(backend, *input, backend.NowMs() + options.spacingMs);
    return true;
  });
  return PlayToTheEnd(backend);
}

ScriptedResult RunScriptedAtTimes(const std::vector<Input>& inputs,
                                  uint64_t firstMs, uint64_t spacingMs,
                                  Picture* last) {
  ResetToFreshProcess();
  platform::ScriptedBackend backend;
  backend.KeyAt(0, ' ');
  for (size_t i = 0; i < inputs.size(); ++i) {
    // All times are set before the program starts, so an input can fall due while an earlier one
    // is still being handled. With firstMs 500 and spacingMs 50 the third comes at 600.
    Schedule(backend, inputs[i], firstMs + i * spacingMs);
  }
  backend.WhenScriptEnds([&]() -> bool {
    // The picture is taken only while graphics are active; if the program never gets there or
    // exits before the script runs out, the caller's picture is left untouched.
    if (last != nullptr && platform::GraphicsActive()) {
      *last = CurrentPicture();
    }
    return false;
  });
  return PlayToTheEnd(backend);
}

}  // namespace e2e
