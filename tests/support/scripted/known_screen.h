// What the tests know of the solved cube and of the 640x480 screen, written
// down from the program's description and not taken from its tables, so
// that the tests can hold the program's drawing against it.
#pragma once

#include <cstdint>

namespace known {

struct Point {
  int x, y;
};
// Bounds inclusive.
struct Box {
  int left, top, right, bottom;
};

// The solved colour of each face (index 0 unused).
constexpr int16_t SolvedColour[7] = {0, 1, 15, 12, 4, 14, 2};

// The top-left corner of each face's 45-pixel square in the net.
constexpr Point NetSquare[7] = {{},        {140, 294}, {140, 384}, {140, 339},
                                {50, 339}, {185, 339}, {95, 339}};

// Where the fill of each slot is seeded in its net square, from the
// square's corner: slot 1 in the first corner, 2..8 clockwise round the
// rim, 9 in the middle. The net shows face 2 turned by half a turn.
constexpr Point NetSeedOffset[10] = {{},       {2, 2},   {18, 2},  {34, 2},
                                     {34, 18}, {34, 34}, {18, 34}, {2, 34},
                                     {2, 18},  {18, 18}};
constexpr Point NetSeedOffsetFace2[10] = {{},       {34, 34}, {18, 34}, {2, 34},
                                          {2, 18},  {2, 2},   {18, 2},  {34, 2},
                                          {34, 18}, {18, 18}};

constexpr Point NetSeed(int face, int slot) {
  const Point offset =
      face == 2 ? NetSeedOffsetFace2[slot] : NetSeedOffset[slot];
  return {NetSquare[face].x + offset.x, NetSquare[face].y + offset.y};
}

// Points well inside each face's centre sticker, as a user clicks them:
// faces 3, 1, 6 in view B and 4, 5, 2 in view A, in that order.
constexpr Point ClickedCentre[6] = {{514, 304}, {476, 212}, {401, 279},
                                    {200, 125}, {87, 137},  {162, 224}};

// The value fields: a white bar, and the text in colour 13 from its point.
struct Field {
  Box bar;
  Point text;
};
constexpr uint8_t FieldPaper = 15;
constexpr uint8_t FieldInk = 13;
constexpr Field ElapsedField = {{518, 85, 609, 97}, {539, 86}};
constexpr Field MovesField = {{520, 116, 609, 126}, {572, 117}};
// The scramble bar reaches down into the moves field; only its upper part
// belongs to the scramble count alone.
constexpr Field ScrambleField = {{520, 101, 609, 115}, {588, 102}};

}  // namespace known
