// The terminal in a real pseudo-terminal: raw keys in, and the terminal's
// modes put back on every way out (a normal end, SIGTERM, Ctrl-C, SIGHUP),
// and again raw after a stop and continue.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_screen.h"
#include "support/real_run/e2e_process.h"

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
// of the pty, under the session leader, which passes on its exit status
// (so that a stop signal really stops it, as under a shell).
int RunKeyEcho() {
  const pid_t echo = fork();
  if (echo != 0) {
    // The session leader: waits, and ends as its child ended.
    setpgid(echo, echo);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, echo);
    int status = 0;
    while (waitpid(echo, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  setpgid(0, 0);
  while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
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
  // The echo first: it has a process group of its own, which the end of
  // the leader's session does not reach.
  ~PtyChild() {
    if (echoPid_ > 0) kill(echoPid_, SIGKILL);
  }

  // Starts the key echo; false when it did not come up.
  bool Start() {
    process_.emplace(RunKeyEcho);
    if (!ReadUntil("READY ")) return false;
    const size_t at = readFrom_;
    if (!ReadUntil(".")) return false;
    echoPid_ = static_cast<pid_t>(std::stol(Output().substr(at)));
    return echoPid_ > 0;
  }

  bool ReadUntil(const std::string& text) {
    const auto at = process_->ReadUntil(text, readFrom_, PhaseTimeout);
    if (!at) return false;
    readFrom_ = *at + text.size();
    return true;
  }

  // Waits until the modes satisfy the test; false at the time-out.
  bool WaitForModes(const std::function<bool(const termios&)>& test) {
    const auto deadline = Clock::now() + PhaseTimeout;
    for (;;) {
      if (test(process_->ModesNow())) return true;
      if (Clock::now() >= deadline) return false;
      process_->Read(10);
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
      process_->Read(10);
    }
    return false;
  }

  // The leader's exit code (the echo's code, or 128 + its signal); -1
  // when it still runs at the time-out.
  int WaitForExit() {
    if (!process_->WaitForExit(PhaseTimeout)) return -1;
    echoPid_ = -1;
    const int status = process_->Status();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }

  bool Send(const std::string& bytes) { return process_->Write(bytes); }
  pid_t EchoPid() const { return echoPid_; }
  const termios& Before() const { return process_->ModesBefore(); }
  termios ModesNow() const { return process_->ModesNow(); }
  const std::string& Output() const { return process_->Transcript(); }

 private:
  std::optional<e2e::PtyProcess> process_;
  pid_t echoPid_ = -1;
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
  const termios during = child.ModesNow();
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
      {"F10", "\x1b[21~", "<0:68>"},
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
  const termios after = child.ModesNow();
  EXPECT_TRUE(SameModes(after, child.Before())) << "modes after the end";
  EXPECT_NE(child.Output().find(std::string(platform::TerminalEnd)),
            std::string::npos)
      << "colours, cursor and wrap put back";
}

// A paste of 3000 keys waiting in the terminal: one take of the input
// gives no more keys than the keyboard buffer holds, not the whole paste.
TEST(TerminalRestore, OneTakeGivesNoMoreKeysThanTheBufferHolds) {
  e2e::PtyProcess process([] {
    platform::Terminal terminal;
    terminal.Screen().Text(0, 0, "READY.", 0x07);
    terminal.Flush();
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    poll(&in, 1, 10000);
    usleep(300000);  // the rest of the paste comes in
    std::deque<platform::InputEvent> events;
    terminal.TakeInput(MonotonicMicros(), events);
    terminal.Screen().Text(1, 0, "KEYS " + std::to_string(events.size()) + ".",
                           0x07);
    terminal.Flush();
    terminal.Restore();
    return 0;
  });
  ASSERT_TRUE(process.ReadUntil("READY.")) << process.Transcript();
  ASSERT_TRUE(process.Write(std::string(3000, 'a')));
  const auto at = process.ReadUntil("KEYS ");
  ASSERT_TRUE(at) << process.Transcript();
  ASSERT_TRUE(process.ReadUntil(".", *at));
  const std::string& out = process.Transcript();
  EXPECT_EQ(std::stoi(out.substr(*at + 5)),
            static_cast<int>(platform::KeyBufferKeystrokes));
  EXPECT_TRUE(process.WaitForExit());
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
    const termios after = child.ModesNow();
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
  const termios after = child.ModesNow();
  EXPECT_TRUE(SameModes(after, child.Before()));
}

}  // namespace
