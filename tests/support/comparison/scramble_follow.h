// After a scramble the real program and the scripted run hold cubes of
// their own random turns. These read the real cube off its picture's net
// and give it to the scripted program, so that the two can be compared
// again from there on.
#pragma once

#include <cstdint>
#include <optional>

#include "support/comparison/e2e_reference.h"

namespace e2e {

// Reads the cube off a picture's net. False while the picture shows no
// finished cube (a sticker in some other colour, or a colour that is not on
// nine stickers).
bool ReadCubeFromNet(const Picture& picture, int16_t cube[7][10]);

// Gives the scripted program the cube that the real picture shows, drawn
// the way the scramble draws it, with each scramble count from 10 to 35;
// returns the scripted picture that equals the real one (outside the
// elapsed time), or nothing. lastTried gets the picture of count 35 when
// none matched.
std::optional<Picture> MatchScrambledPicture(const Picture& real,
                                             Picture* lastTried);

}  // namespace e2e
