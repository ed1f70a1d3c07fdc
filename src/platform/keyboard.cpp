// KeyPressed and ReadKey over the one key queue.
#include "platform/crt.h"
#include "platform/input.h"
#include "platform/present.h"

bool KeyPressed() {
  platform::WaitIfIdle(platform::Poll::Keyboard);
  return !platform::KeyQueueEmpty();
}

uint8_t ReadKey() {
  platform::ShowDrawing(platform::Moment::Waiting);
  platform::PumpInput();
  while (platform::KeyQueueEmpty()) {
    platform::TheBackend().WaitForEvent(0);
    platform::PumpInput();
  }
  return platform::PopKey();
}
