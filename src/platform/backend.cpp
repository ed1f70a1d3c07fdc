#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Backend* current = nullptr;
}

void SetBackend(Backend* backend) {
  current = backend;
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
