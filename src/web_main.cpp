// The page's entry: the program on the browser's backend, with the about
// page of the browser's build. When it ends, its front page stays and the
// next key or click starts it again, as a freshly started program.
#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "shell/intro_screen.h"
#include "shell/startup.h"
#include "web_about.h"

int main() {
  UseAboutLines(WebAboutLines);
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
