// The command line of today's desktop: the old program read none, so
// everything here only chooses how the window and the sound start.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct CommandLine {
  enum class Action { Play, Help, Version, Refuse };
  Action action = Action::Play;
  int scale = 0;  // 0: the largest whole factor that fits the screen
  bool fullscreen = false;
  bool sound = true;
  std::string refusal;  // the one line naming what was refused
};

constexpr int MinScale = 1;
constexpr int MaxScale = 8;
constexpr int UsageExitCode = 2;

// GNU long options; the first --help or --version ends the reading.
CommandLine ReadCommandLine(int argc, char* argv[]);

std::string UsageText();
std::string VersionText();
constexpr std::string_view UsageHint =
    "Try 'mirolaz --help' for more information.";

// Answers --help, --version and a refused line on the streams given and
// returns the exit code; nothing (the program plays) for the rest. A help
// or version text that cannot be written (outClosed: standard output was
// closed when the program started) is a failure (1), told on err.
std::optional<int> AnswerCommandLine(const CommandLine& line, std::ostream& out,
                                     std::ostream& err, bool outClosed = false);

}  // namespace platform
