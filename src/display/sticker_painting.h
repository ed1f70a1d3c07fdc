// Repainting the stickers of both big views and the net from CubeState.
#pragma once

#include "model/cube_state.h"

void PaintBigViews();
void PaintNet();
void PaintNetFace(FaceIndex face);
