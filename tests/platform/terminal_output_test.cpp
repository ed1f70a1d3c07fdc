// The console as the terminal is sent it: code page 437 as UTF-8, the PC
// text colours as ANSI colours, and the escapes for the console's changes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_screen.h"

namespace {

using platform::TerminalScreen;

std::string Utf8Of(uint8_t code) {
  std::string out;
  platform::AppendCp437AsUtf8(out, code);
  return out;
}

TEST(TerminalOutput, CodePage437AsUtf8) {
  const struct {
    int code;
    const char* utf8;
  } cases[] = {
      {'A', "A"},      {' ', " "},      {'~', "~"},      {0, " "},
      {1, "\u263A"},   {3, "\u2665"},   {127, "\u2302"}, {128, "\u00C7"},
      {130, "\u00E9"}, {156, "\u00A3"}, {158, "\u20A7"}, {176, "\u2591"},
      {179, "\u2502"}, {181, "\u2561"}, {186, "\u2551"}, {187, "\u2557"},
      {188, "\u255D"}, {196, "\u2500"}, {198, "\u255E"}, {200, "\u255A"},
      {201, "\u2554"}, {205, "\u2550"}, {219, "\u2588"}, {224, "\u03B1"},
      {225, "\u00DF"}, {227, "\u03C0"}, {230, "\u00B5"}, {236, "\u221E"},
      {248, "\u00B0"}, {251, "\u221A"}, {253, "\u00B2"}, {254, "\u25A0"},
      {255, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Of(static_cast<uint8_t>(c.code)), c.utf8)
        << "code " << c.code;
  }
}

TEST(TerminalOutput, CodePage437TableIsOneToOne) {
  // Every code but 0 (shown as a blank like 32) has its own character, and
  // that character leads back to the code.
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t c = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(c).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<int>(c);
    uint8_t back = 0;
    EXPECT_TRUE(platform::UnicodeToCp437(c, back)) << "code " << code;
    EXPECT_EQ(back, code) << "code " << code;
  }
  uint8_t none = 0;
  EXPECT_FALSE(platform::UnicodeToCp437(U'\u20AC', none)) << "euro sign";
}

TEST(TerminalOutput, PcColoursInAnsiOrder) {
  const struct {
    const char* name;
    int colour;
    int foreground;
    int background;
  } cases[] = {
      {"Black", 0, 30, 40},       {"Blue", 1, 34, 44},
      {"Green", 2, 32, 42},       {"Cyan", 3, 36, 46},
      {"Red", 4, 31, 41},         {"Magenta", 5, 35, 45},
      {"Brown", 6, 33, 43},       {"LightGray", 7, 37, 47},
      {"DarkGray", 8, 90, -1},    {"LightBlue", 9, 94, -1},
      {"LightGreen", 10, 92, -1}, {"LightRed", 12, 91, -1},
      {"Yellow", 14, 93, -1},     {"White", 15, 97, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiForeground(static_cast<uint8_t>(c.colour)),
              c.foreground)
        << c.name;
    if (c.background >= 0) {
      EXPECT_EQ(platform::AnsiBackground(static_cast<uint8_t>(c.colour)),
                c.background)
          << c.name;
    }
  }
}

TEST(TerminalOutput, AttributesAsSgr) {
  const struct {
    const char* name;
    int attr;
    const char* sgr;
  } cases[] = {
      {"normal colours are the terminal's own", 0x07, "\x1b[0m"},
      {"yellow on blue", 0x1E, "\x1b[0;93;44m"},
      {"light green on blue", 0x1A, "\x1b[0;92;44m"},
      {"white on blue", 0x1F, "\x1b[0;97;44m"},
      {"white on black", 0x0F, "\x1b[0;97;40m"},
      {"black on light grey", 0x70, "\x1b[0;30;47m"},
      {"red on cyan, blinking", 0xB4, "\x1b[0;31;46;5m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SgrForAttribute(static_cast<uint8_t>(c.attr)), c.sgr)
        << c.name;
  }
}

TEST(TerminalOutput, ConsoleChangesOnATerminal) {
  const struct {
    const char* name;
    void (*changes)(TerminalScreen&);
    const char* sent;
  } cases[] = {
      {"text placed, coloured and converted",
       [](TerminalScreen& s) { s.Text(1, 2, "\xC9\xCD", 0x1A); },
       "\x1b[2;3H\x1b[0;92;44m\u2554\u2550"},
      {"a second write right behind needs no escapes",
       [](TerminalScreen& s) {
         s.Text(0, 0, "ab", 0x07);
         s.Text(0, 2, "cd", 0x07);
       },
       "\x1b[1;1H\x1b[0mabcd"},
      {"the whole screen is cleared at once",
       [](TerminalScreen& s) { s.Clear(0, 0, 79, 24, 0x07); },
       "\x1b[0m\x1b[2J"},
      {"a window is cleared row by row",
       [](TerminalScreen& s) { s.Clear(1, 1, 3, 2, 0x10); },
       "\x1b[0;30;44m\x1b[2;2H   \x1b[3;2H   "},
      {"the cursor goes where the console's cursor is, last",
       [](TerminalScreen& s) {
         s.Text(0, 0, "x", 0x07);
         s.Cursor(22, 0);
       },
       "\x1b[1;1H\x1b[0mx\x1b[23;1H"},
      {"a line end is a cursor move, never a line feed",
       [](TerminalScreen& s) {
         s.Text(0, 0, "Mouse", 0x07);
         s.LineEnd();
         s.Cursor(1, 0);
       },
       "\x1b[1;1H\x1b[0mMouse\x1b[2;1H"},
      {"after the right margin the cursor is placed again",
       [](TerminalScreen& s) {
         s.Text(0, 78, "ab", 0x07);
         s.Cursor(0, 79);
       },
       "\x1b[1;79H\x1b[0mab\x1b[1;80H"},
      {"forgotten state is set anew",
       [](TerminalScreen& s) {
         s.Text(0, 0, "a", 0x1E);
         s.Cursor(0, 1);
         s.Forget();
         s.Text(0, 1, "b", 0x1E);
         s.Cursor(0, 2);
       },
       "\x1b[1;1H\x1b[0;93;44ma\x1b[1;2H\x1b[0;93;44mb"},
  };
  for (const auto& c : cases) {
    TerminalScreen screen(true);
    c.changes(screen);
    EXPECT_EQ(screen.TakeOutput(), c.sent) << c.name;
    EXPECT_FALSE(screen.HasOutput()) << c.name << ": left over";
  }
}

TEST(TerminalOutput, NotATerminalGetsOnlyTheText) {
  TerminalScreen screen(false);
  screen.Clear(0, 0, 79, 24, 0x07);
  screen.Cursor(0, 0);
  screen.Text(0, 0, "Mouse driver not present.", 0x07);
  screen.LineEnd();
  screen.Cursor(1, 0);
  screen.Text(1, 0, "Terminating program.", 0x07);
  screen.LineEnd();
  screen.Text(2, 0, "\xC9\xCD\xBB", 0x1A);
  EXPECT_EQ(screen.TakeOutput(),
            "Mouse driver not present.\nTerminating program.\n"
            "\u2554\u2550\u2557");
}

}  // namespace
