// Processes for the end-to-end tests and the measurements: a private X
// server and a program in its own pseudo-terminal. Each owns what it
// started and ends it, whatever way the test leaves.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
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

// Throws when the test run says it has no such thing to offer: the quick
// loop and a build daemon set MIROLAZ_TESTS_WITHOUT (a list such as
// "display,terminal,browser") and run only the tests not labelled
// needs-<what>, so a test that starts one without its label fails there,
// naming the label it lacks.
void RefuseWhenWithout(std::string_view what);

struct ScreenSize {
  int width, height;
};
// Screens on which the 640x480 window fits 1, 2, 3 and 4 times, with room
// for a title bar: the window takes that scale there.
constexpr ScreenSize ScreenForScale[] = {
    {0, 0}, {1024, 768}, {1920, 1080}, {2560, 1600}, {3840, 2160}};

// An Xvfb of its own, on a display number the server picks itself
// (-displayfd), with a screen of the given size; by default one small
// enough that the program's window gets the scale 1; options: more of the
// server's command line (such as "-extension", "MIT-SHM"). Throws
// std::runtime_error when the server does not come up.
class Xvfb {
 public:
  static constexpr int ScreenWidth = ScreenForScale[1].width;
  static constexpr int ScreenHeight = ScreenForScale[1].height;

  explicit Xvfb(ScreenSize screen = {ScreenWidth, ScreenHeight},
                const std::vector<std::string>& options = {});
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }

  // Kills the server at once, as a crash would, and keeps its display
  // number taken while this object lives: else the next Xvfb started
  // (another test's, in parallel) would take the number, and a program
  // still looking for the dead display would find that one.
  void Kill();

  // Whether an Xvfb can be started from PATH at all.
  static bool Installed();

 private:
  pid_t pid_ = -1;
  bool killed_ = false;
  int reserved_ = -1;  // the killed server's socket name, kept taken
  std::string display_;
};

struct TerminalSize {
  int rows = 25, columns = 80;
};

// A program on the slave side of a pseudo-terminal, the leader of its own
// session with the terminal as its controlling one. The harness keeps the
// slave open as well, so that the terminal's modes can be read after the
// program ended and none of its last output is lost. Throws
// std::runtime_error when the terminal or the process cannot be had.
class PtyProcess {
 public:
  // env: the program's whole environment, "NAME=value" each; arguments:
  // its command line after the program's name.
  PtyProcess(const std::string& program, const std::vector<std::string>& env,
             TerminalSize size = {},
             const std::vector<std::string>& arguments = {});
  // A function of the test program itself, run in the child with the
  // terminal as its standard input, output and error; what it returns is
  // the child's exit code.
  explicit PtyProcess(const std::function<int()>& child,
                      TerminalSize size = {});
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // What the program wrote since the last call, waiting at most waitMs
  // for the first byte. Everything read is kept in Transcript() as well.
  std::string Read(int waitMs);
  const std::string& Transcript() const { return transcript_; }
  // Reads until text stands in the transcript at from or later, and gives
  // where it starts; nothing when the time is up or the program ended
  // without writing it.
  std::optional<size_t> ReadUntil(std::string_view text, size_t from = 0,
                                  milliseconds limit = DefaultWait);
  bool Write(std::string_view bytes);
  // Writes as much of bytes as the terminal takes within waitMs, as a
  // terminal emulator writes a long paste while the program reads it;
  // gives how much it took.
  size_t WriteSome(std::string_view bytes, int waitMs);
  // Reaps the program when it has ended.
  bool Running();
  // Reads until the program has ended and takes the rest of its output;
  // false when it still runs at the time-out.
  bool WaitForExit(milliseconds limit = DefaultWait);
  // The wait status of the ended program, -1 while it runs.
  int Status() const { return status_; }
  void Signal(int signal);
  // Gives the terminal another size; the kernel tells the program by
  // SIGWINCH.
  bool Resize(TerminalSize size);

  const termios& ModesBefore() const { return before_; }
  termios ModesNow() const;
  // What is still waiting to be read on the terminal's input side, as a
  // shell started now would read it: taken until nothing more comes for
  // quiet.
  std::string PendingInput(milliseconds quiet = milliseconds{300});

 private:
  void Open(TerminalSize size);
  void ChildSide();

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool running_ = false;
  int status_ = -1;
  termios before_{};
  std::string transcript_;
};

// The environment of this process without the named variables (NAME
// alone, no '='), for a program that should find no display, say.
std::vector<std::string> EnvironmentWithout(
    const std::vector<std::string>& names);

// Differences between two sets of terminal modes, empty when they agree.
std::string DescribeModeDifference(const termios& before, const termios& after);

// A wait status in words ("exit code 0", "killed by signal 15").
std::string DescribeStatus(int status);

}  // namespace e2e
