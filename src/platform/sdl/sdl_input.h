// The window's input as the PC gave it: SDL's keys as PC key codes, its
// pointer in 640x480 screen coordinates, its buttons as the mouse driver's
// bits, and its close button.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

#include "platform/backend.h"
#include "platform/common/picture_layout.h"

namespace platform {

// The PC codes of a key that SDL reports as pressed; false for keys that
// give no code themselves (printable keys come as text, modifiers alone
// give nothing).
bool PcKeyForSdlKey(const SDL_Keysym& keysym, InputEvent& out);

// Turns SDL events into input events, in order.
class SdlInput {
 public:
  enum class Effect : uint8_t {
    None,
    Repaint,  // the window needs its picture again
  };
  Effect Translate(const SDL_Event& event, std::deque<InputEvent>& out);
  // Where the picture stands in the window, and the window's pixels per
  // point of the positions SDL reports (more than one on a HiDPI screen).
  void SetPictureLayout(const PictureLayout& layout, double pixelsPerPointX,
                        double pixelsPerPointY);

 private:
  void Pointer(InputEvent::Kind kind, int x, int y, uint8_t button,
               std::deque<InputEvent>& out);

  PictureLayout layout_;
  double pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
  bool textOfKey_ = false;  // the last key press gave its own codes
  uint8_t held_ = 0;        // buttons down, as far as the events told
  int16_t x_ = ScreenWidth / 2, y_ = ScreenHeight / 2;
};

}  // namespace platform
