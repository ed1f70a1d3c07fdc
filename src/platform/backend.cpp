#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/input.h"
#include "platform/present.h"
#include "platform/program_time.h"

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
  ResetProgramTime();
}

void SetBackend(Backend* backend) {
  // A clock that reads 0 would make a deadline taken from it none at all
  // (0 means "no deadline"): a programming error, found here at once.
  if (backend != nullptr && backend->Now() == 0) {
    std::fputs("mirolaz: the backend's clock reads 0\n", stderr);
    std::abort();
  }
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
