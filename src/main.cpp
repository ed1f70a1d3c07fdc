// The process entry: the program on the real machine's backend.
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/startup.h"

int main() {
  int code = 1;
  try {
    platform::SdlBackend backend;
    platform::SetBackend(&backend);
    code = RunMirolaz();
    platform::SetBackend(nullptr);
  } catch (...) {
    // The backend has put the terminal back on its way out; the exit code
    // says the rest.
    platform::SetBackend(nullptr);
    code = 1;
  }
  return code;
}
