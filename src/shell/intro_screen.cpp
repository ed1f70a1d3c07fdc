/*
 * Draws the text-mode front page: a double-line box with the title set into its top edge and
 * eighteen about lines inside. The three box strings are built once, while AboutText holds the
 * current lines, the desktop's until UseAboutLines replaces them. ShowIntroScreen paints both, at
 * start-up and again at shut-down. It leaves its window and colours set: the start-up prompt is
 * placed in that window, and callers put the full screen back afterwards.
 */
#include "shell/intro_screen.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mirolaz_version.h"
#include "platform/crt.h"

namespace {

// Code page 437 box-drawing characters.
constexpr char DoubleTopLeft = '\xC9';
constexpr char DoubleHorizontal = '\xCD';
constexpr char DoubleTopRight = '\xBB';
constexpr char DoubleVertical = '\xBA';
constexpr char DoubleBottomLeft = '\xC8';
constexpr char DoubleBottomRight = '\xBC';
constexpr char TitleLeftJoin = '\xB5';  // double line into a single wall
constexpr char TitleRightJoin = '\xC6';

constexpr std::string_view Title = "  Mirolaz (V" MIROLAZ_VERSION ")  ";

constexpr std::size_t BoxWidth = 76;
// Either side of the title group (the two joins and the title itself).
constexpr std::size_t TitleRule = (BoxWidth - Title.size() - 4) / 2;
// Fails when the title's length is odd, as the halving then drops a column. A three-character
// version gives a title of 18 and rules of 27: 2 * 28 + 18 + 2 = 76.
static_assert(2 * (TitleRule + 1) + Title.size() + 2 == BoxWidth);

constexpr uint8_t BoxBackground = Blue;
constexpr uint8_t BoxColour = LightGreen;
constexpr uint8_t AboutColour = White;

// Resizing also cuts: a line over 70 characters loses its end.
std::string Padded(std::string_view line) {
  std::string text(line);
  text.resize(AboutWidth, ' ');
  return text;
}

}  // namespace

// Lines 16 to 18 stand 15 blanks in; the last one must leave room for
// start-up's "Press any key ..." at the end of its row.
constexpr AboutLines DesktopAboutLines = {
    "Mirolaz is based on the magic cube, the puzzle its inventor gave the",
    "world, known in its home country as the \"Buvos kocka\". It has been",
    "called the most amazing puzzle of the century, it was a world-wide fad",
    "in the late 1970s and the early 1980s, and it is as fascinating today",
    "as it ever was: a few turns, and the order of its colours is gone. The",
    "cube offers 43,252,003,274,489,856,000 patterns, so many that, looking",
    "at a hundred patterns a second, you would have had to start about when",
    "the universe was born to have seen them all by now. So take your time,",
    "and good luck!",
    "",
    "Mirolaz is written in C++20 with SDL2, for Linux on a modern PC. To",
    "play Mirolaz you need a mouse and a colour display. Comments are very",
    "welcome through the project. Instead of a donation: if you like the",
    "game, share it with a friend, who may well enjoy it just as much.",
    "Enjoy!",
    "               The Mirolaz project",
    "               Source: README.md; manual: man mirolaz",
    "               MIT licence; fonts: NOTICES.md",
};
static_assert(AboutLinesFit(DesktopAboutLines),
              "an about line is longer than the box holds");

const std::string IntroBoxTop =
    DoubleTopLeft + std::string(TitleRule, DoubleHorizontal) + TitleLeftJoin +
    std::string(Title) + TitleRightJoin +
    std::string(TitleRule, DoubleHorizontal) + DoubleTopRight;

const std::string IntroBoxMiddle =
    DoubleVertical + std::string(BoxWidth - 2, ' ') + DoubleVertical;

const std::string IntroBoxBottom = DoubleBottomLeft +
                                   std::string(BoxWidth - 2, DoubleHorizontal) +
                                   DoubleBottomRight;

std::string AboutText[18] = {
    Padded(DesktopAboutLines[0]),  Padded(DesktopAboutLines[1]),
    Padded(DesktopAboutLines[2]),  Padded(DesktopAboutLines[3]),
    Padded(DesktopAboutLines[4]),  Padded(DesktopAboutLines[5]),
    Padded(DesktopAboutLines[6]),  Padded(DesktopAboutLines[7]),
    Padded(DesktopAboutLines[8]),  Padded(DesktopAboutLines[9]),
    Padded(DesktopAboutLines[10]), Padded(DesktopAboutLines[11]),
    Padded(DesktopAboutLines[12]), Padded(DesktopAboutLines[13]),
    Padded(DesktopAboutLines[14]), Padded(DesktopAboutLines[15]),
    Padded(DesktopAboutLines[16]), Padded(DesktopAboutLines[17]),
};

// ResetToFreshProcess does not touch AboutText, so one call before the first run holds for the
// restarts too.
void UseAboutLines(const AboutLines& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    AboutText[k] = Padded(lines[k]);
  }
}

void ShowIntroScreen() {
  ClrScr();
  // 78 columns by 21 rows. The box takes columns 2 to 77 of them, so even its bottom row stops one
  // short of the right edge, where text could wrap and scroll the window.
  Window(2, 2, 79, 22);
  TextBackground(BoxBackground);
  ClrScr();
  TextColor(BoxColour);
  GotoXY(2, 1);
  Write(IntroBoxTop);
  GotoXY(2, 21);
  Write(IntroBoxBottom);
  for (uint8_t row = 2; row <= 20; ++row) {
    GotoXY(2, row);
    Write(IntroBoxMiddle);
  }
  TextColor(AboutColour);
  for (uint8_t k = 1; k <= 18; ++k) {
    // Rows 3 to 20 and columns 6 to 75, between the walls at 2 and 77. The prompt starts at column
    // 58 of row 20, so the last line has room for 52 characters of text.
    GotoXY(6, k + 2);
    Write(AboutText[k - 1]);
  }
}
