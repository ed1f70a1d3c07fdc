#include "support/scripted/cube_geometry.h"

#include <map>

#include "model/cube_state.h"

namespace {

struct Vec {
  int x, y, z;
  // clang-tidy 14 takes the defaulted comparison's own 0 for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  auto operator<=>(const Vec&) const = default;
};

Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(int k, Vec a) {
  return {k * a.x, k * a.y, k * a.z};
}
int Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// x to the right, y up, z towards the viewer of face 3 (the front).
constexpr Vec Normal[7] = {{0, 0, 0},  {0, 1, 0}, {0, -1, 0}, {0, 0, 1},
                           {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
// The faces across the top edge and the right edge of each face.
constexpr int TopNeighbour[7] = {0, 4, 4, 1, 1, 1, 1};
constexpr int RightNeighbour[7] = {0, 5, 6, 5, 6, 4, 3};
// Slot places as (steps right, steps up) from the centre of the face.
constexpr int SlotRight[10] = {0, -1, 0, 1, 1, 1, 0, -1, -1, 0};
constexpr int SlotUp[10] = {0, 1, 1, 1, 0, -1, -1, -1, 0, 0};

// A sticker is a small cube's place together with the way it faces.
using Place = std::pair<Vec, Vec>;

struct Geometry {
  Place placeOf[7][10];
  std::map<Place, std::pair<int, int>> stickerAt;

  Geometry() {
    for (int face = 1; face <= 6; ++face) {
      Vec n = Normal[face];
      Vec up = Normal[TopNeighbour[face]];
      Vec right = Normal[RightNeighbour[face]];
      for (int slot = 1; slot <= 9; ++slot) {
        Vec cubie = n + SlotRight[slot] * right + SlotUp[slot] * up;
        placeOf[face][slot] = {cubie, n};
        stickerAt[{cubie, n}] = {face, slot};
      }
    }
  }
};

const Geometry& TheGeometry() {
  static const Geometry geometry;
  return geometry;
}

// A quarter turn about the axis: counter-clockwise seen from outside
// (the right-hand sense) for sense +1, clockwise for -1.
Vec Rotate(Vec v, Vec axis, int sense) {
  return sense * Cross(axis, v) + Dot(axis, v) * axis;
}

}  // namespace

CubeColours SolvedColours() {
  CubeColours cube{};
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      cube[face][slot] = known::SolvedColour[face];
    }
  }
  return cube;
}

CubeColours CurrentCubeColours() {
  CubeColours cube{};
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      cube[face][slot] = CubeState[face][slot];
    }
  }
  return cube;
}

void SetCubeColours(const CubeColours& cube) {
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      CubeState[face][slot] = cube[face][slot];
    }
  }
}

void ApplyTurn(CubeColours& cube, int face, char direction) {
  const Geometry& geometry = TheGeometry();
  const Vec axis = Normal[face];
  const int sense = direction == 'R' ? -1 : 1;
  CubeColours turned = cube;
  for (int f = 1; f <= 6; ++f) {
    for (int s = 1; s <= 9; ++s) {
      auto [cubie, facing] = geometry.placeOf[f][s];
      if (Dot(cubie, axis) != 1) continue;  // not in the turned layer
      Place to = {Rotate(cubie, axis, sense), Rotate(facing, axis, sense)};
      auto [toFace, toSlot] = geometry.stickerAt.at(to);
      turned[toFace][toSlot] = cube[f][s];
    }
  }
  cube = turned;
}

std::string CubeDifferences(const CubeColours& expected,
                            const CubeColours& actual) {
  std::string text;
  for (int face = 1; face <= 6; ++face) {
    for (int slot = 1; slot <= 9; ++slot) {
      if (expected[face][slot] == actual[face][slot]) continue;
      text += " " + std::to_string(face) + "." + std::to_string(slot) + " is " +
              std::to_string(actual[face][slot]) + " not " +
              std::to_string(expected[face][slot]) + ";";
    }
  }
  return text;
}
