// The built program, tried as an unlucky user would: its X server gone,
// its standard error closed, a paste during play, a job sent to the
// background, keys of other scripts, small and dumb terminals, other
// locales, output to a file. Each ends as cleanly as a quit.
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/real_run/e2e_session.h"
#include "support/real_run/e2e_window.h"

namespace e2e {
namespace {

constexpr std::string_view LostLine =
    "mirolaz: the connection to the display was lost";

size_t Count(const std::string& text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

// The console rows as plain lines, as a file or pipe should get them.
std::string ConsoleLines(const ConsoleSnapshot& console) {
  std::string out;
  for (const auto& row : console.ch) {
    std::string line;
    size_t kept = 0;
    for (uint8_t code : row) {
      const char32_t c = Cp437ToUnicode(code);
      if (c == U' ' || c == 0xA0 || code == 0) {
        line += ' ';
        continue;
      }
      if (c < 0x80) {
        line += static_cast<char>(c);
      } else if (c < 0x800) {
        line += static_cast<char>(0xC0 | (c >> 6));
        line += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        line += static_cast<char>(0xE0 | (c >> 12));
        line += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        line += static_cast<char>(0x80 | (c & 0x3F));
      }
      kept = line.size();
    }
    line.resize(kept);
    out += line + "\n";
  }
  return out;
}

ConsoleSnapshot NoMouseConsole() {
  ScriptedOptions noPointer;
  noPointer.backend.pointer = false;
  return RunScripted([](const Picture&) { return std::nullopt; }, noPointer)
      .console;
}

// The cells beyond a terminal of this size that show something, as
// " (row,column)" each: the 80x25 emulator shows more than the terminal.
std::string WrittenOutside(const TerminalEmulator& screen, TerminalSize size) {
  std::string outside;
  for (int row = 1; row <= TerminalEmulator::Rows; ++row) {
    for (int column = 1; column <= TerminalEmulator::Columns; ++column) {
      if (row <= size.rows && column <= size.columns) continue;
      if (screen.At(row, column).ch != U' ') {
        outside +=
            " (" + std::to_string(row) + "," + std::to_string(column) + ")";
      }
    }
  }
  return outside;
}

// Play has begun: the window shows the start-up picture.
void StartPlay(RealRun& run) {
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  RunScripted([&](const Picture& scene) -> std::optional<Input> {
    EXPECT_TRUE(run.WaitForPicture(scene, {}, &why, "start-up")) << why;
    return std::nullopt;
  });
}

void KillXServer(RealRun& run) {
  ASSERT_GT(run.XServerPid(), 0);
  run.KillXServer();
}

// The X server dies: while the program plays, and while its window opens.
TEST(E2eFaults, ALostDisplayRestoresTheTerminalAndSaysSo) {
  for (bool duringPlay : {true, false}) {
    const char* name = duringPlay ? "during play" : "while the window opens";
    RealRun run(MIROLAZ_BINARY);
    std::string why;
    if (duringPlay) {
      StartPlay(run);
    } else {
      ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
      ASSERT_TRUE(run.TypeInTerminal(" "));
      // As soon as the server has the window, before it is shown.
      ASSERT_TRUE(run.WaitUntil(
          [&] {
            return run.X().FindWindow("Mirolaz") != 0 ||
                   !run.Process().Running();
          },
          milliseconds{10000}))
          << name;
    }
    KillXServer(run);
    ASSERT_TRUE(run.WaitForExit(&why)) << name << ": " << why;
    const int status = run.Process().Status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
        << name << ": " << DescribeStatus(status);
    EXPECT_EQ(run.LeftBehind(), "") << name;
    const std::string& out = run.Process().Transcript();
    EXPECT_EQ(Count(out, LostLine), 1u) << name << ":\n" << out;
    EXPECT_EQ(out.find("XIO"), std::string::npos) << name << ":\n" << out;
  }
}

// The X server dies at the front page, where the program holds no
// connection yet: after the key there is no display to be found.
TEST(E2eFaults, ADisplayGoneAtTheFrontPageIsNoDisplay) {
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
  KillXServer(run);  // and reaped
  ASSERT_TRUE(run.TypeInTerminal(" "));
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  EXPECT_EQ(run.LeftBehind(), "");
  EXPECT_EQ(run.Screen().Text(1, 1, 25), "Mouse driver not present.");
  EXPECT_EQ(run.Screen().Text(2, 1, 20), "Terminating program.");
  EXPECT_NE(run.Screen().RowText(3).find(
                "mirolaz: no X11 or Wayland display was found (DISPLAY=:"),
            std::string::npos)
      << run.Screen().Dump();
  EXPECT_NE(run.Screen().RowText(3).find(" unreachable)"), std::string::npos)
      << run.Screen().Dump();
}

// SDL_VIDEODRIVER naming no driver, or one without a pointer, on a working
// display: the line below the old program's two names the driver, not the
// display; a value that would act on the terminal is shown escaped.
TEST(E2eFaults, AVideoDriverWithoutAPointerIsNamed) {
  const struct {
    const char* driver;
    const char* said;
  } cases[] = {
      {"bogus",
       "mirolaz: SDL_VIDEODRIVER=bogus names no video driver (there are x11"},
      {"dummy",
       "mirolaz: SDL_VIDEODRIVER=dummy names a video driver with no display "
       "and no pointer"},
      {"\x1b]0;title\x07",
       "mirolaz: SDL_VIDEODRIVER=\\x1b]0;title\\x07 names no video driver"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.environment = {std::string("SDL_VIDEODRIVER=") + c.driver};
    RealRun run(MIROLAZ_BINARY, options);
    std::string why;
    ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why)) << why;
    ASSERT_TRUE(run.TypeInTerminal(" "));
    ASSERT_TRUE(run.WaitForExit(&why)) << why;
    EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
    const std::string& out = run.Process().Transcript();
    EXPECT_NE(out.find(c.said), std::string::npos) << c.said << " in:\n" << out;
    EXPECT_EQ(out.find("display was found"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b]0;"), std::string::npos) << "a raw title sequence";
    EXPECT_EQ(run.LeftBehind(), "");
  }
}

// A --scale that the screen cannot hold: the window takes the largest
// that fits, and the program says so when it ends.
TEST(E2eFaults, AScaleTooLargeForTheScreenIsFittedAndSaid) {
  RunOptions options;
  options.arguments = {"--scale", "8"};  // on 1024x768: scale 1 fits
  RealRun run(MIROLAZ_BINARY, options);
  StartPlay(run);
  ASSERT_TRUE(run.Key(27));
  std::string why;
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  const std::string& out = run.Process().Transcript();
  EXPECT_NE(out.find("mirolaz: --scale 8 does not fit the screen (1024x768 "
                     "free): the window took scale 1"),
            std::string::npos)
      << out;
  EXPECT_EQ(run.LeftBehind(), "");
}

// Started with standard error closed (mirolaz 2>&-): the X connection must
// not take its place.
TEST(E2eFaults, ClosedStandardErrorStillPlaysAndQuits) {
  RunOptions options;
  options.arguments = {"-c", "exec \"$0\" 2>&-", MIROLAZ_BINARY};
  RealRun run("/bin/sh", options);
  StartPlay(run);
  ASSERT_TRUE(run.Key(27));
  std::string why;
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  EXPECT_EQ(run.LeftBehind(), "");
}

// A paste into the terminal during play, many times what the terminal's
// buffer holds, written the way a terminal emulator writes it: as fast as
// the program's side reads it, the rest held back. None of it may reach the
// shell after the quit; what the terminal still held would come after it.
TEST(E2eFaults, APasteDuringPlayDoesNotReachTheShell) {
  RealRun run(MIROLAZ_BINARY);
  StartPlay(run);
  std::string paste;
  for (int i = 0; paste.size() < 128 * 1024; ++i) {
    paste += "echo PASTED_" + std::to_string(i) + "\n";
  }
  std::string_view rest = paste;
  const Clock::time_point limit = Clock::now() + milliseconds{5000};
  while (!rest.empty() && Clock::now() < limit) {
    rest.remove_prefix(run.Process().WriteSome(rest, 50));
  }
  EXPECT_EQ(rest.size(), 0u)
      << "bytes of the paste still held back by the terminal after 5 s of "
         "play: nothing reads the terminal while the window plays";
  ASSERT_TRUE(run.Key(27));
  std::string why;
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  // The terminal goes on writing what it held back, for the shell now.
  while (!rest.empty()) {
    const size_t taken = run.Process().WriteSome(rest, 0);
    if (taken == 0) break;
    rest.remove_prefix(taken);
  }
  const std::string left = run.Process().PendingInput();
  EXPECT_EQ(Count(left, "echo"), 0u)
      << Count(left, "echo") << " pasted lines would run as commands";
  EXPECT_EQ(run.LeftBehind(), "");
}

// With standard output a pipe that closes early (mirolaz | head -1): a line
// typed into the terminal during play does not reach the shell, and the
// closing page that the pipe no longer takes ends the program with a clear
// exit (code 1 and a line that says why), not by SIGPIPE.
TEST(E2eFaults, AClosedPipeOnStandardOutputEndsClearly) {
  RunOptions options;
  options.arguments = {"-c", "{ \"$0\"; echo \"exit $?\" >&2; } | head -1",
                       MIROLAZ_BINARY};
  RealRun run("/bin/sh", options);
  // The page goes to the pipe: the terminal shows its first line only.
  ASSERT_TRUE(run.WaitUntil([&] {
    return (run.Process().ModesNow().c_lflag & (ICANON | ECHO)) == 0;
  })) << "the terminal never went raw";
  ASSERT_TRUE(run.TypeInTerminal(" "));
  std::string why;
  ASSERT_TRUE(run.WaitForWindow(&why)) << why;
  ASSERT_TRUE(run.TypeInTerminal("echo LEAKED\r"));
  run.WaitUntil([] { return false; }, milliseconds{300});
  ASSERT_TRUE(run.Key(27));
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  const std::string& out = run.Process().Transcript();
  EXPECT_NE(out.find("exit 1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("mirolaz: standard output did not take the page: "
                     "Broken pipe"),
            std::string::npos)
      << out;
  EXPECT_EQ(run.Process().PendingInput(), "");
  EXPECT_EQ(run.LeftBehind(), "");
}

// Keys of other scripts, Alt and Ctrl combinations at "Press any key ...":
// every key continues.
TEST(E2eFaults, EveryKeyLeavesTheFrontPage) {
  const struct {
    const char* name;
    const char* bytes;
  } keys[] = {
      {"Cyrillic zhe", "\xd0\xb6"},
      {"Greek lambda", "\xce\xbb"},
      {"o double acute", "\xc5\x91"},
      {"euro", "\xe2\x82\xac"},
      {"l stroke", "\xc5\x82"},
      {"a Chinese character", "\xe4\xb8\xad"},
      {"an emoji", "\xf0\x9f\x98\x80"},
      {"e acute in ISO-8859-1", "\xe9"},
      {"Ctrl-\\", "\x1c"},
      {"Ctrl-]", "\x1d"},
      {"Ctrl-6", "\x1e"},
      {"Alt-a",
       "\x1b"
       "a"},
  };
  for (const auto& key : keys) {
    RunOptions options;
    options.display = false;
    RealRun run(MIROLAZ_BINARY, options);
    std::string why;
    ASSERT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why))
        << key.name << ": " << why;
    ASSERT_TRUE(run.TypeInTerminal(key.bytes));
    ASSERT_TRUE(run.WaitForExit(&why)) << key.name << ": " << why;
    EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0")
        << key.name;
    EXPECT_EQ(run.Screen().Text(1, 1, 25), "Mouse driver not present.")
        << key.name;
    EXPECT_EQ(run.LeftBehind(), "") << key.name;
  }
}

// A terminal smaller than 80x25: the line that says so at the top, nothing
// outside the terminal, "Press any key ..." on it; a resize to 80x25 draws
// the page whole.
TEST(E2eFaults, ASmallTerminalSaysSoAndIsRedrawnWhenLarger) {
  const struct {
    TerminalSize size;
    std::string notice;  // whole: no terminal here is too narrow for it
  } cases[] = {
      {{20, 60},
       "Mirolaz needs a terminal of 80\u00D725; this one is 60\u00D720"},
      {{24, 80},
       "Mirolaz needs a terminal of 80\u00D725; this one is 80\u00D724"},
      {{25, 79},
       "Mirolaz needs a terminal of 80\u00D725; this one is 79\u00D725"},
      {{10, 40}, "Mirolaz needs 80\u00D725; this is 40\u00D710"},
  };
  for (const auto& tried : cases) {
    // Named apart: clang 14's lambdas cannot capture a structured binding.
    const TerminalSize& size = tried.size;
    const std::string& notice = tried.notice;
    const std::string name =
        std::to_string(size.columns) + "x" + std::to_string(size.rows);
    RunOptions options;
    options.display = false;
    options.terminal = size;
    RealRun run(MIROLAZ_BINARY, options);
    TerminalEmulator& screen = run.Screen();
    auto prompt = [&]() -> bool {
      for (int row = 2; row <= size.rows; ++row) {
        if (screen.RowText(row).find("Press any key ...") !=
            std::string::npos) {
          return true;
        }
      }
      return false;
    };
    ASSERT_TRUE(run.WaitUntil([&] {
      return (screen.RowText(1).starts_with(notice) && prompt()) ||
             !run.Process().Running();
    })) << name
        << ":\n"
        << screen.Dump();
    EXPECT_EQ(WrittenOutside(screen, size), "")
        << name << ": written outside the terminal:\n"
        << screen.Dump();
    EXPECT_LE(screen.CursorRow(), size.rows) << name;
    EXPECT_LE(screen.CursorColumn(), size.columns) << name;

    ASSERT_TRUE(run.Process().Resize({25, 80}));
    std::string why;
    EXPECT_TRUE(run.WaitForFrontPage(FrontPageConsole(), &why))
        << name << ": " << why;
    ASSERT_TRUE(run.TypeInTerminal(" "));
    EXPECT_EQ(run.EndDifference(NoMouseConsole()).find("exit code"),
              std::string::npos)
        << name;
  }
}

// The terminal made smaller while the window plays: the closing page is
// drawn for the size it has at the end, the notice on top.
TEST(E2eFaults, TheClosingPageFollowsATerminalResizedDuringPlay) {
  RealRun run(MIROLAZ_BINARY);
  StartPlay(run);
  const TerminalSize small = {20, 60};
  ASSERT_TRUE(run.Process().Resize(small));
  run.WaitUntil([] { return false; }, milliseconds{200});
  ASSERT_TRUE(run.Key(27));
  std::string why;
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  TerminalEmulator& screen = run.Screen();
  EXPECT_TRUE(screen.RowText(1).starts_with(
      "Mirolaz needs a terminal of 80\u00D725; this one is 60\u00D720"))
      << screen.Dump();
  EXPECT_EQ(WrittenOutside(screen, small), "")
      << "written outside the terminal:\n"
      << screen.Dump();
  EXPECT_LE(screen.CursorRow(), small.rows);
  EXPECT_LE(screen.CursorColumn(), small.columns);
  EXPECT_EQ(run.LeftBehind(), "");
}

// TERM=dumb or unset: the page as plain lines, without a single escape;
// a locale that is not UTF-8: ASCII stand-ins for the box.
TEST(E2eFaults, TheTerminalTypeAndTheLocaleAreHeeded) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    bool escapes;
    bool utf8;
  } cases[] = {
      {"TERM=dumb", {"TERM=dumb"}, false, true},
      {"TERM unset", {"TERM"}, false, true},
      {"LANG=C", {"LANG=C"}, true, false},
      {"no locale at all", {"LANG"}, true, false},
      {"ISO-8859-1", {"LANG=de_DE.ISO-8859-1"}, true, false},
      {"LC_ALL=C over a UTF-8 LANG", {"LC_ALL=C"}, true, false},
      {"TERM=dumb and LANG=C", {"TERM=dumb", "LANG=C"}, false, false},
  };
  const std::string frontPage = ConsoleLines(FrontPageConsole());
  for (const auto& c : cases) {
    RunOptions options;
    options.display = false;
    options.environment = c.environment;
    RealRun run(MIROLAZ_BINARY, options);
    PtyProcess& process = run.Process();
    ASSERT_TRUE(process.ReadUntil("Press any key ...")) << c.name;
    // Give the page time to be complete before the key.
    process.ReadUntil("no such text", 0, milliseconds{300});
    ASSERT_TRUE(run.TypeInTerminal(" "));
    ASSERT_TRUE(process.WaitForExit()) << c.name;
    EXPECT_EQ(DescribeStatus(process.Status()), "exit code 0") << c.name;
    const std::string& out = process.Transcript();
    const size_t escapes = Count(out, "\x1b");
    if (c.escapes) {
      EXPECT_GT(escapes, 0u) << c.name;
    } else {
      EXPECT_EQ(escapes, 0u) << c.name << ":\n" << out;
      if (c.utf8) {
        // Line for line as the console holds them, each ended by CR LF.
        std::string lines;
        for (char ch : frontPage) {
          lines += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        }
        EXPECT_EQ(out.substr(0, lines.size()), lines) << c.name;
      }
    }
    bool ascii = true;
    for (char ch : out) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    EXPECT_EQ(ascii, !c.utf8) << c.name;
    if (!c.utf8) {
      EXPECT_NE(out.find("+===="), std::string::npos) << c.name;
      EXPECT_NE(out.find("+  Mirolaz (V1.0)  +"), std::string::npos) << c.name;
      EXPECT_NE(out.find('|'), std::string::npos) << c.name;
    }
  }
}

// Standard output to a file or a pipe: the page as plain lines once it is
// complete and once at the end, compared with the console's rows.
TEST(E2eFaults, AFileOrAPipeGetsThePageAsPlainLinesTwice) {
  const struct {
    const char* name;
    const char* command;
  } outputs[] = {
      {"a file", "exec \"$0\" > \"$1\""},
      {"a pipe", "\"$0\" | cat > \"$1\""},
  };
  for (const auto& output : outputs) {
    TempDir dir;
    const std::string file = dir.File("out.txt");
    RunOptions options;
    options.display = false;
    options.arguments = {"-c", output.command, MIROLAZ_BINARY, file};
    RealRun run("/bin/sh", options);
    // The copy holds the page once the program waits for its key.
    std::string written;
    auto read = [&] {
      std::ifstream in(file, std::ios::binary);
      written.assign(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(run.WaitUntil([&] {
      read();
      return written.size() >= ConsoleLines(FrontPageConsole()).size();
    })) << output.name
        << ": " << written;
    EXPECT_EQ(written, ConsoleLines(FrontPageConsole())) << output.name;
    ASSERT_TRUE(run.TypeInTerminal(" "));
    std::string why;
    ASSERT_TRUE(run.WaitForExit(&why)) << output.name << ": " << why;
    EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0")
        << output.name;
    read();
    EXPECT_EQ(written,
              ConsoleLines(FrontPageConsole()) + ConsoleLines(NoMouseConsole()))
        << output.name;
    EXPECT_EQ(run.LeftBehind(), "") << output.name;
  }
}

// In the window: Alt and a letter is two inputs, as the PC's 0 and scan
// code were (over UNDO, two moves undone); Alt+] and F12 are nothing, as
// in the classic keyboard read; a key of another script is a key (over
// QUIT, it quits).
TEST(E2eFaults, WindowKeysActAsThePcsKeys) {
  const std::vector<Input> inputs = {
      ClickInput("left click on face 3 in view B", 514, 304, 1),
      ClickInput("right click on face 4 in view A", 200, 125, 2),
      ClickInput("left click on face 5 in view A", 87, 137, 1),
      ClickInput("UNDO", 274, 11, 1),
      KeyInput("Alt-A over UNDO, its 0", 0),
      KeyInput("Alt-A over UNDO, its scan code", 30),
  };
  RealRun run(MIROLAZ_BINARY);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    // Between the two codes of Alt-A the window has nothing to show.
    if (handled != 5) {
      const std::string name =
          handled == 0 ? "start-up" : inputs[handled - 1].name;
      EXPECT_TRUE(run.WaitForPicture(now, {ElapsedTimeField}, &why, name))
          << why;
    }
    if (handled == inputs.size()) return std::nullopt;
    const Input& input = inputs[handled++];
    if (handled <= 4) {
      EXPECT_TRUE(run.Send(input)) << input.name;
    } else if (handled == 5) {
      EXPECT_TRUE(run.X().Key(XK_a, XK_Alt_L)) << "Alt-A";
    }
    return input;
  });
  ASSERT_EQ(handled, inputs.size());

  // Alt+] gave 0 and 27 on the enhanced keyboard's read, which would quit;
  // the program's classic read gives nothing for it, nor for F12.
  ASSERT_TRUE(run.X().Key(XK_bracketright, XK_Alt_L)) << "Alt+]";
  ASSERT_TRUE(run.X().Key(XK_F12)) << "F12";
  run.WaitUntil([] { return false; }, milliseconds{500});
  ASSERT_TRUE(run.Process().Running()) << "Alt+] or F12 quit the game";

  run.MovePointer(53, 11);  // QUIT
  run.WaitUntil([] { return false; }, milliseconds{300});
  ASSERT_TRUE(run.X().Key(XK_Cyrillic_zhe)) << "no spare key for the letter";
  ASSERT_TRUE(run.WaitForExit(&why))
      << "a key of another script did not act on QUIT: " << why;
  EXPECT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");
  EXPECT_EQ(run.LeftBehind(), "");
}

// The environment of a program run by the mini shell below, on server.
std::vector<std::string> ShellEnvironment(const Xvfb& server) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm",
                                  "LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy",
                                  "DISPLAY=" + server.Display()};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value);
    }
  }
  return env;
}

// A job control shell in miniature: it runs the program in the foreground,
// and when the program stops, takes the terminal back, says so and
// continues it in the background (bg), or with foreground (fg) once a line
// is typed, in the foreground. Its exit code tells how the program ended:
// 0 to 125 its own exit code, 126 stopped again, 127 something else.
int MiniShell(const std::string& binary, const std::vector<std::string>& env,
              const std::vector<std::string>& arguments = {},
              bool foreground = false) {
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& entry : env) {
    envp.push_back(const_cast<char*>(entry.c_str()));
  }
  envp.push_back(nullptr);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    signal(SIGTTIN, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  int status = 0;
  if (waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) {
    return 127;
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  const std::string mark =
      foreground ? "[1]+ Stopped; $ fg" : "[1]+ Stopped; bg; $ ";
  if (write(STDOUT_FILENO, mark.data(), mark.size()) < 0) return 127;
  if (foreground) {
    char line[64];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) return 127;
    tcsetpgrp(STDIN_FILENO, job);
  }
  kill(-job, SIGCONT);
  if (waitpid(job, &status, WUNTRACED) != job) return 127;
  if (WIFSTOPPED(status)) {
    kill(-job, SIGKILL);
    waitpid(job, &status, 0);
    return 126;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

// Ctrl-Z during play, bg, then ESC in the window: the job neither stops on
// the terminal nor draws over what the shell shows.
TEST(E2eFaults, ABackgroundJobNeitherBlocksNorDrawsOverTheShell) {
  Xvfb server;
  XClient x(server.Display());
  const std::vector<std::string> env = ShellEnvironment(server);
  const std::string binary = MIROLAZ_BINARY;
  PtyProcess shell([&] { return MiniShell(binary, env); });
  ASSERT_TRUE(shell.ReadUntil("Press any key ...")) << shell.Transcript();
  shell.ReadUntil("no such text", 0, milliseconds{200});
  ASSERT_TRUE(shell.Write(" "));
  XClient::WindowId window = 0;
  XClient::Geometry geometry;
  const Clock::time_point limit = Clock::now() + DefaultWait;
  while (Clock::now() < limit) {
    shell.Read(10);
    window = x.FindWindow("Mirolaz");
    if (window != 0 && x.GetGeometry(window, geometry) && geometry.viewable) {
      break;
    }
  }
  ASSERT_NE(window, 0u) << "no window";
  x.Focus(window);
  shell.ReadUntil("no such text", 0, milliseconds{300});

  ASSERT_TRUE(shell.Write("\x1a"));  // Ctrl-Z
  const std::optional<size_t> mark = shell.ReadUntil("Stopped; bg; $ ");
  ASSERT_TRUE(mark) << shell.Transcript();
  shell.ReadUntil("no such text", 0, milliseconds{300});
  x.Focus(window);
  ASSERT_TRUE(x.Key(XK_Escape));
  ASSERT_TRUE(shell.WaitForExit()) << "the shell waits for ever";
  const int status = shell.Status();
  ASSERT_TRUE(WIFEXITED(status)) << DescribeStatus(status);
  EXPECT_NE(WEXITSTATUS(status), 126)
      << "the job stopped on the terminal in the background";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string after =
      shell.Transcript().substr(*mark + std::strlen("Stopped; bg; $ "));
  EXPECT_EQ(after, "") << "the background job wrote over the shell";
}

// Ctrl-Z while the window is in full screen: while the program is stopped
// its window is no longer in full screen, over the whole desktop, and once
// it is continued (fg), it is again.
TEST(E2eFaults, StoppedInFullScreenTheWindowLeavesFullScreenUntilContinued) {
  Xvfb server({1280, 980});
  XClient x(server.Display());
  WindowManagerStandIn wm(server.Display());
  const std::vector<std::string> env = ShellEnvironment(server);
  const std::string binary = MIROLAZ_BINARY;
  PtyProcess shell(
      [&] { return MiniShell(binary, env, {"--fullscreen"}, true); });
  ASSERT_TRUE(shell.ReadUntil("Press any key ...")) << shell.Transcript();
  shell.ReadUntil("no such text", 0, milliseconds{200});
  ASSERT_TRUE(shell.Write(" "));
  XClient::WindowId window = 0;
  XClient::Geometry geometry;
  // Waits until the window has this width, the stand-in doing its part.
  auto waitForWidth = [&](int width) {
    const Clock::time_point limit = Clock::now() + DefaultWait;
    while (Clock::now() < limit) {
      shell.Read(10);
      wm.Pump();
      if (window == 0) window = x.FindWindow("Mirolaz");
      if (window != 0 && x.GetGeometry(window, geometry) && geometry.viewable &&
          geometry.width == width) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(waitForWidth(1280)) << "never in full screen";
  x.Focus(window);
  shell.ReadUntil("no such text", 0, milliseconds{300});

  ASSERT_TRUE(shell.Write("\x1a"));  // Ctrl-Z
  ASSERT_TRUE(shell.ReadUntil("Stopped; $ fg")) << shell.Transcript();
  EXPECT_TRUE(waitForWidth(640))
      << "stopped, the window is " << geometry.width << "x" << geometry.height
      << " over the desktop";
  EXPECT_EQ(wm.Requests(), (std::vector<std::string>{"on", "off"}));

  ASSERT_TRUE(shell.Write("\r"));  // fg
  EXPECT_TRUE(waitForWidth(1280)) << "continued, the window is "
                                  << geometry.width << "x" << geometry.height;
  EXPECT_EQ(wm.Requests(), (std::vector<std::string>{"on", "off", "on"}));
  x.Focus(window);
  ASSERT_TRUE(x.Key(XK_Escape));
  ASSERT_TRUE(shell.WaitForExit()) << "the shell waits for ever";
  const int status = shell.Status();
  ASSERT_TRUE(WIFEXITED(status)) << DescribeStatus(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace e2e
