// Showing CubeState again after it changed: every sticker but the centres
// is flood-filled with its colour, inside the lines the scene drew.
#include "display/sticker_painting.h"

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/mouse_layer.h"
#include "model/cube_state.h"
#include "platform/graph.h"

namespace {

struct SeedOffset {
  int16_t dx, dy;
};

// From a face's top-left corner in the net to a point inside each cell
// (the grid lines lie at 0, 15, 30 and 45). The net shows face 2 turned
// by half a turn, so its slots sit four places further round.
constexpr SeedOffset NetSeedOffset[9][2] = {
    // faces 1, 3, 4, 5, 6   face 2
    {{0, 0}, {0, 0}},     // (no slot 0)
    {{2, 2}, {34, 34}},   // slot 1
    {{18, 2}, {18, 34}},  // slot 2
    {{34, 2}, {2, 34}},   // slot 3
    {{34, 18}, {2, 18}},  // slot 4
    {{34, 34}, {2, 2}},   // slot 5
    {{18, 34}, {18, 2}},  // slot 6
    {{2, 34}, {34, 2}},   // slot 7
    {{2, 18}, {34, 18}},  // slot 8
};
constexpr FaceIndex HalfTurnedFace = 2;

void FillSticker(FaceIndex face, SlotIndex slot, int x, int y) {
  SetFillStyle(SolidFill, static_cast<uint16_t>(CubeState[face][slot]));
  FloodFill(static_cast<int16_t>(x), static_cast<int16_t>(y),
            static_cast<uint16_t>(OutlineColour));
}

}  // namespace

void PaintBigViews() {
  HideMouse();
  for (FaceIndex face = 1; face <= 6; ++face) {
    for (SlotIndex slot = 1; slot <= 8; ++slot) {
      PointType seed = ScreenLayout.BigFill[face][slot];
      FillSticker(face, slot, seed.x, seed.y);
    }
  }
  ShowMouse();
}

void PaintNet() {
  HideMouse();
  for (FaceIndex face = 1; face <= 6; ++face) {
    PaintNetFace(face);
  }
  ShowMouse();
}

void PaintNetFace(FaceIndex face) {
  PointType origin = ScreenLayout.NetOrigin[face];
  int column = face == HalfTurnedFace ? 1 : 0;
  for (SlotIndex slot = 1; slot <= 8; ++slot) {
    SeedOffset offset = NetSeedOffset[slot][column];
    FillSticker(face, slot, origin.x + offset.dx, origin.y + offset.dy);
  }
}
