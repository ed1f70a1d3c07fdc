/*
 * Turns the program's arguments into a CommandLine and answers those that end the run before any
 * play. ReadCommandLine walks the words with getopt_long and yields either settings to play with,
 * a request for help or version, or a refusal with its text ready. AnswerCommandLine then writes
 * what is due and gives the exit code, or nothing when the program should go on. Parsing itself
 * prints nothing, but it goes through getopt's global state, which the refusal helpers read
 * straight after the failing call.
 */
#include "command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "mirolaz_version.h"
#include "platform/common/shown_word.h"

namespace platform {

namespace {

// Long-only options take codes outside the characters.
enum OptionCode : int {
  HelpOption = 'h',
  VersionOption = 256,
  ScaleOption,
  FullscreenOption,
  NoSoundOption,
};

// The row of nulls ends the table for getopt_long; OptionName steps over it by its null name.
constexpr option LongOptions[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {"scale", required_argument, nullptr, ScaleOption},
    {"fullscreen", no_argument, nullptr, FullscreenOption},
    {"no-sound", no_argument, nullptr, NoSoundOption},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing value its own answer.
constexpr const char* ShortOptions = ":h";

// A word of the line as the refusal shows it: it may hold anything.
std::string Quoted(std::string_view text) {
  return "'" + ShownWord(text) + "'";
}

// Gives the long name even where the short one was typed, so 'h' becomes --help; a code not in the
// table is taken as a short option's letter.
std::string OptionName(int code) {
  for (const option& known : LongOptions) {
    if (known.name != nullptr && known.val == code) {
      return std::string("--") + known.name;
    }
  }
  return "-" + std::string(1, static_cast<char>(code));
}

// A whole number from MinScale to MaxScale, digits only.
std::optional<int> ScaleValue(std::string_view text) {
  // Three digits at most keep the sum below 1000, so it cannot overflow; "008" still passes as 8,
  // "0008" does not.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < MinScale || value > MaxScale) return std::nullopt;
  return value;
}

CommandLine Refused(std::string what) {
  // Starts from a fresh CommandLine, so options read before the refused one are dropped.
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.refusal = "mirolaz: " + std::move(what);
  return line;
}

// What getopt_long refused: an unknown option, a value given to an option
// that takes none, or a missing value.
CommandLine RefusedOption(int result, char* argv[]) {
  if (result == ':') {
    return Refused("option " + Quoted(OptionName(optopt)) + " needs a value");
  }
  const std::string_view word = argv[optind - 1];
  // For a long option given a value it does not take, getopt_long leaves that option's code in
  // optopt; for an unknown long option it leaves 0. So --fullscreen=1 is answered here and --foo=1
  // falls to the last return.
  if (optopt != 0 && word.starts_with("--")) {
    return Refused("option " + Quoted(OptionName(optopt)) + " takes no value");
  }
  if (optopt != 0) {
    return Refused("unknown option " + Quoted(OptionName(optopt)));
  }
  // Cuts the value off: --foo=1 is shown as --foo. Without a '=', find gives npos and substr keeps
  // the whole word.
  return Refused("unknown option " + Quoted(word.substr(0, word.find('='))));
}

}  // namespace

CommandLine ReadCommandLine(int argc, char* argv[]) {
  CommandLine line;
  optind = 0;  // glibc: start afresh, so that the line can be read again
  opterr = 0;  // the messages are ours
  int result;
  while ((result = getopt_long(argc, argv, ShortOptions, LongOptions,
                               nullptr)) != -1) {
    switch (result) {
      case HelpOption:
        // Returns at once, so words after it go unchecked: "--help --foo" gives the help, "--foo
        // --help" a refusal.
        line.action = CommandLine::Action::Help;
        return line;
      case VersionOption:
        line.action = CommandLine::Action::Version;
        return line;
      case ScaleOption: {
        const std::optional<int> scale = ScaleValue(optarg);
        if (!scale) {
          // The range is spelled out here and in UsageText; both must change along with MinScale
          // and MaxScale.
          return Refused(
              "option '--scale' takes a whole number from 1 to 8, not " +
              Quoted(optarg));
        }
        line.scale = *scale;
        break;
      }
      case FullscreenOption:
        line.fullscreen = true;
        break;
      case NoSoundOption:
        line.sound = false;
        break;
      default:
        return RefusedOption(result, argv);
    }
  }
  // By default glibc moves words that are no options behind the options, so the first stray one
  // stands at optind once the loop ends.
  if (optind < argc) {
    return Refused("unexpected argument " + Quoted(argv[optind]));
  }
  return line;
}

std::string UsageText() {
  return "Usage: mirolaz [OPTION]...\n"
         "Turn the faces of a 3x3x3 magic cube with the mouse: a front page "
         "in the\n"
         "terminal first, then the cube in a window.\n"
         "\n"
         "  --scale N     show the 640x480 picture N times as large, N from 1 "
         "to 8\n"
         "                (by default the largest that fits the screen)\n"
         "  --fullscreen  start in full screen (F11 or Alt+Enter switches "
         "back)\n"
         "  --no-sound    start with the sound cues off (SOUND switches them "
         "on)\n"
         "  -h, --help    show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "In the game: a left click on a face's centre turns it "
         "counter-clockwise,\n"
         "a right click clockwise; ESC quits. See man mirolaz.\n";
}

std::string VersionText() {
  return "mirolaz " MIROLAZ_VERSION "\n";
}

namespace {

// Writes the help or the version; when it cannot, says why.
int Answer(const std::string& text, const char* what, std::ostream& out,
           std::ostream& err, bool outClosed) {
  const std::string cannot = std::string("mirolaz: cannot write the ") + what +
                             " to standard output: ";
  if (outClosed) {
    err << cannot << "it is closed\n" << std::flush;
    return 1;
  }
  // Cleared so that an older error is not blamed for this write; the flush makes a failure show
  // before the exit code is chosen.
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  // Kept before err is written to, which may change errno.
  const int error = errno;
  err << cannot << (error != 0 ? std::strerror(error) : "it refused it") << '\n'
      << std::flush;
  return 1;
}

}  // namespace

// No value means play on; otherwise the result is the exit code, 0 only when the help or version
// was written in full.
std::optional<int> AnswerCommandLine(const CommandLine& line, std::ostream& out,
                                     std::ostream& err, bool outClosed) {
  switch (line.action) {
    case CommandLine::Action::Play:
      return std::nullopt;
    case CommandLine::Action::Help:
      return Answer(UsageText(), "help", out, err, outClosed);
    case CommandLine::Action::Version:
      return Answer(VersionText(), "version", out, err, outClosed);
    case CommandLine::Action::Refuse:
      err << line.refusal << '\n' << UsageHint << '\n' << std::flush;
      return UsageExitCode;
  }
  return UsageExitCode;
}

}  // namespace platform
