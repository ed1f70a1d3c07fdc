/*
 * Matches a key and its modifiers exactly but ignores lock states, so Caps Lock or Num Lock
 * changes nothing.
 */
#include "platform/sdl/window_keys.h"

namespace platform {

bool IsFullScreenKey(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool others = (key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  if (key.sym == SDLK_F11) return !alt && !others;
  return alt && !others && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER);
}

}  // namespace platform
