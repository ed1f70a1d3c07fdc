// Writes the front page, as the text screen shows it while it waits for
// its key, to a PNG:
//   render_front_page docs/front_page.png
#include <cstdio>
#include <vector>

#include "icon_image.h"
#include "platform/common/console_picture.h"
#include "platform/scripted/scripted_backend.h"
#include "support/scripted/session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render_front_page FILE.png\n", stderr);
    return 2;
  }
  platform::ScriptedBackend backend;  // no key: the page waits for one
  if (RunSession(backend) != -1) {
    std::fputs("render_front_page: the program ended at its front page\n",
               stderr);
    return 1;
  }
  std::vector<uint32_t> rgb(static_cast<size_t>(platform::ConsolePictureWidth) *
                            platform::ConsolePictureHeight);
  platform::DrawConsolePicture(rgb.data());
  icon::Image image;
  image.width = platform::ConsolePictureWidth;
  image.height = platform::ConsolePictureHeight;
  for (uint32_t pixel : rgb) {
    image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(pixel >> 16),
                                         static_cast<uint8_t>(pixel >> 8),
                                         static_cast<uint8_t>(pixel), 255});
  }
  return icon::WritePng(image, argv[1]) ? 0 : 1;
}
