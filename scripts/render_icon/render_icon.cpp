// Build tool: renders the application icon from the program's own
// start-up screen into <dir>/<n>x<n>/apps/mirolaz.png, or, with --source,
// into a C++ source that puts the window's icon into the program.
#include <iostream>
#include <string>

#include "icon_image.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--source") {
    const icon::Image image = icon::RenderIcon(icon::WindowIconSize);
    return !image.rgba.empty() && icon::WriteIconSource(image, argv[2]) ? 0 : 1;
  }
  if (argc != 2) {
    std::cerr << "usage: render_icon DIR | render_icon --source FILE\n";
    return 2;
  }
  return icon::RenderIcons(argv[1]) ? 0 : 1;
}
