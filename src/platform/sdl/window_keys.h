// The window's own keys: F11 and Alt+Enter switch full screen on and off,
// as on any desktop, and never reach the program, so that the usual
// full-screen keys cannot act as a move in the game.
#pragma once

#include <SDL.h>

namespace platform {

bool IsFullScreenKey(const SDL_Keysym& key);

}  // namespace platform
