// The page's entry: the program on the browser's backend. When it ends,
// its front page stays and the next key or click starts it again, as a
// freshly started program.
#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "shell/startup.h"

int main() {
  static platform::WebBackend backend;
  platform::SetBackend(&backend);
  for (;;) {
    backend.Restart();
    platform::ResetPlatform();
    ResetToFreshProcess();
    const int code = RunMirolaz();
    backend.AwaitRestart(code);
  }
}
