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

// Writes one line of the program's own ("mirolaz: " and the text) to the
// real standard error, which the run's quieting does not hide. Safe in a
// signal handler or a library's fatal error callback.
void SayOnStderr(const char* text);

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
