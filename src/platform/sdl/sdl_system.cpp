#include "platform/sdl/sdl_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

int runSaved = -1;  // the real standard error while the run keeps it quiet

void DropLog(void*, int, SDL_LogPriority, const char*) {}

// Puts /dev/null on standard error; returns a duplicate of what was there.
int PointStderrAtNull() {
  std::fflush(stderr);
  int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
  return saved;
}

void PutStderrBack(int saved) {
  if (saved < 0) return;
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

}  // namespace

void QuietSdlLog() {
  SDL_LogSetOutputFunction(DropLog, nullptr);
}

void QuietStderrForRun() {
  if (runSaved < 0 && isatty(STDERR_FILENO)) runSaved = PointStderrAtNull();
}

void RestoreStderr() {
  PutStderrBack(runSaved);
  runSaved = -1;
}

QuietStderr::QuietStderr() : saved_(PointStderrAtNull()) {}

QuietStderr::~QuietStderr() {
  PutStderrBack(saved_);
}

}  // namespace platform
