// The text-mode front page.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

extern const std::string IntroBoxTop;
extern const std::string IntroBoxMiddle;
extern const std::string IntroBoxBottom;

// The about page's eighteen lines as written, each at most 70 characters.
using AboutLines = std::array<std::string_view, 18>;
constexpr std::size_t AboutWidth = 70;
constexpr bool AboutLinesFit(const AboutLines& lines) {
  for (std::string_view line : lines) {
    if (line.size() > AboutWidth) return false;
  }
  return true;
}

// The desktop's about page. An entry that runs the program elsewhere
// chooses its own lines before the program first shows the front page.
extern const AboutLines DesktopAboutLines;
void UseAboutLines(const AboutLines& lines);

// The chosen lines, each filled with blanks to 70 characters.
extern std::string AboutText[18];

void ShowIntroScreen();
