// A freshly drawn start-up screen on the scripted backend, and what the
// display tests know of its geometry at 640x480, worked out from the
// corners of the drawings rather than taken from the program's tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted/drawn_screen.h"
#include "support/scripted/known_screen.h"

namespace scene_test {

// The start-up scene, freshly drawn as start-up draws it, with the cursor
// shown as the main loop finds it.
using SceneScreen = DrawnScreen;

// The whole framebuffer.
std::vector<uint8_t> Snapshot();

using known::Point;

enum class Picture { BigView, Net };

// The middle of the sticker in a slot (1..9) of a face: slot 1 at the
// face's first corner, 2..8 clockwise round the rim, 9 in the middle.
Point StickerMiddle(Picture picture, int face, int slot);
// A point of that sticker's cell: across and down run from 0 to 1 along
// the cell's edges from its corner nearest the face's first corner.
Point StickerPoint(Picture picture, int face, int slot, double across,
                   double down);

// The colour number that outlines draw and that bounds every fill.
constexpr uint8_t LineColour = 13;

// "face 3 slot 5 in the net", for messages.
std::string StickerName(Picture picture, int face, int slot);

}  // namespace scene_test
