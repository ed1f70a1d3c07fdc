// The cells the front page leaves on the 80x25 console, as a table of
// screen regions, and a check of the console against it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ExpectedCell {
  uint8_t ch;
  uint8_t attr;
};

struct CellRegion {
  std::string name;
  int top, bottom, left, right;  // 1-based screen rows and columns
  std::function<ExpectedCell(int row, int column)> cell;
};

// The intro page; with the prompt as start-up adds it on the last about row.
std::vector<CellRegion> FrontPageRegions(bool withPrompt);

// A black screen in the normal colours with these lines from its top left.
std::vector<CellRegion> MessageScreenRegions(
    const std::vector<std::string>& lines);

// Describes every cell that differs from the regions, and every cell that
// no region or more than one covers; empty when the console matches.
std::string ConsoleMismatches(const std::vector<CellRegion>& regions);
