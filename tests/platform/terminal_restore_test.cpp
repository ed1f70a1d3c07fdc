// The terminal in a real pseudo-terminal: raw keys in, and the terminal's
// modes put back on every way out (a normal end, SIGTERM, Ctrl-C, SIGHUP),
// and again raw after a stop and continue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PhaseTimeout = std::chrono::seconds(10);

uint64_t MonotonicMicros() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000 +
         static_cast<uint64_t>(now.tv_nsec) / 1000;
}

// The program's side: the terminal, each key written back as <code> or
// <0:scan>, 'q' to end. Runs in its own process group, in the foreground
// of the pty, under a session leader that passes on its exit status (so
// that a stop signal really stops it, as under a shell).
[[noreturn]] void RunKeyEcho(int slave) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  pid_t echo = fork();
  if (echo != 0) {
    // The session leader: waits, and ends as its child ended.
    setpgid(echo, echo);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(slave, echo);
    int status = 0;
    while (waitpid(echo, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  setpgid(0, 0);
  while (tcgetpgrp(slave) != getpgrp()) usleep(1000);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
  {
    platform::Terminal terminal;
    std::string ready = "READY " + std::to_string(getpid()) + ".";
    terminal.Screen().Text(0, 0, ready, 0x07);
    terminal.Flush();
    std::deque<platform::InputEvent> events;
    for (;;) {
      terminal.RepaintIfAsked();
      terminal.TakeInput(MonotonicMicros(), events);
      for (; !events.empty(); events.pop_front()) {
        const platform::InputEvent& e = events.front();
        if (e.kind != platform::InputEvent::Kind::Key) continue;
        if (e.length == 1 && e.codes[0] == 'q') {
          terminal.Restore();
          _exit(0);
        }
        std::string text = "<" + std::to_string(e.codes[0]);
        if (e.length == 2) text += ":" + std::to_string(e.codes[1]);
        terminal.Screen().Text(1, 0, text + ">", 0x07);
      }
      terminal.Flush();
      uint64_t deadline = terminal.Deadline();
      uint64_t now = MonotonicMicros();
      int wait = deadline == 0 ? -1
                 : deadline <= now
                     ? 0
                     : static_cast<int>((deadline - now + 999) / 1000);
      terminal.Wait(wait);
    }
  }
}

class PtyChild {
 public:
  PtyChild() = default;
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  ~PtyChild() {
    if (echoPid_ > 0) kill(echoPid_, SIGKILL);
    if (leader_ > 0) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Starts the key echo; false when it did not come up.
  bool Start() {
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return false;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (tcgetattr(slave_, &before_) != 0) return false;
    leader_ = fork();
    if (leader_ < 0) return false;
    if (leader_ == 0) {
      close(master_);
      RunKeyEcho(slave_);
    }
    if (!ReadUntil("READY ")) return false;
    if (!ReadUntil(".")) return false;
    size_t at = output_.find("READY ") + 6;
    echoPid_ = static_cast<pid_t>(std::stol(output_.substr(at)));
    return echoPid_ > 0;
  }

  bool ReadUntil(const std::string& text) {
    const auto deadline = Clock::now() + PhaseTimeout;
    while (output_.find(text, readFrom_) == std::string::npos) {
      if (Clock::now() >= deadline) return false;
      Poll(100);
    }
    readFrom_ = output_.find(text, readFrom_) + text.size();
    return true;
  }

  // Waits until the modes satisfy the test; false at the time-out.
  bool WaitForModes(const std::function<bool(const termios&)>& test) {
    const auto deadline = Clock::now() + PhaseTimeout;
    for (;;) {
      termios now = {};
      if (tcgetattr(slave_, &now) == 0 && test(now)) return true;
      if (Clock::now() >= deadline) return false;
      Poll(10);
    }
  }

  // Waits until the echo is stopped (its modes are put back just before it
  // stops, so the modes alone do not tell); false at the time-out.
  bool WaitUntilStopped() {
    const std::string stat = "/proc/" + std::to_string(echoPid_) + "/stat";
    const auto deadline = Clock::now() + PhaseTimeout;
    while (Clock::now() < deadline) {
      std::ifstream file(stat);
      std::string line;
      std::getline(file, line);
      size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() &&
          line[close + 2] == 'T') {
        return true;
      }
      Poll(10);
    }
    return false;
  }

  // The leader's exit code (the echo's code, or 128 + its signal); -1
  // when it still runs at the time-out.
  int WaitForExit() {
    const auto deadline = Clock::now() + PhaseTimeout;
    while (Clock::now() < deadline) {
      Poll(20);
      int status = 0;
      if (waitpid(leader_, &status, WNOHANG) == leader_) {
        leader_ = -1;
        echoPid_ = -1;
        Poll(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
    }
    return -1;
  }

  bool Send(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
  }
  pid_t EchoPid() const { return echoPid_; }
  const termios& Before() const { return before_; }
  bool ModesNow(termios& modes) const { return tcgetattr(slave_, &modes) == 0; }
  const std::string& Output() const { return output_; }

 private:
  void Poll(int ms) {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, ms) > 0) {
      char buffer[4096];
      ssize_t got;
      while ((got = read(master_, buffer, sizeof buffer)) > 0) {
        output_.append(buffer, static_cast<size_t>(got));
      }
    }
  }

  int master_ = -1, slave_ = -1;
  pid_t leader_ = -1, echoPid_ = -1;
  termios before_ = {};
  std::string output_;
  size_t readFrom_ = 0;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool Raw(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON)) == 0 && (t.c_lflag & ISIG) != 0;
}

TEST(TerminalRestore, RawKeysAreDecodedFromTheTerminal) {
  PtyChild child;
  ASSERT_TRUE(child.Start()) << child.Output();
  termios during = {};
  ASSERT_TRUE(child.ModesNow(during));
  EXPECT_TRUE(Raw(during)) << "no echo, no line editing, signals kept";
  EXPECT_EQ(during.c_oflag & OPOST, 0u) << "output sent unchanged";

  const struct {
    const char* name;
    std::string bytes;
    std::string echoed;
  } keys[] = {
      {"a letter", "x", "<120>"},
      {"Enter", "\r", "<13>"},
      {"cursor up", "\x1b[A", "<0:72>"},
      {"F1, xterm", "\x1bOP", "<0:59>"},
      {"F12", "\x1b[24~", "<0:134>"},
      {"a lone ESC", "\x1b", "<27>"},
      {"e acute in UTF-8", "\xc3\xa9", "<130>"},
  };
  for (const auto& key : keys) {
    ASSERT_TRUE(child.Send(key.bytes)) << key.name;
    EXPECT_TRUE(child.ReadUntil(key.echoed)) << key.name << "; output:\n"
                                             << child.Output();
  }
  ASSERT_TRUE(child.Send("q"));
  EXPECT_EQ(child.WaitForExit(), 0);
  termios after = {};
  ASSERT_TRUE(child.ModesNow(after));
  EXPECT_TRUE(SameModes(after, child.Before())) << "modes after the end";
  EXPECT_NE(child.Output().find(std::string(platform::TerminalEnd)),
            std::string::npos)
      << "colours, cursor and wrap put back";
}

TEST(TerminalRestore, ModesArePutBackOnEveryWayOut) {
  const struct {
    const char* name;
    std::function<bool(PtyChild&)> end;
    int exitCode;  // of the session leader: 128 + signal when killed
  } cases[] = {
      {"q, the normal end", [](PtyChild& c) { return c.Send("q"); }, 0},
      {"SIGTERM", [](PtyChild& c) { return kill(c.EchoPid(), SIGTERM) == 0; },
       128 + SIGTERM},
      {"Ctrl-C typed", [](PtyChild& c) { return c.Send("\x03"); },
       128 + SIGINT},
      {"SIGHUP", [](PtyChild& c) { return kill(c.EchoPid(), SIGHUP) == 0; },
       128 + SIGHUP},
  };
  for (const auto& c : cases) {
    PtyChild child;
    ASSERT_TRUE(child.Start()) << c.name << "\n" << child.Output();
    ASSERT_TRUE(c.end(child)) << c.name;
    EXPECT_EQ(child.WaitForExit(), c.exitCode) << c.name;
    termios after = {};
    ASSERT_TRUE(child.ModesNow(after)) << c.name;
    EXPECT_TRUE(SameModes(after, child.Before())) << c.name;
    EXPECT_NE(child.Output().find(std::string(platform::TerminalEnd)),
              std::string::npos)
        << c.name << ": colours, cursor and wrap put back";
  }
}

TEST(TerminalRestore, StopPutsTheModesBackAndContinueMakesThemRawAgain) {
  PtyChild child;
  ASSERT_TRUE(child.Start()) << child.Output();
  ASSERT_TRUE(child.Send("\x1a")) << "Ctrl-Z";
  EXPECT_TRUE(child.WaitForModes([&](const termios& t) {
    return SameModes(t, child.Before());
  })) << "stopped: the modes as before";
  ASSERT_TRUE(child.WaitUntilStopped()) << "Ctrl-Z stops the program";

  ASSERT_EQ(kill(child.EchoPid(), SIGCONT), 0);
  EXPECT_TRUE(child.WaitForModes(Raw)) << "continued: raw again";
  // The page is drawn again, and keys still work.
  EXPECT_TRUE(child.ReadUntil("\x1b[2J")) << "repainted";
  ASSERT_TRUE(child.Send("\x1b[B"));
  EXPECT_TRUE(child.ReadUntil("<0:80>")) << child.Output();
  ASSERT_TRUE(child.Send("q"));
  EXPECT_EQ(child.WaitForExit(), 0);
  termios after = {};
  ASSERT_TRUE(child.ModesNow(after));
  EXPECT_TRUE(SameModes(after, child.Before()));
}

}  // namespace
