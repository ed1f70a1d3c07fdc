/*
 * Starts child processes for tests, an X server or a program on a pseudo-terminal, and ends them
 * again. Descriptors are prepared before fork; the child puts its standard streams in place and
 * closes what it does not need before it hands over. The parent follows the child by polling and
 * waitpid, with deadlines on a steady clock. For a terminal program, Read drains the master side
 * into the transcript while Running reaps an ended child and records its status, so the waiting
 * methods alternate between the two.
 */
#include "support/real_run/e2e_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// Reads errno itself, so call it straight after the failed call, before anything else can change
// errno.
std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions are cut off:
// 0.7 ms left gives 0, a poll that does not block.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Asks the process to end and waits for it, at most five seconds before
// it is killed.
void EndProcess(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + milliseconds(5000);
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so there is nothing to kill either.
    if (got == pid || (got < 0 && errno == ECHILD)) return;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

// Argument and environment arrays built before fork, so that the child
// only calls what is safe there.
struct ExecArrays {
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;

  ExecArrays(const std::vector<std::string>& args,
             const std::vector<std::string>& env) {
    strings.reserve(args.size() + env.size());
    for (const auto& a : args) strings.push_back(a);
    for (const auto& e : env) strings.push_back(e);
    // The pointers lead into strings, so they are taken only after the last push_back. A copy of
    // this object would still point into the original's strings.
    for (size_t i = 0; i < args.size(); ++i) argv.push_back(strings[i].data());
    argv.push_back(nullptr);
    for (size_t i = args.size(); i < strings.size(); ++i) {
      envp.push_back(strings[i].data());
    }
    envp.push_back(nullptr);
  }
};

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base && *base ? base : "/tmp") + "/mirolaz-e2e-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, so the real path is known only after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw SystemError("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports a failed removal in ignored instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void RefuseWhenWithout(std::string_view what) {
  const char* without = std::getenv("MIROLAZ_TESTS_WITHOUT");
  if (without == nullptr) return;
  std::string_view list = without;
  while (!list.empty()) {
    // Whole entries are compared, spaces included. With "display,terminal" the comma is at 7, so
    // "display" is compared and 8 characters go; then find gives npos, min turns it into 8, the
    // length of "terminal", and the list ends up empty.
    const size_t comma = std::min(list.find(','), list.size());
    if (list.substr(0, comma) == what) {
      throw std::runtime_error(
          "this test needs a " + std::string(what) +
          ", which this run has not (MIROLAZ_TESTS_WITHOUT): label it "
          "needs-" +
          std::string(what) + " in tests/needs.cmake");
    }
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
}

Xvfb::Xvfb(ScreenSize screen, const std::vector<std::string>& options) {
  RefuseWhenWithout("display");
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw SystemError("pipe");
  const std::string size = std::to_string(screen.width) + "x" +
                           std::to_string(screen.height) + "x24";
  std::vector<std::string> arguments = {
      "Xvfb", "-displayfd", "3",   "-screen",  "0",
      size,   "-nolisten",  "tcp", "-noreset", "-ac"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // The empty environment list goes unused: execvp passes on this process's own environment.
  const ExecArrays exec(arguments, {});
  pid_ = fork();
  if (pid_ < 0) throw SystemError("fork");
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // dup2 gives the copy no close-on-exec flag, so descriptor 3 survives the exec and matches the
    // "-displayfd 3" argument. The pipe's original ends are closed.
    dup2(ready[1], 3);
    close_range(4, ~0u, 0);
    execvp("Xvfb", exec.argv.data());
    _exit(127);
  }
  // With the parent's write end closed, the read below gets end of file as soon as the server dies
  // or cannot be executed, instead of waiting out the deadline.
  close(ready[1]);

  // The server writes its display number once it accepts connections.
  const auto deadline = Clock::now() + DefaultWait;
  std::string number;
  bool done = false;
  while (!done && Clock::now() < deadline) {
    pollfd fd = {ready[0], POLLIN, 0};
    // A time-out or an interrupted poll just goes round again; the loop condition decides when to
    // give up.
    if (poll(&fd, 1, MillisecondsLeft(deadline)) <= 0) continue;
    char c;
    const ssize_t got = read(ready[0], &c, 1);
    if (got <= 0) break;  // the server ended before it was ready
    if (c == '\n') {
      // The number counts only once its newline has come, so a half-written one is not used:
      // "99\n" gives display ":99".
      done = !number.empty();
    } else {
      number += c;
    }
  }
  close(ready[0]);
  if (!done) {
    EndProcess(pid_);
    // The child has been reaped, so its pid must not be used again.
    pid_ = -1;
    throw std::runtime_error(
        "Xvfb " + size +
        " did not come up within the time-out (is it installed? "
        "scripts/setup.sh test installs it)");
  }
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (reserved_ >= 0) close(reserved_);
  if (pid_ > 0 && !killed_) EndProcess(pid_);
}

void Xvfb::Kill() {
  if (pid_ <= 0 || killed_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // The server's socket name is free only when the process is gone, so it is reaped before the
  // bind below.
  waitpid(pid_, &status, 0);
  killed_ = true;
  // A server (started with -displayfd) takes the first display number
  // whose abstract socket it can bind. Bound here, not listening, the name
  // stays taken, and a client that tries it is refused at once.
  reserved_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + display_.substr(1);
  // The first byte of sun_path stays zero, which makes the name abstract: it has no file and
  // vanishes with the socket. The length counts that zero byte and the name but no terminator; for
  // display ":99" the name has 18 characters and the length is the offset plus 19.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (reserved_ >= 0 &&
      bind(reserved_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(reserved_);
    reserved_ = -1;
  }
}

bool Xvfb::Installed() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last entry ends at dirs.size(), which puts start one past it and ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string file = dirs.substr(start, end - start) + "/Xvfb";
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void PtyProcess::Open(TerminalSize size) {
  RefuseWhenWithout("terminal");
  winsize window = {};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &window) != 0) {
    throw SystemError("openpty");
  }
  // Non-blocking, so that Read can drain the master until nothing is left and Write notices a full
  // terminal.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the child exists, so these are the modes the program finds at its start.
  if (tcgetattr(slave_, &before_) != 0) throw SystemError("tcgetattr");
}

// In the child: a session of its own, the terminal its controlling one and
// its standard streams, nothing else open.
void PtyProcess::ChildSide() {
  // Only a session leader without a controlling terminal can take one, so setsid has to come
  // before TIOCSCTTY.
  setsid();
  ioctl(slave_, TIOCSCTTY, 0);
  dup2(slave_, 0);
  dup2(slave_, 1);
  dup2(slave_, 2);
  close_range(3, ~0u, 0);
}

PtyProcess::PtyProcess(const std::string& program,
                       const std::vector<std::string>& env, TerminalSize size,
                       const std::vector<std::string>& arguments) {
  Open(size);
  std::vector<std::string> line = {program};
  line.insert(line.end(), arguments.begin(), arguments.end());
  const ExecArrays exec(line, env);
  pid_ = fork();
  if (pid_ < 0) throw SystemError("fork");
  if (pid_ == 0) {
    ChildSide();
    // execve does not search PATH, so program has to be a path. A failed start shows up later as
    // exit code 127.
    execve(program.c_str(), exec.argv.data(), exec.envp.data());
    _exit(127);
  }
  running_ = true;
}

PtyProcess::PtyProcess(const std::function<int()>& child, TerminalSize size) {
  Open(size);
  pid_ = fork();
  if (pid_ < 0) throw SystemError("fork");
  if (pid_ == 0) {
    ChildSide();
    // _exit skips the exit handlers and stdio flushing of the copied test program, so child has to
    // flush what it printed through buffered streams.
    _exit(child());
  }
  running_ = true;
}

PtyProcess::~PtyProcess() {
  if (running_) {
    kill(-pid_, SIGKILL);  // its session: the program and anything it started
    // The group exists only once the child has called setsid; this second signal reaches a child
    // that had not got that far.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  close(master_);
  close(slave_);
}

// Since the harness holds the slave open, the program's end does not show here as a hang-up; an
// empty result means only that nothing came in time. Running tells whether the program ended.
std::string PtyProcess::Read(int waitMs) {
  std::string out;
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0) return out;
  char buffer[4096];
  ssize_t got;
  while ((got = read(master_, buffer, sizeof buffer)) > 0) {
    out.append(buffer, static_cast<size_t>(got));
  }
  transcript_ += out;
  return out;
}

std::optional<size_t> PtyProcess::ReadUntil(std::string_view text, size_t from,
                                            milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // The search covers the transcript rather than the latest piece, so text split over two reads
    // is found, and text that came earlier counts too.
    const size_t at = transcript_.find(text, from);
    if (at != std::string::npos) return at;
    if (!Running()) {
      // Whatever it wrote last is still to be read.
      if (Read(0).empty()) return std::nullopt;
      continue;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Short steps, so that the program's end is noticed within about 100 ms.
    Read(std::min(100, MillisecondsLeft(deadline)));
  }
}

// DefaultWait applies to each stall, not to the whole call. On false, part of bytes may already
// have been written.
bool PtyProcess::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EAGAIN) {
      pollfd fd = {master_, POLLOUT, 0};
      if (poll(&fd, 1, static_cast<int>(DefaultWait.count())) <= 0) {
        return false;
      }
      continue;
    }
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

size_t PtyProcess::WriteSome(std::string_view bytes, int waitMs) {
  pollfd fd = {master_, POLLOUT, 0};
  if (bytes.empty() || poll(&fd, 1, waitMs) <= 0) return 0;
  const ssize_t put = write(master_, bytes.data(), bytes.size());
  return put > 0 ? static_cast<size_t>(put) : 0;
}

bool PtyProcess::Running() {
  // After the child is reaped its pid may belong to another process, so it is not waited for
  // again.
  if (!running_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    running_ = false;
    status_ = status;
  }
  return running_;
}

bool PtyProcess::WaitForExit(milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Running()) {
    if (Clock::now() >= deadline) return false;
    // Reading goes on during the wait, as a program blocked on a full terminal would not get to
    // its end.
    Read(std::min(20, MillisecondsLeft(deadline)));
  }
  while (!Read(0).empty()) {
  }
  return true;
}

void PtyProcess::Signal(int signal) {
  if (running_) kill(pid_, signal);
}

bool PtyProcess::Resize(TerminalSize size) {
  winsize window = {};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  return ioctl(master_, TIOCSWINSZ, &window) == 0;
}

std::string PtyProcess::PendingInput(milliseconds quiet) {
  const int flags = fcntl(slave_, F_GETFL);
  // This flag belongs to the open terminal, which the child's standard streams share, so a program
  // still running would see it as well until it is put back below.
  fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
  std::string pending;
  const Clock::time_point limit = Clock::now() + DefaultWait;
  while (Clock::now() < limit) {
    pollfd fd = {slave_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
    char bytes[4096];
    const ssize_t got = read(slave_, bytes, sizeof bytes);
    if (got <= 0) break;
    pending.append(bytes, static_cast<size_t>(got));
  }
  fcntl(slave_, F_SETFL, flags);
  return pending;
}

termios PtyProcess::ModesNow() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

std::vector<std::string> EnvironmentWithout(
    const std::vector<std::string>& names) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // An entry without '=' counts as a name in full. Names have to match exactly: "DISPLAY" does
    // not remove "DISPLAY_2=x".
    const std::string_view name = variable.substr(0, variable.find('='));
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      env.emplace_back(variable);
    }
  }
  return env;
}

std::string DescribeModeDifference(const termios& before,
                                   const termios& after) {
  std::ostringstream out;
  out << std::hex;
  const struct {
    const char* name;
    tcflag_t before, after;
  } flags[] = {
      {"input", before.c_iflag, after.c_iflag},
      {"output", before.c_oflag, after.c_oflag},
      {"control", before.c_cflag, after.c_cflag},
      {"local", before.c_lflag, after.c_lflag},
  };
  for (const auto& f : flags) {
    if (f.before != f.after) {
      out << f.name << " modes 0x" << f.before << " became 0x" << f.after
          << " (bits 0x" << (f.before ^ f.after) << " differ); ";
    }
  }
  out << std::dec;
  for (size_t i = 0; i < NCCS; ++i) {
    if (before.c_cc[i] != after.c_cc[i]) {
      // int makes the stream print the control character's code rather than the character.
      out << "c_cc[" << i << "] " << int{before.c_cc[i]} << " became "
          << int{after.c_cc[i]} << "; ";
    }
  }
  if (cfgetispeed(&before) != cfgetispeed(&after) ||
      cfgetospeed(&before) != cfgetospeed(&after)) {
    out << "line speed changed; ";
  }
  return out.str();
}

std::string DescribeStatus(int status) {
  // -1 is what PtyProcess::Status gives until the program is reaped.
  if (status == -1) return "still running";
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "wait status " + std::to_string(status);
}

}  // namespace e2e
