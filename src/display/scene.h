// The whole graphics screen, drawn once at start-up.
#pragma once

#include <cstdint>

extern int16_t OutlineColour;

void DrawScene();
