#include "display/scene_screen.h"

#include <cmath>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/mouse_layer.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "support/scripted/known_screen.h"

namespace scene_test {

std::vector<uint8_t> Snapshot() {
  const uint8_t* pixels = platform::Pixels();
  return {pixels, pixels + platform::ScreenWidth * platform::ScreenHeight};
}

namespace {

// Each face's corners at 640x480, clockwise from the corner of slot 1.
constexpr Point BigViewCorners[7][4] = {
    {},
    {{364, 179}, {514, 179}, {589, 229}, {439, 229}},  // 1: B6 B7 B2 B1
    {{125, 200}, {275, 200}, {200, 250}, {50, 250}},   // 2: A7 A4 A2 A3
    {{439, 229}, {589, 229}, {589, 379}, {439, 379}},  // 3: B1 B2 B4 B3
    {{125, 50}, {275, 50}, {275, 200}, {125, 200}},    // 4: A6 A5 A4 A7
    {{50, 100}, {125, 50}, {125, 200}, {50, 250}},     // 5: A1 A6 A7 A3
    {{364, 179}, {439, 229}, {439, 379}, {364, 329}},  // 6: B6 B1 B3 B5
};

// Column and row of each slot's sticker, counted from the first corner.
constexpr Point SlotCell[10] = {{},     {0, 0}, {1, 0}, {2, 0}, {2, 1},
                                {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};

// The net shows face 2 turned by half a turn: slot 1 at the bottom-right.
void NetCorners(int face, Point corners[4]) {
  Point o = known::NetSquare[face];
  Point square[4] = {
      {o.x, o.y}, {o.x + 45, o.y}, {o.x + 45, o.y + 45}, {o.x, o.y + 45}};
  int start = face == 2 ? 2 : 0;
  for (int i = 0; i < 4; ++i) corners[i] = square[(start + i) % 4];
}

}  // namespace

Point StickerPoint(Picture picture, int face, int slot, double across,
                   double down) {
  Point corners[4];
  if (picture == Picture::BigView) {
    for (int i = 0; i < 4; ++i) corners[i] = BigViewCorners[face][i];
  } else {
    NetCorners(face, corners);
  }
  // Along the first edge (first to second corner) and along the last edge
  // (first to fourth corner), a third of each per cell.
  double u = (SlotCell[slot].x + across) / 3.0;
  double v = (SlotCell[slot].y + down) / 3.0;
  double x = corners[0].x + u * (corners[1].x - corners[0].x) +
             v * (corners[3].x - corners[0].x);
  double y = corners[0].y + u * (corners[1].y - corners[0].y) +
             v * (corners[3].y - corners[0].y);
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

Point StickerMiddle(Picture picture, int face, int slot) {
  return StickerPoint(picture, face, slot, 0.5, 0.5);
}

std::string StickerName(Picture picture, int face, int slot) {
  return "face " + std::to_string(face) + " slot " + std::to_string(slot) +
         (picture == Picture::BigView ? " in the big view" : " in the net");
}

}  // namespace scene_test
