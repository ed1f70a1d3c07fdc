// The text-mode front page.
#pragma once

#include <string>

extern const std::string IntroBoxTop;
extern const std::string IntroBoxMiddle;
extern const std::string IntroBoxBottom;
extern const std::string AboutText[18];

void ShowIntroScreen();
