/*
 * Checks the intro page first as strings, then as cells on a scripted console. The text tests put
 * a page into the shared AboutText with UseAboutLines before they check its layout, and set the
 * desktop's page again afterwards. The screen tests create a ScriptedBackend, call ShowIntroScreen
 * and compare the result with the region table from front_page_cells, then look at the cursor and
 * the window that the page leaves behind.
 */
#include "shell/intro_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "front_page_cells.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/scripted/scripted_backend.h"
#include "web_about.h"

namespace {

// A string given as runs of one code page 437 character or as plain text.
struct Run {
  int count;
  std::string text;
};

std::string Expand(const std::vector<Run>& runs) {
  std::string out;
  for (const Run& run : runs) {
    for (int i = 0; i < run.count; ++i) out += run.text;
  }
  return out;
}

// The runs add up to 76 characters: 1 + 27 + 1 + 18 + 1 + 27 + 1 for the top line, 1 + 74 + 1 for
// the other two.
TEST(IntroBox, LinesAreMadeOfTheDoubleLineCharacters) {
  const struct {
    const char* name;
    const std::string& actual;
    std::string expected;
  } cases[] = {
      {"IntroBoxTop", IntroBoxTop,
       Expand({{1, "\xC9"},
               {27, "\xCD"},
               {1, "\xB5"},
               {1, "  Mirolaz (V1.0)  "},
               {1, "\xC6"},
               {27, "\xCD"},
               {1, "\xBB"}})},
      {"IntroBoxMiddle", IntroBoxMiddle,
       Expand({{1, "\xBA"}, {74, " "}, {1, "\xBA"}})},
      {"IntroBoxBottom", IntroBoxBottom,
       Expand({{1, "\xC8"}, {74, "\xCD"}, {1, "\xBC"}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual.size(), 76u) << c.name;
    EXPECT_EQ(c.actual, c.expected) << c.name;
  }
}

std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  // Without this return an all-blank line would pass npos to substr, which throws. Otherwise "  Hi
  // " has first 2 and last 3, so 2 characters are taken.
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// An empty string counts as blank too.
bool AllBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// Reads the lines through AboutText, so the page to check must have been chosen with UseAboutLines
// before the call.
void CheckAboutLayout();

// The desktop's page and the browser's, each chosen as its entry chooses it.
struct AboutPage {
  const char* name;
  const AboutLines& lines;
};
const AboutPage AboutPages[] = {{"the desktop's", DesktopAboutLines},
                                {"the browser's", WebAboutLines}};

TEST(AboutText, KeepsTheLineLayoutOfThePage) {
  for (const AboutPage& page : AboutPages) {
    SCOPED_TRACE(page.name);
    EXPECT_TRUE(AboutLinesFit(page.lines)) << "a line longer than 70";
    UseAboutLines(page.lines);
    CheckAboutLayout();
  }
  // AboutText is shared by the whole process, and later tests draw and compare the page from it.
  UseAboutLines(DesktopAboutLines);
}

TEST(AboutText, EachPageSaysWhereTheProgramRuns) {
  const struct {
    const AboutPage& page;
    std::vector<std::string> says, never;
  } cases[] = {
      {AboutPages[0],
       {"C++20", "SDL2", "Linux", "mouse", "man mirolaz", "NOTICES.md"},
       {"browser"}},
      {AboutPages[1],
       {"C++20", "browser", "mouse or a touch screen", "source", "Licence",
        "notices: linked from this page"},
       {"Linux", "SDL", "man mirolaz", "README.md", "NOTICES.md"}},
  };
  for (const auto& c : cases) {
    std::string text;
    // The added blank keeps the last word of a line apart from the first word of the next.
    for (std::string_view line : c.page.lines) text += std::string(line) + ' ';
    for (const std::string& word : c.says) {
      EXPECT_NE(text.find(word), std::string::npos)
          << c.page.name << ": " << word;
    }
    // This is a plain substring search, so "SDL" rules out "SDL2" as well.
    for (const std::string& word : c.never) {
      EXPECT_EQ(text.find(word), std::string::npos)
          << c.page.name << ": " << word;
    }
  }
}

// Evaluates the rules one after another on the AboutText in use. A broken rule returns a
// description of the offending line, and since that is compared with an empty string, the failure
// message shows the text itself.
void CheckAboutLayout() {
  // Lines are numbered from 1, as on the page.
  auto line = [](int k) -> const std::string& { return AboutText[k - 1]; };
  const struct {
    const char* rule;
    std::function<std::string()> violation;  // empty when the rule holds
  } rules[] = {
      {"every line is 70 printable characters",
       [&] {
         for (int k = 1; k <= 18; ++k) {
           if (line(k).size() != 70) {
             return "line " + std::to_string(k) + " has " +
                    std::to_string(line(k).size()) + " characters";
           }
           for (char ch : line(k)) {
             // Where char is signed, bytes from 0x80 up are negative and fail the first
             // comparison; where it is unsigned, they fail the second.
             if (ch < ' ' || ch > '~') {
               return "line " + std::to_string(k) + " holds a non-ASCII byte";
             }
           }
         }
         // Spelled std::string() and not "", because all returns of a lambda without a declared
         // return type must have the same type.
         return std::string();
       }},
      {"line 10 is blank",
       [&] { return AllBlank(line(10)) ? "" : "line 10: " + line(10); }},
      {"the two paragraphs have no blank line and no indentation",
       [&] {
         for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15}) {
           if (line(k).front() == ' ') {
             return "line " + std::to_string(k) + ": " + line(k);
           }
         }
         return std::string();
       }},
      {"lines 16 to 18 are indented by exactly 15 blanks",
       [&] {
         for (int k = 16; k <= 18; ++k) {
           // Index 15 is the 16th character. An all-blank line yields npos and so breaks the rule
           // too.
           if (line(k).find_first_not_of(' ') != 15) {
             return "line " + std::to_string(k) + ": " + line(k);
           }
         }
         return std::string();
       }},
      {"line 6 holds the pattern count",
       [&] {
         return line(6).find("43,252,003,274,489,856,000") != std::string::npos
                    ? ""
                    : "line 6: " + line(6);
       }},
      {"the program's name opens lines 1 and 11 and stands in line 12",
       [&] {
         // rfind with position 0 tries a match at the start of the line alone, which makes this a
         // "starts with" test.
         if (line(1).rfind("Mirolaz ", 0) != 0) return "line 1: " + line(1);
         if (line(11).rfind("Mirolaz ", 0) != 0) return "line 11: " + line(11);
         if (line(12).find("Mirolaz") == std::string::npos) {
           return "line 12: " + line(12);
         }
         return std::string();
       }},
      {"line 15 is a one-word greeting",
       [&] {
         const std::string word = Trimmed(line(15));
         // A blank that survives the trimming must stand between two words.
         return !word.empty() && word.find(' ') == std::string::npos
                    ? ""
                    : "line 15: " + line(15);
       }},
      {"line 18 leaves room for the prompt (screen columns 59 to 75)",
       [&] {
         // Index i of the line stands in screen column 7 + i, so index 52 is column 59 and the 17
         // characters end at column 75.
         return AllBlank(line(18).substr(52, 17)) ? "" : "line 18: " + line(18);
       }},
  };
  for (const auto& r : rules) {
    EXPECT_EQ(r.violation(), "") << r.rule;
  }
}

// Fills the whole screen with text in the normal colours, as a previous
// program or the graphics start might leave it.
void ScribbleOverTheScreen() {
  for (uint8_t row = 1; row <= 25; ++row) {
    GotoXY(1, row);
    // The last row gets one character less, since filling the bottom right cell would scroll a
    // CRT-style console.
    Write(std::string(row == 25 ? 79 : 80, 'X'));
  }
}

TEST(IntroScreen, DrawsTheBoxedPageOnTheWholeScreen) {
  const struct {
    const char* name;
    std::function<void()> before;
  } cases[] = {
      {"on a cleared screen", [] {}},
      {"over a screen full of text", ScribbleOverTheScreen},
  };
  for (const auto& c : cases) {
    platform::ScriptedBackend backend;
    // Runs before the page is drawn, so an X that ShowIntroScreen fails to overwrite turns up as a
    // mismatch.
    c.before();
    ShowIntroScreen();
    EXPECT_EQ(ConsoleMismatches(FrontPageRegions(false)), "") << c.name;
    // Just behind the last about line: nothing wrapped.
    EXPECT_EQ(platform::CursorRow(), 21) << c.name;
    EXPECT_EQ(platform::CursorColumn(), 77) << c.name;
    EXPECT_EQ(TextAttr, 0x1F) << c.name << ": white on blue";
  }
}

// The window's top left is column 2, row 2 of the screen, so a position x, y lands on column x +
// 1, row y + 1. The case 58, 20 gives row 21, column 59, where the prompt begins, and 78, 21 is
// the window's last cell.
TEST(IntroScreen, LeavesTheWindowInsideTheBorder) {
  platform::ScriptedBackend backend;
  ShowIntroScreen();
  // Window-relative positions land on the screen inside the box's frame.
  const struct {
    uint8_t x, y;
    int row, column;
  } cases[] = {{1, 1, 2, 2}, {58, 20, 21, 59}, {78, 21, 22, 79}};
  for (const auto& c : cases) {
    GotoXY(c.x, c.y);
    EXPECT_EQ(platform::CursorRow(), c.row) << int{c.x} << "," << int{c.y};
    EXPECT_EQ(platform::CursorColumn(), c.column)
        << int{c.x} << "," << int{c.y};
  }
  // The last case left the cursor in column 79. A window wider than 78 columns would let this move
  // reach column 80.
  GotoXY(79, 1);  // one past the window's right edge
  EXPECT_EQ(platform::CursorColumn(), 79) << "the window is 78 columns wide";
}

}  // namespace
