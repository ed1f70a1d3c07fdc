// A snapshot of the screen as the player would see it, for tests and docs.
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/scripted/scripted_backend.h"

namespace platform {

bool WriteScreenPng(const std::string& path) {
  uint32_t rgb[16];
  PaletteRgb(rgb);
  const uint8_t* pixels = Pixels();
  std::vector<uint8_t> image(size_t{ScreenWidth} * ScreenHeight * 3);
  for (size_t i = 0; i < size_t{ScreenWidth} * ScreenHeight; ++i) {
    // The mask keeps the index inside the sixteen entries of rgb. A colour holds red in bits 16 to
    // 23, green in 8 to 15 and blue in 0 to 7, so 0xFFAA55 becomes the bytes FF, AA, 55.
    const uint32_t colour = rgb[pixels[i] & 0x0F];
    image[3 * i] = static_cast<uint8_t>(colour >> 16);
    image[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    image[3 * i + 2] = static_cast<uint8_t>(colour);
  }

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = ScreenWidth;
  png.height = ScreenHeight;
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng work it out from width and format, which fits rows packed
  // without padding.
  const bool written = png_image_write_to_file(&png, path.c_str(), 0,
                                               image.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

}  // namespace platform
