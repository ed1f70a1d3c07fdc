// Build tool: renders the application icon from the program's own
// start-up screen into <dir>/<n>x<n>/apps/mirolaz.png.
#include <iostream>

#include "icon_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: render_icon DIR\n";
    return 2;
  }
  return icon::RenderIcons(argv[1]) ? 0 : 1;
}
