// Writes the start-up screen, as the program draws it, to a PNG:
//   render_screen docs/startup.png
#include <cstdio>

#include "platform/scripted/scripted_backend.h"
#include "support/scripted/session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render_screen FILE.png\n", stderr);
    return 2;
  }
  platform::ScriptedBackend backend;
  backend.KeyAt(0, ' ');  // leaves the front page; then the program waits
  if (RunSession(backend) != -1) {
    std::fputs("render_screen: the program ended before it waited\n", stderr);
    return 1;
  }
  if (!platform::WriteScreenPng(argv[1])) {
    std::fprintf(stderr, "render_screen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
