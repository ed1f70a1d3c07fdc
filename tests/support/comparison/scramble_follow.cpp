/*
 * Reads a cube off a picture by sampling one pixel per sticker of the net, then loads it into the
 * program's globals and repaints until the program's own screen equals that picture. On a match
 * CubeState and ScrambleCount stay set, so the scripted run goes on from the real cube.
 */
#include "support/comparison/scramble_follow.h"

#include "display/status_panel.h"
#include "display/sticker_painting.h"
#include "model/cube_commands.h"
#include "model/cube_state.h"
#include "support/scripted/known_screen.h"

namespace e2e {

bool ReadCubeFromNet(const Picture& picture, int16_t cube[7][10]) {
  int count[16] = {};
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      const known::Point seed = known::NetSeed(face, slot);
      const uint8_t colour = picture.At(seed.x, seed.y);
      bool isFaceColour = false;
      for (int f = 1; f <= 6; ++f) {
        isFaceColour |= known::SolvedColour[f] == colour;
      }
      if (!isFaceColour) return false;
      // Stored while scanning, so a later false return leaves cube partly filled.
      cube[face][slot] = colour;
      ++count[colour];
    }
  }
  for (int f = 1; f <= 6; ++f) {
    if (count[known::SolvedColour[f]] != 9) return false;
  }
  return true;
}

std::optional<Picture> MatchScrambledPicture(const Picture& real,
                                             Picture* lastTried) {
  int16_t cube[7][10] = {};
  if (!ReadCubeFromNet(real, cube)) return std::nullopt;
  for (int face = 1; face <= 6; ++face) {
    // Slot 9 takes part in the colour count but is not copied.
    for (int slot = 1; slot <= 8; ++slot) {
      CubeState[face][slot] = cube[face][slot];
    }
  }
  PaintBigViews();
  PaintNet();
  Picture candidate;
  // The count is found by trial, in at most 26 repaints.
  for (uint16_t count = 10; count <= 35; ++count) {
    ScrambleCount = count;
    ShowScrambleCount();
    ShowMoveCount();
    candidate = CurrentPicture();
    if (SamePicture(real, candidate, {ElapsedTimeField})) return candidate;
  }
  if (lastTried != nullptr) *lastTried = candidate;
  return std::nullopt;
}

}  // namespace e2e
