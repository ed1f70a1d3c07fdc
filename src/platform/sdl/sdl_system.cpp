#include "platform/sdl/sdl_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_factory.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {

int runSaved = -1;   // the real standard error while the run keeps it quiet
int callSaved = -1;  // the same while a call keeps it quiet (QuietStderr)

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

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t done = WriteWithoutSigpipe(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    size -= static_cast<size_t>(done);
  }
}

}  // namespace

unsigned OpenStandardDescriptors() {
  // A closed standard descriptor would be handed to the next file opened
  // (the X connection, say), and what is written to it would land there.
  unsigned closed = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1u << fd;
    int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return closed;
}

void SayOnStderr(const char* text) {
  int fd = runSaved >= 0    ? runSaved
           : callSaved >= 0 ? callSaved
                            : STDERR_FILENO;
  constexpr char Name[] = "mirolaz: ";
  WriteAll(fd, Name, sizeof Name - 1);
  WriteAll(fd, text, std::strlen(text));
  WriteAll(fd, "\n", 1);
}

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

QuietStderr::QuietStderr() : saved_(PointStderrAtNull()) {
  if (callSaved < 0) callSaved = saved_;
}

QuietStderr::~QuietStderr() {
  if (callSaved == saved_) callSaved = -1;
  PutStderrBack(saved_);
}

}  // namespace platform
