// The built program's command line: each line's exit code and what it
// writes on standard output and standard error, with no terminal and no
// display. A refused line writes nothing but its two lines on standard
// error: no front page is drawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/real_run/e2e_process.h"

namespace {

// Starts the built binary once per table row and compares how it ended and what it wrote with the
// expected values. RunProgram spawns it with a fixed environment, drains its output pipes until
// both close or the time is up, then reaps it and hands back an Outcome. Its status is the raw
// wait status, not an exit code, so the tests pass it through e2e::DescribeStatus; it stays -1
// when the program could not be started. Joined and Refusal build the case names and the expected
// error text for the table.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the words, standard input from /dev/null and
// standard output to outPath when given (else a pipe; closed when it is
// ""); gives up after 30 s.
Outcome RunProgram(const std::vector<std::string>& words,
                   const char* outPath = nullptr) {
  // argv only points into these strings, so args must be complete before the pointers are taken
  // and must outlive the spawn.
  std::vector<std::string> args = {MIROLAZ_BINARY};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // No display, so that a line the program accepts ends at once.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8",
                                  "SDL_AUDIODRIVER=dummy"};
  // This list replaces the test's own environment: a DISPLAY or locale set where the tests run
  // does not get through.
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps the pipe ends themselves out of the program; the copies that dup2 puts on
  // 1 and 2 do not inherit the flag and stay open.
  EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // With "" or a path the program gets no write end of outPipe, so that pipe reports end of file
  // at once and run.out stays empty.
  if (outPath != nullptr && *outPath == '\0') {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (outPath != nullptr) {
    // There is no O_CREAT, so the path must already exist, as /dev/full does.
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A read sees end of file only when no writer is left; with these ends still open here, the loop
  // below would run to its deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Both pipes are watched together: reading one to its end first could leave the program blocked
  // on the other once that was full.
  std::array<pollfd, 2> fds = {
      {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // The 100 ms limit lets the deadline be checked while the program is silent.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      // A closed stream has fd -1, which poll skips. A hang-up also sets revents, and the read
      // then yields the remaining bytes or 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  // A stream still open here means the deadline passed; the kill keeps the waitpid below from
  // waiting on a program that goes on running.
  if (open > 0) {
    ADD_FAILURE() << "the program did not end within 30 s";
    kill(pid, SIGKILL);
  }
  waitpid(pid, &run.status, 0);
  return run;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string line = "mirolaz";
  for (const std::string& word : words) line += " " + word;
  return line;
}

// For example, "unexpected argument 'cube'" becomes "mirolaz: unexpected argument 'cube'", a
// newline, the usage hint and a final newline.
std::string Refusal(const std::string& line) {
  return "mirolaz: " + line + "\n" + std::string(platform::UsageHint) + "\n";
}

TEST(CommandLineOfTheProgram, AnswersEachLineWithItsCodeAndOutput) {
  const std::string usage = platform::UsageText();
  const std::string version = "mirolaz " MIROLAZ_PROJECT_VERSION "\n";
  // A line that plays shows the front page, then ends for want of a
  // display.
  const std::string plays = "<front page>";
  // The scale is tried on both sides of its range: 0 and 9 are refused, 1 and 8 play. In the row
  // with 9, the bad value wins over the --help after it.
  const struct {
    std::vector<std::string> words;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{"--scale", "9", "--help"},
       2,
       "",
       Refusal("option '--scale' takes a whole number from 1 to 8, not '9'")},
      {{"--scale", "0"},
       2,
       "",
       Refusal("option '--scale' takes a whole number from 1 to 8, not '0'")},
      {{"--scale", "two"},
       2,
       "",
       Refusal("option '--scale' takes a whole number from 1 to 8, not "
               "'two'")},
      {{"--scale"}, 2, "", Refusal("option '--scale' needs a value")},
      {{"--window"}, 2, "", Refusal("unknown option '--window'")},
      {{"-1"}, 2, "", Refusal("unknown option '-1'")},
      {{"--fullscreen=no"},
       2,
       "",
       Refusal("option '--fullscreen' takes no value")},
      {{"cube"}, 2, "", Refusal("unexpected argument 'cube'")},
      {{}, 0, plays, ""},
      {{"--scale", "2"}, 0, plays, ""},
      {{"--scale=8"}, 0, plays, ""},
      {{"--fullscreen"}, 0, plays, ""},
      {{"--no-sound"}, 0, plays, ""},
      {{"--no-sound", "--fullscreen", "--scale", "1"}, 0, plays, ""},
  };
  for (const auto& c : cases) {
    const std::string name = Joined(c.words);
    const Outcome run = RunProgram(c.words);
    EXPECT_EQ(e2e::DescribeStatus(run.status),
              "exit code " + std::to_string(c.code))
        << name;
    // plays is a marker that is compared here, not text the program prints; for such rows only two
    // phrases of the page are looked for.
    if (c.out == plays) {
      EXPECT_NE(run.out.find("Mirolaz (V" MIROLAZ_PROJECT_VERSION ")"),
                std::string::npos)
          << name << ": the front page's title";
      EXPECT_NE(run.out.find("Mouse driver not present."), std::string::npos)
          << name;
    } else {
      EXPECT_EQ(run.out, c.out) << name;
    }
    // Compared whole for playing lines too, so a stray warning on standard error fails the case.
    EXPECT_EQ(run.err, c.err) << name;
  }
}

// A help or version that cannot be written is no success, and says why:
// standard output on a full disk (>/dev/full), or closed (>&-).
TEST(CommandLineOfTheProgram, FailsWhenTheAnswerCannotBeWritten) {
  // The out field goes to RunProgram as outPath, where "" means a closed descriptor.
  const struct {
    const char* word;
    const char* out;
    const char* err;
  } cases[] = {
      {"--help", "/dev/full",
       "mirolaz: cannot write the help to standard output: No space left on "
       "device\n"},
      {"--version", "/dev/full",
       "mirolaz: cannot write the version to standard output: No space left "
       "on device\n"},
      {"--help", "",
       "mirolaz: cannot write the help to standard output: it is closed\n"},
      {"--version", "",
       "mirolaz: cannot write the version to standard output: it is "
       "closed\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunProgram({c.word}, c.out);
    const std::string name =
        std::string(c.word) + (*c.out != '\0' ? " >/dev/full" : " >&-");
    EXPECT_EQ(e2e::DescribeStatus(run.status), "exit code 1") << name;
    EXPECT_EQ(run.err, c.err) << name;
  }
}

}  // namespace
