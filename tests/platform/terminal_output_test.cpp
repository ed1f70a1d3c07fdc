// The console as the terminal is sent it: code page 437 as UTF-8, the PC
// text colours as ANSI colours, and the escapes for the console's changes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/cp437.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_screen.h"

namespace {

using platform::TerminalScreen;

std::string Utf8Of(uint8_t code) {
  // AppendCp437AsUtf8 adds to the string it is given, so it starts from an empty one to leave just
  // this character.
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
  // Code 0 is left out because its blank would collide with code 32 and break the one-to-one
  // check.
  for (int code = 1; code < 256; ++code) {
    char32_t c = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    // insert reports false in `second` when the character was already there, which names the later
    // of two codes sharing it.
    EXPECT_TRUE(seen.insert(c).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<int>(c);
    // Zero is outside the loop's range, so a lookup that fails without writing its result can't
    // pass the comparison below by chance.
    uint8_t back = 0;
    EXPECT_TRUE(platform::UnicodeToCp437(c, back)) << "code " << code;
    EXPECT_EQ(back, code) << "code " << code;
  }
  uint8_t none = 0;
  EXPECT_FALSE(platform::UnicodeToCp437(U'\u20AC', none)) << "euro sign";
}

TEST(TerminalOutput, PcColoursInAnsiOrder) {
  // The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so those two bits swap:
  // Blue 1 becomes 4, hence 34, and Cyan 3 becomes 6, hence 36. Colours from 8 up use the bright
  // range from 90. A background of -1 means it isn't checked, as an attribute has room for just
  // eight backgrounds.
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
  // The low four bits are the text colour, the next three the background, the top bit blinking:
  // 0xB4 is red 4, cyan 3 and blink, giving 31;46;5. Each string starts with 0 to reset what was
  // set before. Only 0x07 stops there and keeps the terminal's own colours; 0x0F still names its
  // black background.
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
  // Console rows and columns count from 0, the terminal's from 1, so Text(1, 2, ...) moves to 2;3.
  // Clear takes left, top, right, bottom, all inclusive, with the column first, unlike Text and
  // Cursor, which take the row first.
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
         // The first write left the cursor at column 2 with the same attribute, so neither a move
         // nor a colour is sent.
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
         // The line end sends nothing by itself; the move comes from the Cursor call after it. A
         // line feed on the bottom row could scroll the terminal.
         s.LineEnd();
         s.Cursor(1, 0);
       },
       "\x1b[1;1H\x1b[0mMouse\x1b[2;1H"},
      {"after the right margin the cursor is placed again",
       [](TerminalScreen& s) {
         // "ab" fills columns 78 and 79. After a write in the last column terminals differ on
         // where the cursor stands, so the position is no longer relied on and the next move is
         // sent in full.
         s.Text(0, 78, "ab", 0x07);
         s.Cursor(0, 79);
       },
       "\x1b[1;79H\x1b[0mab\x1b[1;80H"},
      {"forgotten state is set anew",
       [](TerminalScreen& s) {
         s.Text(0, 0, "a", 0x1E);
         s.Cursor(0, 1);
         // Forget drops both the known position and the known colours, so "b" is sent with both
         // again although neither changed. Without it a bare "b" would do.
         s.Forget();
         s.Text(0, 1, "b", 0x1E);
         s.Cursor(0, 2);
       },
       "\x1b[1;1H\x1b[0;93;44ma\x1b[1;2H\x1b[0;93;44mb"},
  };
  for (const auto& c : cases) {
    // A new screen knows neither position nor colours, which is why the first write of a case
    // carries both escapes.
    TerminalScreen screen(true);
    c.changes(screen);
    EXPECT_EQ(screen.TakeOutput(), c.sent) << c.name;
    EXPECT_FALSE(screen.HasOutput()) << c.name << ": left over";
  }
}

// A pipe, a file or a dumb terminal: nothing as the console changes, the
// rows as plain lines instead (PlainLines).
TEST(TerminalOutput, NotATerminalGetsNothingAsTheConsoleChanges) {
  TerminalScreen screen(false);
  screen.Clear(0, 0, 79, 24, 0x07);
  screen.Cursor(0, 0);
  screen.Text(0, 0, "Mouse driver not present.", 0x07);
  screen.LineEnd();
  screen.Cursor(1, 0);
  EXPECT_FALSE(screen.HasOutput());
  EXPECT_EQ(screen.TakeOutput(), "");
}

TEST(TerminalOutput, PlainLinesAreTheRowsTrimmed) {
  std::vector<uint8_t> codes(80 * 25, ' ');
  // `put` writes straight into the row-major cells without a bounds check, so text has to fit
  // between its start and the end of the 80 * 25 cells.
  auto put = [&](int row, int column, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      codes[static_cast<size_t>(row * 80 + column) + i] =
          static_cast<uint8_t>(text[i]);
    }
  };
  put(0, 0, "Mouse driver not present.");
  put(1, 2, "\xC9\xCD\xBB  ");
  // Only trailing blanks go: the 79 blanks before this "x" must stay to keep it in its column.
  put(3, 79, "x");
  // Codes 0 and 0xFF count as blanks when trimming, so row 4 comes out empty.
  codes[80 * 4] = 0;  // shows as a blank
  codes[80 * 4 + 1] = 0xFF;
  // Rows 4 to 24 are blank but still end their lines, which makes 21 line ends.
  std::string rest(21, '\n');
  EXPECT_EQ(platform::PlainLines(codes, true, "\n"),
            "Mouse driver not present.\n  \u2554\u2550\u2557\n\n" +
                std::string(79, ' ') + "x\n" + rest);
  EXPECT_EQ(platform::PlainLines(codes, false, "\r\n").substr(0, 32),
            "Mouse driver not present.\r\n  +=+");
  size_t lines = 0;
  for (char c : platform::PlainLines(codes, true, "\n")) lines += c == '\n';
  EXPECT_EQ(lines, 25u);
}

TEST(TerminalOutput, AsciiStandInsWhereTheCharsetIsNotUtf8) {
  // Each code gives exactly one ASCII character, so columns stay aligned. Corners and junctions
  // become "+", and what has no likeness becomes "?".
  const struct {
    uint8_t code;
    char ascii;
  } cases[] = {
      {'A', 'A'},  {' ', ' '},  {0, ' '},    {0xFF, ' '}, {0xCD, '='},
      {0xC4, '-'}, {0xBA, '|'}, {0xB3, '|'}, {0xC9, '+'}, {0xBB, '+'},
      {0xC8, '+'}, {0xBC, '+'}, {0xB5, '+'}, {0xC6, '+'}, {0xDB, '#'},
      {0xB1, '#'}, {0xFE, '#'}, {0x82, '?'}, {0x01, '?'}, {0x7F, '?'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Cp437AsAscii(c.code), c.ascii) << int{c.code};
  }
  TerminalScreen screen(true, false);
  screen.Text(1, 2, "\xC9\xCD\xB5 a", 0x1A);
  EXPECT_EQ(screen.TakeOutput(), "\x1b[2;3H\x1b[0;92;44m+=+ a");
}

TEST(TerminalOutput, TheLocaleAndTheTerminalTypeDecide) {
  // The first value that is neither null nor empty decides alone: with "", "C" and "en_US.UTF-8"
  // the "C" wins and the answer is no. The charset is matched as "utf8" or "UTF-8", and a modifier
  // such as @euro doesn't disturb it.
  const struct {
    const char *all, *ctype, *lang;
    bool utf8;
  } locales[] = {
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "", false},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {nullptr, nullptr, "en_US", false},
      {"C", nullptr, "en_US.UTF-8", false},
      {nullptr, "fr_FR.UTF-8", "C", true},
      {"", "C", "en_US.UTF-8", false},
  };
  for (const auto& c : locales) {
    // A null pointer must not be streamed as a string, so an unset variable is printed as "-".
    EXPECT_EQ(platform::CharsetIsUtf8(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  EXPECT_TRUE(platform::DumbTerminal(nullptr));
  EXPECT_TRUE(platform::DumbTerminal(""));
  EXPECT_TRUE(platform::DumbTerminal("dumb"));
  EXPECT_FALSE(platform::DumbTerminal("xterm-256color"));
  EXPECT_FALSE(platform::DumbTerminal("linux"));
}

// A terminal smaller than the console shows the part that ends at the
// cursor, below the notice, and nothing outside itself.
TEST(TerminalOutput, ASmallTerminalShowsAPartAndNothingOutside) {
  using platform::TerminalView;
  EXPECT_EQ(TerminalView::For(80, 25, 20, 75), TerminalView{});
  EXPECT_EQ(TerminalView::For(132, 50, 20, 75), TerminalView{});
  // The notice takes the top row, leaving rows - 1 for the console. The view ends at the cursor
  // and never starts below 0: for 60x20 and cursor 20, 75, left is 75 - 60 + 1 = 16 and top is 20
  // - 19 + 1 = 2; for 79 columns the left would be -3 and becomes 0.
  const struct {
    int columns, rows, cursorRow, cursorColumn;
    int left, top;
  } views[] = {
      {60, 20, 20, 75, 16, 2},  // the prompt's end at the bottom right
      {40, 10, 20, 75, 36, 12}, {79, 25, 20, 75, 0, 0}, {80, 24, 20, 75, 0, 0},
      {60, 20, 0, 0, 0, 0},     {80, 10, 22, 0, 0, 14}, {10, 2, 24, 79, 70, 24},
  };
  for (const auto& v : views) {
    TerminalView view =
        TerminalView::For(v.columns, v.rows, v.cursorRow, v.cursorColumn);
    std::string name = std::to_string(v.columns) + "x" +
                       std::to_string(v.rows) + " cursor " +
                       std::to_string(v.cursorRow);
    EXPECT_TRUE(view.Small()) << name;
    EXPECT_EQ(view.left, v.left) << name;
    EXPECT_EQ(view.top, v.top) << name;
    EXPECT_TRUE(view.Shows(v.cursorRow, v.cursorColumn)) << name;
  }

  EXPECT_EQ(platform::SmallTerminalNotice(60, 20, true),
            "Mirolaz needs a terminal of 80\u00D725; this one is 60\u00D720");
  EXPECT_EQ(platform::SmallTerminalNotice(60, 20, false),
            "Mirolaz needs a terminal of 80x25; this one is 60x20");
  // A narrower terminal gets the longest form it shows whole.
  const struct {
    // Width is counted in characters, with the multiplication sign as one column although it is
    // two bytes in UTF-8. The longest form has 52 at this size, so 51 columns get the second,
    // which has 34 and gives way at 33. At 21x9 the third form fits exactly.
    int columns, rows;
    const char* notice;
  } narrow[] = {
      {51, 24, "Mirolaz needs 80\u00D725; this is 51\u00D724"},
      {40, 10, "Mirolaz needs 80\u00D725; this is 40\u00D710"},
      {33, 10, "Needs 80\u00D725, has 33\u00D710"},
      {21, 9, "Needs 80\u00D725, has 21\u00D79"},
      {20, 9, "Needs 80\u00D725"},
      {8, 5, "80\u00D725"},
  };
  for (const auto& n : narrow) {
    EXPECT_EQ(platform::SmallTerminalNotice(n.columns, n.rows, true), n.notice)
        << n.columns << "x" << n.rows;
  }

  // 20 columns, 5 rows, showing console columns 10..29 and rows 3..6.
  TerminalView view = TerminalView::For(20, 5, 6, 29);
  // The strings below are worked out from this corner, so a wrong one stops the test here. Console
  // row r appears on terminal row r - 3 + 2, because the notice holds row 1.
  ASSERT_EQ(view.left, 10);
  ASSERT_EQ(view.top, 3);
  const struct {
    const char* name;
    void (*changes)(TerminalScreen&);
    const char* sent;
  } cases[] = {
      {"a clear of the screen writes the notice again",
       [](TerminalScreen& s) { s.Clear(0, 0, 79, 24, 0x07); },
       "\x1b[0m\x1b[2J\x1b[1;1HNeeds 80x25\x1b[K"},
      {"text is cut at both sides",
       [](TerminalScreen& s) {
         // The text starts at column 5 and the view at 10, so five characters are cut on the left;
         // the 20 shown end at column 29 with "o". Console row 4 lands on terminal row 3.
         s.Text(4, 5, "0123456789abcdefghijklmnopqrstuvwxyz", 0x07);
       },
       "\x1b[3;1H\x1b[0m56789abcdefghijklmno"},
      {"text above, below, left or right of the view is not sent",
       [](TerminalScreen& s) {
         // Each write misses the view by one side, and not even a colour or a move may be sent for
         // it.
         s.Text(2, 10, "above", 0x07);
         s.Text(7, 10, "below", 0x07);
         s.Text(4, 0, "left", 0x07);
         s.Text(4, 30, "right", 0x07);
       },
       ""},
      {"a window is cleared where it is shown",
       [](TerminalScreen& s) { s.Clear(0, 5, 79, 9, 0x10); },
       "\x1b[0;30;44m\x1b[4;1H                    \x1b[5;1H                   "
       " "},
      {"the cursor outside stands at the nearest cell inside",
       [](TerminalScreen& s) { s.Cursor(22, 0); }, "\x1b[5;1H"},
      {"the cursor inside", [](TerminalScreen& s) { s.Cursor(6, 29); },
       "\x1b[5;20H"},
  };
  for (const auto& c : cases) {
    TerminalScreen screen(true);
    // The view and the notice are set before the changes, and setting them sends nothing, as the
    // case that expects an empty string shows.
    screen.SetView(view);
    screen.SetNotice(platform::SmallTerminalNotice(20, 5, false));
    c.changes(screen);
    EXPECT_EQ(screen.TakeOutput(), c.sent) << c.name;
  }
}

}  // namespace
