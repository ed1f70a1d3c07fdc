#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/input.h"
#include "platform/present.h"

namespace platform {

namespace {
Backend* current = nullptr;
}

InputEvent KeyEvent(uint8_t code) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.codes[0] = code;
  event.length = 1;
  return event;
}

InputEvent ExtendedKeyEvent(uint8_t scanCode) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.codes[0] = 0;
  event.codes[1] = scanCode;
  event.length = 2;
  return event;
}

void ResetPlatform() {
  ResetConsole();
  ResetInput();
  ResetPresent();
  ResetGraphics();
}

void SetBackend(Backend* backend) {
  current = backend;
  // A backend comes to the services as a machine just switched on does.
  // One that leaves takes its window along; the console's text stays, to
  // be read as the terminal keeps it.
  if (backend != nullptr) {
    ResetPlatform();
  } else {
    ResetGraphics();
  }
}

Backend& TheBackend() {
  if (current == nullptr) {
    // A programming error, not a user's: nothing can be shown without one.
    std::fputs("mirolaz: no platform backend set\n", stderr);
    std::abort();
  }
  return *current;
}

}  // namespace platform
