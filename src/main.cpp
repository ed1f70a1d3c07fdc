// The process entry: the command line, then the program on the real
// machine's backend.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "command_line.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_factory.h"
#include "shell/startup.h"

int main(int argc, char* argv[]) {
  const unsigned closed = platform::OpenStandardDescriptors();
  const platform::CommandLine line = platform::ReadCommandLine(argc, argv);
  // Help, the version and a refused line are answered before anything is
  // drawn.
  const bool outClosed = (closed & (1u << 1)) != 0;
  if (const std::optional<int> answered =
          platform::AnswerCommandLine(line, std::cout, std::cerr, outClosed)) {
    return *answered;
  }
  SoundAtStart = line.sound;

  try {
    std::unique_ptr<platform::Backend> backend =
        platform::MakeSdlBackend({line.scale, line.fullscreen});
    platform::SetBackend(backend.get());
    const int code = RunMirolaz();
    platform::SetBackend(nullptr);
    backend.reset();  // the terminal put back, and what went wrong told
    return platform::DesktopExitCode(code);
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
