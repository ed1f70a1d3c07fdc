// The real program's backend, seen without SDL: an SDL window for the
// graphics mode, the terminal for the text mode, SDL audio for the speaker
// and the system's clocks.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace platform {

struct WindowOptions {
  int scale = 0;  // 0: the largest that fits
  bool fullscreen = false;
};

// Opens /dev/null on each of the standard descriptors 0 to 2 that is
// closed; called first of all. Gives which were closed (bit n: descriptor
// n).
unsigned OpenStandardDescriptors();

// The exit code of the process for the program's own: a page that
// standard output did not take (a pipe closed early, a full disk) makes
// even a clean end a failure (1). Asked after the backend is gone.
int DesktopExitCode(int programCode);

// Takes the terminal for the text mode at once; the window opens when the
// program asks for the graphics mode.
std::unique_ptr<Backend> MakeSdlBackend(const WindowOptions& options = {});

}  // namespace platform
