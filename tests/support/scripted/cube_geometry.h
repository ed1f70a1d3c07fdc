// A model of the cube built from its geometry alone: every sticker has a
// place in space, and a quarter turn rotates the places of one layer. It
// knows nothing of the program's turn tables, so tests can hold the
// program's turns against it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/scripted/known_screen.h"

// Colours indexed [face][slot] from 1, like CubeState.
using CubeColours = std::array<std::array<int16_t, 10>, 7>;

CubeColours SolvedColours();
CubeColours CurrentCubeColours();  // a copy of CubeState
void SetCubeColours(const CubeColours& cube);

// 'R' clockwise, 'L' counter-clockwise, as the face is seen from outside.
void ApplyTurn(CubeColours& cube, int face, char direction);

// "face.slot" of every sticker that differs, empty when none does.
std::string CubeDifferences(const CubeColours& expected,
                            const CubeColours& actual);
