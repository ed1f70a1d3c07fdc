/*
 * Builds tables of rectangular screen regions, with a function per region that gives the expected
 * character and attribute of a cell, and compares the console with such a table. ConsoleMismatches
 * walks the regions, calls the cell functions with 1-based screen coordinates and counts how often
 * a cell is covered, so a table has to split the whole screen without gaps or overlaps. The about
 * text is read from the shared AboutText during the comparison, not when the table is built, so it
 * follows the page then in use.
 */
#include "front_page_cells.h"

#include <sstream>

#include "platform/console.h"
#include "shell/intro_screen.h"

namespace {

constexpr uint8_t Normal = 0x07;     // light grey on black
constexpr uint8_t BlueBlank = 0x17;  // cleared inside the window
constexpr uint8_t Box = 0x1A;        // light green on blue
constexpr uint8_t About = 0x1F;      // white on blue
constexpr uint8_t Prompt = 0x1E;     // yellow on blue
// Both ends are inclusive: 75 - 59 + 1 = 17 cells, the length of PromptText.
constexpr int PromptLeft = 59;
constexpr int PromptRight = 75;
const std::string PromptText = "Press any key ...";
// With its two blanks at either end this is 18 characters long, which fills columns 32 to 49 of
// the top border.
const std::string Title = "  Mirolaz (V1.0)  ";

CellRegion Fill(std::string name, int top, int bottom, int left, int right,
                uint8_t ch, uint8_t attr) {
  // Captures by value, because the function is called long after Fill has returned.
  return {std::move(name), top,
          bottom,          left,
          right,           [=](int, int) { return ExpectedCell{ch, attr}; }};
}

// Starts from the horizontal double line and overrides single columns; column 34, for instance,
// gives Title[2], the 'M'.
ExpectedCell TopBorder(int, int column) {
  uint8_t ch = 0xCD;
  if (column == 3) ch = 0xC9;
  if (column == 31) ch = 0xB5;
  if (column >= 32 && column <= 49) {
    ch = static_cast<uint8_t>(Title[static_cast<size_t>(column - 32)]);
  }
  if (column == 50) ch = 0xC6;
  if (column == 78) ch = 0xBB;
  return {ch, Box};
}

ExpectedCell BottomBorder(int, int column) {
  uint8_t ch = 0xCD;
  if (column == 3) ch = 0xC8;
  if (column == 78) ch = 0xBC;
  return {ch, Box};
}

// Row 4, column 7 is the first character of AboutText[0], and row 21, column 76 is index 69 of
// AboutText[17]. A line that is too short makes at() throw instead of being read past its end.
ExpectedCell AboutCell(int row, int column) {
  const std::string& line = AboutText[row - 4];
  return {static_cast<uint8_t>(line.at(static_cast<size_t>(column - 7))),
          About};
}

ExpectedCell PromptCell(int, int column) {
  return {static_cast<uint8_t>(
              PromptText.at(static_cast<size_t>(column - PromptLeft))),
          Prompt};
}

std::string Show(uint8_t ch, uint8_t attr) {
  std::ostringstream out;
  out << "'";
  if (ch >= 32 && ch < 127) {
    out << static_cast<char>(ch);
  } else {
    // The int conversion matters, as a uint8_t would be streamed as a character.
    out << "\\x" << std::hex << int{ch};
  }
  out << "' attr 0x" << std::hex << int{attr};
  return out.str();
}

}  // namespace

std::vector<CellRegion> FrontPageRegions(bool withPrompt) {
  std::vector<CellRegion> regions = {
      Fill("row 1", 1, 1, 1, 80, ' ', Normal),
      Fill("rows 23 to 25", 23, 25, 1, 80, ' ', Normal),
      Fill("column 1", 2, 22, 1, 1, ' ', Normal),
      Fill("column 80", 2, 22, 80, 80, ' ', Normal),
      Fill("column 2 outside the box", 2, 22, 2, 2, ' ', BlueBlank),
      Fill("column 79 outside the box", 2, 22, 79, 79, ' ', BlueBlank),
      {"top border", 2, 2, 3, 78, TopBorder},
      {"bottom border", 22, 22, 3, 78, BottomBorder},
      Fill("left wall", 3, 21, 3, 3, 0xBA, Box),
      Fill("right wall", 3, 21, 78, 78, 0xBA, Box),
      Fill("empty row under the title", 3, 3, 4, 77, ' ', Box),
      Fill("margin left of the text", 4, 21, 4, 6, ' ', Box),
      Fill("margin right of the text", 4, 21, 77, 77, ' ', Box),
      {"about lines 1 to 17", 4, 20, 7, 76, AboutCell},
  };
  if (withPrompt) {
    // Row 21 is split into columns 7 to 58, 59 to 75 and 76 alone, so that the prompt's cells are
    // not claimed by the about line as well.
    regions.push_back({"about line 18 before the prompt", 21, 21, 7,
                       PromptLeft - 1, AboutCell});
    regions.push_back(
        {"the prompt", 21, 21, PromptLeft, PromptRight, PromptCell});
    regions.push_back({"about line 18 after the prompt", 21, 21,
                       PromptRight + 1, 76, AboutCell});
  } else {
    regions.push_back({"about line 18", 21, 21, 7, 76, AboutCell});
  }
  return regions;
}

std::vector<CellRegion> MessageScreenRegions(
    const std::vector<std::string>& lines) {
  std::vector<CellRegion> regions;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int row = static_cast<int>(i) + 1;
    // The capture copies the string, so the table stays valid after the caller's lines are gone.
    regions.push_back({"message line " + std::to_string(row), row, row, 1, 80,
                       [line](int, int column) {
                         size_t at = static_cast<size_t>(column - 1);
                         uint8_t ch = at < line.size()
                                          ? static_cast<uint8_t>(line[at])
                                          : ' ';
                         return ExpectedCell{ch, Normal};
                       }});
  }
  // Two messages leave rows 3 to 25 to this region; with no messages it is the whole screen.
  regions.push_back(Fill("below the messages",
                         static_cast<int>(lines.size()) + 1, 25, 1, 80, ' ',
                         Normal));
  return regions;
}

std::string ConsoleMismatches(const std::vector<CellRegion>& regions) {
  // Indexed directly by the 1-based row and column, so index 0 stays unused and regions must lie
  // within the screen.
  int covered[platform::ConsoleRows + 1][platform::ConsoleColumns + 1] = {};
  std::ostringstream out;
  int reported = 0;
  auto report = [&](const std::string& text) {
    // Counts all reports but writes the first 12: 30 of them end in "... 18 more".
    if (++reported <= 12) out << text << "\n";
  };
  for (const CellRegion& region : regions) {
    for (int row = region.top; row <= region.bottom; ++row) {
      for (int column = region.left; column <= region.right; ++column) {
        ++covered[row][column];
        const ExpectedCell want = region.cell(row, column);
        const platform::Cell& got = platform::ConsoleCell(row, column);
        if (got.ch != want.ch || got.attr != want.attr) {
          report(region.name + ", row " + std::to_string(row) + " column " +
                 std::to_string(column) + ": got " + Show(got.ch, got.attr) +
                 ", want " + Show(want.ch, want.attr));
        }
      }
    }
  }
  // Checks the table itself: a cell left out of it would otherwise go uncompared without notice.
  for (int row = 1; row <= platform::ConsoleRows; ++row) {
    for (int column = 1; column <= platform::ConsoleColumns; ++column) {
      if (covered[row][column] != 1) {
        report("the table covers row " + std::to_string(row) + " column " +
               std::to_string(column) + " " +
               std::to_string(covered[row][column]) + " times");
      }
    }
  }
  if (reported > 12) {
    out << "... " << reported - 12 << " more\n";
  }
  return out.str();
}
