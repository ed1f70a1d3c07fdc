/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor
 * returns only once that number has arrived and throws otherwise, so a constructed object has a
 * display name. A failed start and the destructor both end the child through EndProcess.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace measure {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartLimit = std::chrono::seconds(10);

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Asks with SIGTERM, polls for five seconds, then kills; waitpid also reaps the child, so no
// zombie stays.
void EndProcess(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

XvfbServer::XvfbServer(int width, int height) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw SystemError("pipe");
  std::string size =
      std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {
      "Xvfb", "-displayfd", "3",   "-screen",  "0",
      size,   "-nolisten",  "tcp", "-noreset", "-ac"};
  // These pointers lead into args, which must stay unchanged until execvp.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw SystemError("fork");
  if (pid_ == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    dup2(ready[1], 3);
    close_range(4, ~0u, 0);
    execvp("Xvfb", argv.data());
    // Skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  // While the parent held this end open, a dead server would never show as end of file below.
  close(ready[1]);

  // The server writes its display number once it accepts connections.
  const auto deadline = Clock::now() + StartLimit;
  std::string number;
  bool done = false;
  while (!done && Clock::now() < deadline) {
    pollfd fd = {ready[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char c;
    if (read(ready[0], &c, 1) <= 0) break;  // it ended before it was ready
    if (c == '\n') {
      done = !number.empty();
    } else {
      number += c;
    }
  }
  close(ready[0]);
  if (!done) {
    EndProcess(pid_);
    // The destructor does not run when the constructor throws, hence the cleanup here.
    pid_ = -1;
    throw std::runtime_error("Xvfb " + size + " did not come up");
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) EndProcess(pid_);
}

bool XvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string file = dirs.substr(start, end - start) + "/Xvfb";
    if (access(file.c_str(), X_OK) == 0) return true;
    // For "/usr/bin:/bin" start goes 0, 9, 14, and 14 exceeds the size 13.
    start = end + 1;
  }
  return false;
}

}  // namespace measure
