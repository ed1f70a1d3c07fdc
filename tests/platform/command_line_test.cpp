// The command line: what each line starts or refuses, and what is written.
#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mirolaz_version.h"

namespace {

using Action = platform::CommandLine::Action;

// Passes command lines to ReadCommandLine in the form in which main receives them: a writable,
// null-terminated argv with the program name in front. Tables of cases compare the action, the
// options and the exact refusal text. The parsed line then goes on to AnswerCommandLine, with
// string streams in place of the standard ones, to check the exit code and which stream received
// the text. getopt keeps state for the whole process, so the cases also rely on each reading
// starting from the first word.
platform::CommandLine Read(const std::vector<std::string>& words) {
  std::vector<std::string> copies = {"mirolaz"};
  copies.insert(copies.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  // Pointers are taken only once all the words are in place, because a growing vector would move
  // the strings and leave the pointers dangling.
  for (std::string& word : copies) argv.push_back(word.data());
  // The null ends argv as it does for main, and is not included in the count passed below.
  argv.push_back(nullptr);
  // The strings and argv end with this function, so the returned value must not keep pointers into
  // them.
  return platform::ReadCommandLine(static_cast<int>(copies.size()),
                                   argv.data());
}

std::string Joined(const std::vector<std::string>& words) {
  std::string line = "mirolaz";
  // The brackets keep empty words and blanks visible: "--scale" followed by " 2" is shown as
  // mirolaz [--scale] [ 2].
  for (const std::string& word : words) line += " [" + word + "]";
  return line;
}

TEST(CommandLine, ReadsEachOptionAndRefusesWhatItDoesNotKnow) {
  // The refusal is empty for a line that is accepted. Scale, fullscreen and sound are compared
  // only when the action is Play; in the other cases they are mere fillers.
  struct Case {
    std::vector<std::string> words;
    Action action;
    int scale;
    bool fullscreen;
    bool sound;
    std::string refusal;
  };
  // Scale 0 means that no --scale was given, which is unambiguous because a typed 0 is refused.
  // "02" is read as decimal 2. 4294967298 is 2 to the power 32 plus 2, so a conversion cut to 32
  // bits would wrongly accept it as 2. "-nosound" is read as a row of single-letter options, which
  // is why the refusal names only '-n'. In refusals a control character becomes a backslash, x and
  // two hex digits, and a word of 100000 letters is cut to 60 and three dots.
  const Case cases[] = {
      {{}, Action::Play, 0, false, true, ""},
      {{"--help"}, Action::Help, 0, false, true, ""},
      {{"-h"}, Action::Help, 0, false, true, ""},
      {{"--version"}, Action::Version, 0, false, true, ""},
      {{"--scale", "2"}, Action::Play, 2, false, true, ""},
      {{"--scale=8"}, Action::Play, 8, false, true, ""},
      {{"--scale", "1"}, Action::Play, 1, false, true, ""},
      {{"--scale", "02"}, Action::Play, 2, false, true, ""},
      {{"--fullscreen"}, Action::Play, 0, true, true, ""},
      {{"--no-sound"}, Action::Play, 0, false, false, ""},
      {{"--no-sound", "--fullscreen", "--scale", "3"},
       Action::Play,
       3,
       true,
       false,
       ""},
      // GNU abbreviations, and the last of a repeated option counts.
      {{"--sc=4", "--full", "--no"}, Action::Play, 4, true, false, ""},
      {{"--scale=2", "--scale=5"}, Action::Play, 5, false, true, ""},
      {{"--"}, Action::Play, 0, false, true, ""},
      // The first of --help and --version answers; a later bad word is
      // not read.
      {{"--version", "--help"}, Action::Version, 0, false, true, ""},
      {{"--help", "--bogus"}, Action::Help, 0, false, true, ""},
      {{"--scale", "0"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not '0'"},
      {{"--scale", "9"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not '9'"},
      {{"--scale=-1"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not '-1'"},
      {{"--scale", "2x"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not '2x'"},
      {{"--scale", " 2"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not ' 2'"},
      {{"--scale="},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not ''"},
      {{"--scale", "4294967298"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not "
       "'4294967298'"},
      {{"--scale"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' needs a value"},
      {{"--bogus"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unknown option '--bogus'"},
      {{"--bogus=3"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unknown option '--bogus'"},
      {{"-x"}, Action::Refuse, 0, false, true, "mirolaz: unknown option '-x'"},
      {{"-xh"}, Action::Refuse, 0, false, true, "mirolaz: unknown option '-x'"},
      // Chocolate-style single-dash words are not ours.
      {{"-nosound"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unknown option '-n'"},
      {{"--help=yes"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--help' takes no value"},
      {{"--no-sound=1"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--no-sound' takes no value"},
      {{"cube"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unexpected argument 'cube'"},
      {{"--", "--help"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unexpected argument '--help'"},
      // A refused word is shown so that it cannot act on the terminal:
      // its control characters escaped, and cut when it is long.
      {{"\x1b]0;title\x07\x1b[2J"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unexpected argument '\\x1b]0;title\\x07\\x1b[2J'"},
      {{"--\x1b[31mred"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unknown option '--\\x1b[31mred'"},
      {{"-\x1b"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unknown option '-\\x1b'"},
      {{"--scale=\r2"},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not "
       "'\\x0d2'"},
      {{std::string(100000, 'a')},
       Action::Refuse,
       0,
       false,
       true,
       "mirolaz: unexpected argument '" + std::string(60, 'a') + "...'"},
  };
  for (const Case& c : cases) {
    const platform::CommandLine line = Read(c.words);
    const std::string name = Joined(c.words);
    EXPECT_EQ(line.action, c.action) << name;
    EXPECT_EQ(line.refusal, c.refusal) << name;
    if (c.action != Action::Play) continue;
    EXPECT_EQ(line.scale, c.scale) << name;
    EXPECT_EQ(line.fullscreen, c.fullscreen) << name;
    EXPECT_EQ(line.sound, c.sound) << name;
  }
}

// getopt keeps its place between calls; a second reading starts afresh.
TEST(CommandLine, ReadsASecondLineFromItsStart) {
  // The order matters: a refused line comes first, so a reading place or error left over from it
  // would spoil the good line that follows. The last line has no words at all and must still start
  // the game.
  EXPECT_EQ(Read({"--bogus"}).action, Action::Refuse);
  EXPECT_EQ(Read({"--scale", "3"}).scale, 3);
  EXPECT_EQ(Read({"-x"}).refusal, "mirolaz: unknown option '-x'");
  EXPECT_EQ(Read({}).action, Action::Play);
}

TEST(CommandLine, AnswersOnTheRightStreamWithItsExitCode) {
  // Without an answer nothing is written and the optional stays empty, which tells the caller to
  // go on and play; code is then not compared.
  struct Case {
    std::vector<std::string> words;
    bool answered;
    int code;
    std::string out;
    std::string err;
  };
  // Taken from the program itself, so this test checks that the text arrives unchanged on standard
  // output, not how it is worded.
  const std::string usage = platform::UsageText();
  // A request for help or the version succeeds with 0 on standard output. A refused line returns 2
  // and writes only to the error stream, with a hint on a second line.
  const Case cases[] = {
      {{}, false, 0, "", ""},
      {{"--no-sound", "--scale", "2"}, false, 0, "", ""},
      {{"--help"}, true, 0, usage, ""},
      {{"--version"}, true, 0, "mirolaz " MIROLAZ_VERSION "\n", ""},
      {{"--scale", "9"},
       true,
       2,
       "",
       "mirolaz: option '--scale' takes a whole number from 1 to 8, not '9'\n"
       "Try 'mirolaz --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> code =
        platform::AnswerCommandLine(Read(c.words), out, err);
    const std::string name = Joined(c.words);
    // Has to be an ASSERT: the code is dereferenced below, which is undefined for an empty
    // optional.
    ASSERT_EQ(code.has_value(), c.answered) << name;
    if (c.answered) {
      EXPECT_EQ(*code, c.code) << name;
    }
    EXPECT_EQ(out.str(), c.out) << name;
    EXPECT_EQ(err.str(), c.err) << name;
  }
}

// A help that cannot be written fails and says why: standard output
// refused it, or it was closed (mirolaz --help >&-).
TEST(CommandLine, AHelpThatCannotBeWrittenFailsAndSaysWhy) {
  // The two causes reach AnswerCommandLine in different ways: a refusal as the state of the
  // stream, a closed output as the extra argument. Each has its own ending in the message.
  const struct {
    const char* word;
    bool refused, closed;
    const char* err;
  } cases[] = {
      {"--help", true, false,
       "mirolaz: cannot write the help to standard output: it refused it\n"},
      {"--version", true, false,
       "mirolaz: cannot write the version to standard output: it refused "
       "it\n"},
      {"--help", false, true,
       "mirolaz: cannot write the help to standard output: it is closed\n"},
      {"--version", false, true,
       "mirolaz: cannot write the version to standard output: it is "
       "closed\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // With badbit set, everything inserted later is dropped and the stream stays failed, like an
    // output that takes no data.
    if (c.refused) out.setstate(std::ios::badbit);
    std::ostringstream err;
    // The code is 1, distinct from the 2 of a line that was not understood.
    EXPECT_EQ(platform::AnswerCommandLine(Read({c.word}), out, err, c.closed),
              1)
        << c.word;
    EXPECT_EQ(err.str(), c.err) << c.word;
    // In the closed cases the string stream itself still works, so an empty result shows that no
    // text was sent to it.
    EXPECT_EQ(out.str(), "") << c.word;
  }
}

// Every option the usage names is one the line reads, and it fits a
// terminal of 80 columns.
TEST(CommandLine, UsageNamesEveryOptionWithinEightyColumns) {
  const std::string usage = platform::UsageText();
  for (const char* option :
       {"--scale N", "--fullscreen", "--no-sound", "-h, --help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  std::istringstream lines(usage);
  std::string row;
  while (std::getline(lines, row)) {
    // getline drops the line break, so this is the text alone; 79 leaves the last of the 80
    // columns free.
    EXPECT_LE(row.size(), 79u) << row;
  }
}

}  // namespace
