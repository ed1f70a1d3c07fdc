// The built program in a real pseudo-terminal with no display: the front
// page, a key, the no-mouse exit, and the terminal as it was before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PhaseTimeout = std::chrono::seconds(15);

// The program on the slave side of a pty; the test keeps the slave open
// too, so that it can read the terminal's modes after the program ended
// and no output is lost when the program's side closes.
class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  ~PtySession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Starts the program without DISPLAY and WAYLAND_DISPLAY; returns an
  // error text, empty on success.
  std::string Start(const char* binary) {
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      return std::string("openpty: ") + std::strerror(errno);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (tcgetattr(slave_, &before_) != 0) return "tcgetattr before the run";

    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "DISPLAY=", 8) == 0) continue;
      if (std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) == 0) continue;
      env.push_back(*entry);
    }
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(binary), nullptr};

    pid_ = fork();
    if (pid_ < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      execve(binary, argv, env.data());
      _exit(127);
    }
    return "";
  }

  // Reads until the text appears after position from; false when the time
  // is up or the program ended without writing it.
  bool ReadUntil(const std::string& text, size_t from) {
    const auto deadline = Clock::now() + PhaseTimeout;
    while (output_.find(text, from) == std::string::npos) {
      if (pid_ <= 0 || Clock::now() >= deadline) return false;
      Poll(deadline);
    }
    return true;
  }

  // Waits for the program to end; returns its wait status, or -1 when it
  // was still running at the time-out.
  int WaitForExit() {
    const auto deadline = Clock::now() + PhaseTimeout;
    while (pid_ > 0 && Clock::now() < deadline) Poll(deadline);
    return pid_ > 0 ? -1 : exitStatus_;
  }

  bool Send(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
  }

  bool ModesNow(termios& modes) const { return tcgetattr(slave_, &modes) == 0; }
  const termios& ModesBefore() const { return before_; }
  const std::string& Output() const { return output_; }
  std::string State() const {
    return pid_ > 0 ? "still running"
                    : "ended, wait status " + std::to_string(exitStatus_);
  }

 private:
  // Waits at most 100 ms (less near the deadline) for output and takes
  // it; reaps the program when it has ended.
  void Poll(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    const int wait = static_cast<int>(
        std::max<long long>(0, std::min<long long>(100, left.count())));
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, wait) > 0) Drain();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitStatus_ = status;
      Drain();
    }
  }

  void Drain() {
    char buffer[4096];
    ssize_t got;
    while ((got = read(master_, buffer, sizeof buffer)) > 0) {
      output_.append(buffer, static_cast<size_t>(got));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  termios before_ = {};
  std::string output_;
};

TEST(TerminalSession, WithoutADisplayTheFrontPageLeadsToTheNoMouseExit) {
  const struct {
    const char* name;
    std::string key;
  } cases[] = {
      {"space", " "},          {"Enter", "\r"},  {"a lone ESC", "\x1b"},
      {"cursor up", "\x1b[A"}, {"F1", "\x1bOP"},
  };
  for (const auto& c : cases) {
    PtySession session;
    ASSERT_EQ(session.Start(MIROLAZ_BINARY), "") << c.name;
    ASSERT_TRUE(session.ReadUntil("Mirolaz (V1.0)", 0))
        << c.name << ": no title, program " << session.State()
        << "; output so far:\n"
        << session.Output();
    ASSERT_TRUE(session.ReadUntil("Press any key ...", 0))
        << c.name << ": no prompt, program " << session.State()
        << "; output so far:\n"
        << session.Output();
    const size_t prompt = session.Output().find("Press any key ...");

    ASSERT_TRUE(session.Send(c.key)) << c.name;
    const int status = session.WaitForExit();
    ASSERT_NE(status, -1) << c.name << ": still running after the key";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.name << ": wait status " << status;

    const std::string& out = session.Output();
    const size_t first = out.find("Mouse driver not present.", prompt);
    const size_t second = out.find("Terminating program.", prompt);
    EXPECT_NE(first, std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(second, std::string::npos) << c.name << ":\n" << out;
    EXPECT_LT(first, second) << c.name;
    for (const char* chatter :
         {"ALSA", "ayland", "XDG_RUNTIME_DIR", "ERROR", "WARN"}) {
      EXPECT_EQ(out.find(chatter), std::string::npos)
          << c.name << ": library chatter on the terminal:\n"
          << out;
    }

    termios after = {};
    ASSERT_TRUE(session.ModesNow(after)) << c.name;
    const termios& before = session.ModesBefore();
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.name << ": input modes";
    EXPECT_EQ(after.c_oflag, before.c_oflag) << c.name << ": output modes";
    EXPECT_EQ(after.c_cflag, before.c_cflag) << c.name << ": control modes";
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name << ": local modes";
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0)
        << c.name << ": control characters";
  }
}

}  // namespace
