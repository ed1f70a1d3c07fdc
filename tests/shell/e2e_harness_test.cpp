// The end-to-end harness itself: its terminal emulator, its comparisons and
// its sound measures must be right before they can judge the program.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "support/real_run/e2e_process.h"
#include "support/real_run/e2e_terminal.h"
#include "support/real_run/e2e_x11.h"
#include "support/scripted/sound_analysis.h"

namespace e2e {
namespace {

// Gives the harness hand-made input whose right answer is known and checks what comes back: byte
// sequences for the terminal emulator, pictures and console snapshots for the comparisons,
// synthetic waves and raw files for the sound analysis, and real child processes for the X server
// and pseudo-terminal helpers. The tests share no state and can run in any order. Most walk a
// table of cases and put the case's name in the failure message. The tone and sweep tests build
// their input with SquareWave, and the pseudo-terminal test runs TellTheTerminalSize as its child.
TEST(E2eHarnessTerminal, SequencesLandInTheRightCellsAndColours) {
  // DOS colours run from 0 to 15, so -1 cannot be mistaken for an expected colour, whereas 0 is a
  // real one (black). Rows count from 1, which leaves 0 free to mean an unchecked cursor.
  constexpr int Any = -1;
  const struct {
    const char* name;
    std::vector<std::string> feeds;  // written one after the other
    int row, column;                 // the cell to check
    char32_t ch;
    int fg, bg;                   // DOS colours, Any: not checked
    int cursorRow, cursorColumn;  // 0: not checked
  } cases[] = {
      {"cursor position then text", {"\x1b[3;5Hab"}, 3, 5, U'a', 7, 0, 3, 7},
      {"bright foreground on blue", {"\x1b[92;44mX"}, 1, 1, U'X', 10, 1, 1, 2},
      {"bold brightens", {"\x1b[1;33;40mY"}, 1, 1, U'Y', 14, 0, 0, 0},
      {"reset to the default colours",
       {"\x1b[97;41m\x1b[0mZ"},
       1,
       1,
       U'Z',
       7,
       0,
       0,
       0},
      {"UTF-8 box drawing",
       {"\xe2\x95\x94\xe2\x95\x90"},
       1,
       2,
       U'═',
       Any,
       Any,
       1,
       3},
      {"UTF-8 split over two reads",
       {"\xe2\x95", "\x97"},
       1,
       1,
       U'╗',
       Any,
       Any,
       1,
       2},
      {"sequence split over three reads",
       {"\x1b[", "2;3", "Hq"},
       2,
       3,
       U'q',
       Any,
       Any,
       2,
       4},
      {"erase line takes the background",
       {"\x1b[5;9H\x1b[44m\x1b[K"},
       5,
       80,
       U' ',
       Any,
       1,
       5,
       9},
      {"erase screen", {"\x1b[2J"}, 25, 80, U' ', Any, 0, 0, 0},
      {"the last column wraps only on the next character",
       {"\x1b[1;80Ha"},
       1,
       80,
       U'a',
       Any,
       Any,
       1,
       80},
      {"wrapped character", {"\x1b[1;80Hab"}, 2, 1, U'b', Any, Any, 2, 2},
      {"carriage return and line feed",
       {"ab\r\ncd"},
       2,
       1,
       U'c',
       Any,
       Any,
       2,
       3},
      {"a bare line feed keeps the column",
       {"ab\ncd"},
       2,
       3,
       U'c',
       Any,
       Any,
       2,
       5},
      {"line feed on the last row scrolls",
       {"\x1b[25;1Hx\n"},
       24,
       1,
       U'x',
       Any,
       Any,
       25,
       2},
      {"relative moves",
       {"\x1b[10;10H\x1b[2A\x1b[3D*"},
       8,
       7,
       U'*',
       Any,
       Any,
       8,
       8},
      {"save and restore",
       {"\x1b[4;4H\x1b"
        "7\x1b[9;9H\x1b"
        "8!"},
       4,
       4,
       U'!',
       Any,
       Any,
       4,
       5},
      {"the other screen hides and gives back the normal one",
       {"A\x1b[?1049hB\x1b[?1049l"},
       1,
       1,
       U'A',
       Any,
       Any,
       1,
       2},
      {"title sequences show nothing",
       {"\x1b]0;Mirolaz\x07Q"},
       1,
       1,
       U'Q',
       Any,
       Any,
       1,
       2},
  };
  for (const auto& c : cases) {
    TerminalEmulator screen;
    // With every cell holding a visible character first, the cases that expect a blank pass only
    // if erasing really writes blanks.
    screen.FillWith(U'#');
    // Erasing the screen does not move the cursor, so it is sent home separately; cases that begin
    // with plain text rely on starting at row 1, column 1.
    screen.Feed("\x1b[H\x1b[2J");  // from a known, empty screen
    // Each piece is a call of its own, so the emulator has to keep an unfinished escape sequence
    // or UTF-8 character between calls.
    for (const std::string& feed : c.feeds) screen.Feed(feed);
    const TerminalEmulator::Cell& cell = screen.At(c.row, c.column);
    EXPECT_EQ(cell.ch, c.ch) << c.name << "\n" << screen.Dump();
    // ANSI and DOS number the colours differently, with red and blue swapped. For example, 44 is
    // ANSI colour 4, blue, which is DOS 1, and bold 33 is yellow, DOS 6 plus 8 for brightness,
    // giving 14.
    if (c.fg != Any) {
      EXPECT_EQ(TerminalEmulator::DosForeground(cell), c.fg) << c.name;
    }
    if (c.bg != Any) {
      EXPECT_EQ(TerminalEmulator::DosBackground(cell), c.bg) << c.name;
    }
    if (c.cursorRow != 0) {
      EXPECT_EQ(screen.CursorRow(), c.cursorRow) << c.name;
      EXPECT_EQ(screen.CursorColumn(), c.cursorColumn) << c.name;
    }
    // A sequence the emulator did not understand fails the case even when the checked cell is
    // right. The message is evaluated only on failure, so front() is reached only when the list
    // has an entry.
    EXPECT_TRUE(screen.Unknown().empty())
        << c.name << ": " << screen.Unknown().front();
  }
}

TEST(E2eHarnessTerminal, CursorVisibilityAndQuestionsAreFollowed) {
  TerminalEmulator screen;
  screen.Feed("\x1b[?25l");
  EXPECT_FALSE(screen.CursorVisible());
  // A cursor position request is answered with the row and column the cursor has at that moment,
  // so the reply must repeat the 4 and 7 just set.
  screen.Feed("\x1b[4;7H\x1b[6n");
  EXPECT_EQ(screen.TakeReplies(), "\x1b[4;7R");
  screen.Feed("\x1b[?25h");
  EXPECT_TRUE(screen.CursorVisible());
  screen.Feed("\x1b[?1049h");
  EXPECT_TRUE(screen.AlternateScreen());
}

// Codes below 32 and code 127 are control characters in ASCII but have glyphs of their own in this
// code page, so they are checked along with the line-drawing and accented ranges.
TEST(E2eHarnessTerminal, CodePage437ShowsAsItsUnicodeCharacters) {
  const struct {
    uint8_t code;
    char32_t shown;
  } cases[] = {
      {201, U'╔'}, {205, U'═'}, {181, U'╡'}, {198, U'╞'}, {187, U'╗'},
      {186, U'║'}, {200, U'╚'}, {188, U'╝'}, {65, U'A'},  {0, U' '},
      {1, U'☺'},   {127, U'⌂'}, {130, U'é'}, {156, U'£'}, {176, U'░'},
      {219, U'█'}, {225, U'ß'}, {227, U'π'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    // A uint8_t would be printed as a character, so it is widened to show the number.
    EXPECT_EQ(Cp437ToUnicode(c.code), c.shown) << "code " << int{c.code};
  }
}

TEST(E2eHarnessComparison, ConsoleComparisonFindsEveryKindOfDifference) {
  ConsoleSnapshot expected;
  for (auto& row : expected.attr) {
    for (auto& attr : row) attr = 0x07;
  }
  for (auto& row : expected.ch) {
    for (auto& ch : row) ch = ' ';
  }
  expected.ch[1][2] = 201;     // row 2 column 3: the box corner
  // The high half of an attribute is the background and the low half the foreground: 0x1A is
  // background 1 and foreground 10.
  expected.attr[1][2] = 0x1A;  // light green on blue
  // The foreground here is 0, while the bytes below write the blank with foreground 10. The first
  // case must still count as the same, because a blank shows only its background.
  expected.attr[1][3] = 0x10;  // a blue blank beside it
  // The arrays count from 0 but the cursor from 1: the corner goes to column 3 and the blank to
  // column 4, which leaves the cursor at column 5 of row 2.
  expected.cursorRow = 2;
  expected.cursorColumn = 5;

  const std::string right = "\x1b[2J\x1b[2;3H\x1b[92;44m╔ ";
  const struct {
    const char* name;
    std::string bytes;
    bool same;
  } cases[] = {
      {"the same", right, true},
      {"wrong character", "\x1b[2J\x1b[2;3H\x1b[92;44m╗ ", false},
      {"wrong foreground", "\x1b[2J\x1b[2;3H\x1b[32;44m╔ ", false},
      {"wrong background of a blank", "\x1b[2J\x1b[2;3H\x1b[92;44m╔\x1b[40m ",
       false},
      {"cursor elsewhere", right + "\x1b[3;1H", false},
  };
  for (const auto& c : cases) {
    TerminalEmulator screen;
    screen.Feed(c.bytes);
    EXPECT_EQ(CompareConsole(screen, expected).empty(), c.same)
        << c.name << ": " << CompareConsole(screen, expected);
  }
}

// One pixel is changed at a time. The field's corner at 609, 97 still belongs to it, while x = 610
// is already outside, so an edge that is off by one shows up.
TEST(E2eHarnessComparison, PicturesDifferOnlyOutsideTheIgnoredFields) {
  Picture base;
  base.colours.assign(PictureWidth * PictureHeight, 0);
  const struct {
    const char* name;
    int x, y;
    bool same;
    const char* place;
  } cases[] = {
      {"inside the elapsed-time field", 530, 90, true, ""},
      {"on its corner", 609, 97, true, ""},
      {"just right of it", 610, 90, false, "status panel"},
      {"in the status line", 5, 464, false, "status line"},
      {"in view B", 500, 300, false, "view B"},
  };
  for (const auto& c : cases) {
    Picture changed = base;
    changed.colours[static_cast<size_t>(c.y * PictureWidth + c.x)] = 4;
    EXPECT_EQ(SamePicture(changed, base, {ElapsedTimeField}), c.same) << c.name;
    // The yes-or-no answer and the description are computed by separate calls and must agree;
    // where there is a difference, the text must also name the part of the screen it lies in.
    const std::string difference =
        DescribeDifference(changed, base, {ElapsedTimeField});
    EXPECT_EQ(difference.empty(), c.same) << c.name;
    EXPECT_NE(difference.find(c.place), std::string::npos)
        << c.name << ": " << difference;
  }
}

// A square wave of the given tones, each for its milliseconds, with
// silence around it, the phase running on across the changes as the
// speaker's does.
Audio SquareWave(const std::vector<std::pair<double, double>>& tones,
                 int rate = 44100) {
  Audio audio;
  audio.rate = rate;
  // A tenth of a second of silence, 4410 samples at the default rate, gives the sound a clear
  // start; the same is added at the end.
  audio.samples.assign(static_cast<size_t>(rate / 10), 0.0f);
  double phase = 0;
  for (const auto& [hz, ms] : tones) {
    // The length is cut to whole samples: 30 ms at 44100 gives 1323, and 2 ms gives 88 rather than
    // 88.2.
    const auto n = static_cast<size_t>(ms * rate / 1000.0);
    for (size_t i = 0; i < n; ++i) {
      audio.samples.push_back(phase < 0.5 ? 0.25f : -0.25f);
      // The phase counts in periods and wraps at 1, the first half being high. Starting it afresh
      // for each tone would leave a half period of false length at every change.
      phase = std::fmod(phase + hz / rate, 1.0);
    }
  }
  audio.samples.insert(audio.samples.end(), static_cast<size_t>(rate / 10),
                       0.0f);
  return audio;
}

TEST(E2eHarnessAudio, FourFallingTonesAreMeasuredApart) {
  const Audio audio = SquareWave({{400, 30}, {300, 30}, {200, 30}, {100, 30}});
  const std::vector<Span> sounds = FindSounds(audio);
  // The tones follow each other without a gap, so they must come out as one sound; the checks
  // below index its first entry.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].Ms(audio.rate), 120, 1);
  const std::vector<Tone> tones = SplitTones(audio, sounds[0]);
  ASSERT_EQ(tones.size(), 4u);
  const double expected[] = {400, 300, 200, 100};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(tones[i].hz, expected[i], expected[i] * 0.03) << "tone " << i;
    // A change of tone can be noticed only at an edge of the wave, and at 100 Hz the edges are 5
    // ms apart, hence the 6 ms allowed.
    EXPECT_NEAR(tones[i].ms, 30, 6) << "tone " << i;
  }
}

TEST(E2eHarnessAudio, SweepHalfPeriodsShortenAsTheFrequencyRises) {
  std::vector<std::pair<double, double>> steps;
  // 82 steps of 88 samples make 7216 samples, or 163.6 ms, which is why about 164 ms is expected
  // below.
  for (int hz = 19; hz <= 100; ++hz) steps.push_back({hz, 2});
  const Audio audio = SquareWave(steps);
  const std::vector<Span> sounds = FindSounds(audio);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].Ms(audio.rate), 164, 1);
  const std::vector<size_t> half = HalfPeriods(audio, sounds[0]);
  // The sweep runs through about 9.7 periods, so some 19 half periods; asking for 15 leaves room
  // at the ends and also guarantees that back() has an element.
  ASSERT_GE(half.size(), 15u);
  for (size_t i = 1; i < half.size(); ++i) {
    // Lengths are whole samples, so rounding may make one half period a sample longer than the one
    // before.
    EXPECT_LE(half[i], half[i - 1] + 1) << "half period " << i;
  }
  // The sweep stops partway through a half period, so the last full one lies a little before the
  // end, where the frequency has not yet reached 100 Hz. At 97 Hz it is about 227 samples long.
  EXPECT_NEAR(audio.rate / (2.0 * static_cast<double>(half.back())), 97, 5);
}

TEST(E2eHarnessAudio, RawFilesAreReadInEachSampleFormat) {
  // Each case encodes 0.5 and then -0.5. In S16 the low byte comes first, so 00 40 is 0x4000, and
  // 16384 / 32768 = 0.5. U8 is centred on 128, so 192 gives 64 / 128. In the two-channel case the
  // 0x1111 of the second channel must not affect the result.
  const struct {
    SampleFormat format;
    int channels;
    std::vector<unsigned char> bytes;  // two frames
    float first, second;
  } cases[] = {
      {SampleFormat::S16, 1, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
      {SampleFormat::S16,
       2,
       {0x00, 0x40, 0x11, 0x11, 0x00, 0xC0, 0, 0},
       0.5f,
       -0.5f},
      {SampleFormat::U8, 1, {192, 64}, 0.5f, -0.5f},
      {SampleFormat::S8, 1, {64, 192}, 0.5f, -0.5f},
      {SampleFormat::F32, 1, {0, 0, 0, 0x3F, 0, 0, 0, 0xBF}, 0.5f, -0.5f},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("samples.raw");
    // The same name is used for every case; opening with "wb" empties the file, so no bytes of a
    // longer earlier case remain.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    // Closing writes out the buffered bytes, which the reader would otherwise not find in the
    // file.
    std::fclose(file);
    Audio audio;
    std::string why;
    ASSERT_TRUE(ReadRawAudio(path, {c.format, c.channels, 44100}, audio, &why))
        << why;
    ASSERT_EQ(audio.samples.size(), 2u) << int(c.format);
    EXPECT_FLOAT_EQ(audio.samples[0], c.first) << int(c.format);
    EXPECT_FLOAT_EQ(audio.samples[1], c.second) << int(c.format);
  }
}

TEST(E2eHarnessProcesses, XvfbHasTheScreenAskedFor) {
  for (const ScreenSize size :
       {ScreenSize{Xvfb::ScreenWidth, Xvfb::ScreenHeight},
        ScreenSize{800, 600}}) {
    // Declared before the client, the server is destroyed after it, so the connection closes while
    // the server is still there.
    const Xvfb server(size);
    XClient x(server.Display());
    XClient::Geometry root;
    ASSERT_TRUE(x.GetGeometry(x.Root(), root));
    EXPECT_EQ(root.width, size.width);
    EXPECT_EQ(root.height, size.height);
  }
}

TEST(E2eHarnessProcesses, AKilledXvfbKeepsItsDisplayNumberTaken) {
  Xvfb first;
  // Only the process is killed; the object lives on to the end of the test, so both exist while
  // the second server chooses its number.
  first.Kill();
  const Xvfb second;
  EXPECT_NE(second.Display(), first.Display())
      << "a program still looking for the killed server's display would "
         "find the new one";
}

// For each line typed, the child writes the size of its terminal as
// "<rows>x<columns>;"; "q" ends it with exit code 3. It reads and writes
// the descriptors themselves: the test program's stdio buffers may hold
// what the parent had not written yet.
int TellTheTerminalSize() {
  char line[64];
  while (read(STDIN_FILENO, line, sizeof line) > 0) {
    // Exit code 3 is kept for the typed "q", so a child that ended because reading or writing
    // failed, with code 1, can be told apart.
    if (line[0] == 'q') return 3;
    // The size is asked for again for each line, so a resize shows in the next answer.
    winsize size = {};
    ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
    const std::string text =
        std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col) + ";";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) return 1;
  }
  return 1;
}

TEST(E2eHarnessProcesses, APseudoTerminalOfTheSizeAskedForThatCanBeResized) {
  PtyProcess child(TellTheTerminalSize, {30, 100});
  ASSERT_TRUE(child.Write("x\n"));
  const auto first = child.ReadUntil("30x100;");
  ASSERT_TRUE(first) << child.Transcript();
  ASSERT_TRUE(child.Resize({24, 132}));
  ASSERT_TRUE(child.Write("x\n"));
  // Searching from where the first answer was found keeps the check to output that came after it.
  // The closing semicolon ensures that the whole column number has arrived.
  EXPECT_TRUE(child.ReadUntil("24x132;", *first)) << child.Transcript();
  EXPECT_TRUE(child.Running());
  ASSERT_TRUE(child.Write("q\n"));
  // The exit has to be waited for before Running and Status are asked, since the child needs time
  // to act on the "q".
  ASSERT_TRUE(child.WaitForExit());
  EXPECT_FALSE(child.Running());
  EXPECT_EQ(DescribeStatus(child.Status()), "exit code 3");
  // The short limit bounds the wait for text that cannot come.
  EXPECT_FALSE(child.ReadUntil("never written", 0, milliseconds(100)))
      << "an ended program writes nothing more";
}

TEST(E2eHarnessProcesses, TheEnvironmentWithoutSomeVariables) {
  setenv("MIROLAZ_HARNESS_A", "1", 1);
  // This name begins with the other one, so a filter comparing only the beginning of each entry
  // would wrongly remove it too.
  setenv("MIROLAZ_HARNESS_AB", "2", 1);
  const std::vector<std::string> env =
      EnvironmentWithout({"MIROLAZ_HARNESS_A"});
  EXPECT_EQ(std::count(env.begin(), env.end(), "MIROLAZ_HARNESS_A=1"), 0);
  EXPECT_EQ(std::count(env.begin(), env.end(), "MIROLAZ_HARNESS_AB=2"), 1)
      << "only the variable of that very name goes";
  // The environment belongs to the whole test process, so variables left behind would reach later
  // tests and their children.
  unsetenv("MIROLAZ_HARNESS_A");
  unsetenv("MIROLAZ_HARNESS_AB");
}

}  // namespace
}  // namespace e2e
