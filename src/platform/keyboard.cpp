// KeyPressed and ReadKey over the one key queue.
#include "platform/crt.h"
#include "platform/input.h"

bool KeyPressed() {
  platform::WaitIfIdle(platform::Poll::Keyboard);
  return !platform::KeyQueueEmpty();
}

uint8_t ReadKey() {
  platform::WaitForKey();
  return platform::PopKey();
}
