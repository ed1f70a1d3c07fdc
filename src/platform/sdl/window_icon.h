// The window's icon: the same picture as the installed icons, made at
// build time from the start-up screen and compiled in.
#pragma once

#include <cstdint>

namespace platform {

struct WindowIcon {
  int size;             // width and height
  const uint8_t* rgba;  // row-major, 8 bits a channel, straight alpha
};

WindowIcon TheWindowIcon();

}  // namespace platform
