// The process entry: the program on the real machine's backend.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/backend.h"
#include "platform/sdl/sdl_factory.h"
#include "shell/startup.h"

int main() {
  try {
    std::unique_ptr<platform::Backend> backend = platform::MakeSdlBackend();
    platform::SetBackend(backend.get());
    const int code = RunMirolaz();
    platform::SetBackend(nullptr);
    return code;
  } catch (const std::exception& error) {
    // The backend has put the terminal back on its way out, so the message
    // lands on the shell's own line.
    platform::SetBackend(nullptr);
    std::fprintf(stderr, "mirolaz: %s\n", error.what());
  } catch (...) {
    platform::SetBackend(nullptr);
    std::fputs("mirolaz: stopped by an unexpected error\n", stderr);
  }
  return 1;
}
