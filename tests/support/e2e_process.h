// Processes for the end-to-end tests: a private X server and the program in
// its own pseudo-terminal. Each owns what it started and ends it, whatever
// way the test leaves.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long any single wait of the harness may take before it gives up.
constexpr milliseconds DefaultWait{10000};

// A directory of its own under the system's temporary directory; removed
// with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const;

 private:
  std::string path_;
};

// An Xvfb of its own, on a display number the server picks itself
// (-displayfd), with a screen small enough that the program's window gets
// the scale 1. Throws std::runtime_error when the server does not come up.
class Xvfb {
 public:
  static constexpr int ScreenWidth = 1024;
  static constexpr int ScreenHeight = 768;

  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A program on the slave side of an 80x25 pseudo-terminal. The harness
// keeps the slave open as well, so that the terminal's modes can be read
// after the program ended and none of its last output is lost.
class PtyProcess {
 public:
  // env: the program's whole environment, "NAME=value" each.
  PtyProcess(const std::string& program, const std::vector<std::string>& env);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // What the program wrote since the last call, waiting at most waitMs
  // for the first byte.
  std::string Read(int waitMs);
  bool Write(std::string_view bytes);
  // Reaps the program when it has ended.
  bool Running();
  // The wait status of the ended program.
  int Status() const { return status_; }
  void Signal(int signal);

  const termios& ModesBefore() const { return before_; }
  termios ModesNow() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool running_ = false;
  int status_ = -1;
  termios before_{};
};

// Differences between two sets of terminal modes, empty when they agree.
std::string DescribeModeDifference(const termios& before, const termios& after);

// A wait status in words ("exit code 0", "killed by signal 15").
std::string DescribeStatus(int status);

}  // namespace e2e
