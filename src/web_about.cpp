/*
 * Derives the browser's about lines from the desktop's by replacing six of the eighteen.
 */
#include "web_about.h"

// The desktop lines are constexpr, so they are ready whichever file is initialised first.
const AboutLines WebAboutLines = [] {
  AboutLines lines = DesktopAboutLines;
  lines[10] =
      "Mirolaz is written in C++20 and runs in the browser, as WebAssembly.";
  lines[11] = "To play Mirolaz you need a mouse or a touch screen; nothing to";
  lines[12] =
      "install. Comments are very welcome through the project. If you like";
  lines[13] =
      "the game, share it with a friend, who may well enjoy it as much.";
  lines[16] = "               Licence and notices: linked from this page";
  lines[17] = "               MIT licence; source: the project";
  return lines;
}();
