// Keeping what SDL and the libraries it loads print (a Wayland probe, the
// sound system's complaints) off the terminal that shows the front page.
#pragma once

namespace platform {

// Sends SDL's own log nowhere.
void QuietSdlLog();

// Points standard error at /dev/null for the whole run when it is a
// terminal, and back at the end.
void QuietStderrForRun();
void RestoreStderr();

// Points standard error at /dev/null while it lives (around calls that
// load libraries), whatever it is.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace platform
