// The icon's PNG files, through libpng (the page's build writes its own;
// see page_icons.cpp).
#include <png.h>

#include <iostream>

#include "icon_image.h"

namespace icon {

// The zero after the pixels is the row stride: libpng then takes the rows as packed, width times 4
// bytes each, as Image holds them.
bool WritePng(const Image& image, const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0,
                              nullptr) == 0) {
    std::cerr << "render_icon: " << path << ": " << png.message << '\n';
    return false;
  }
  return true;
}

// Prints nothing on failure, unlike WritePng. A file whose header cannot be read leaves image as
// it was; one that fails later has already changed its size and pixels.
bool ReadPng(const std::string& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  // Set before PNG_IMAGE_SIZE, which reckons the buffer from it: 16x16 takes 1024 bytes.
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) ==
      0) {
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace icon
