// Build tool of the page (cross-built, run under node as the font
// generator is): the page's icons, cut from the program's own start-up
// screen as the desktop's are, into DIR:
//   icon-16.png            the one drawn for its size, the page's favicon
//   icon-192.png           reduced from the screen's cube
//   icon-512.png           the screen's cube, every pixel doubled
//   icon-maskable-512.png  the cube on the screen's ground, small enough
//                          for the circle a launcher may cut out of it
// The PNGs are compressed by node's zlib: the cross-built program has no
// libpng.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "icon_image.h"

// zlib's deflate of data into out; its length, or -1 when out is too small.
EM_JS(int, page_icons_deflate,
      (const uint8_t* data, int size, uint8_t* out, int capacity), {
        const packed = require('zlib').deflateSync(
            HEAPU8.subarray(data, data + size), {level : 9});
        if (packed.length > capacity) return -1;
        HEAPU8.set(packed, out);
        return packed.length;
      });

namespace {

uint32_t Crc(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes)
    c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>(value >> shift & 0xFF));
  }
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  Put32(png, Crc(body));
}

}  // namespace

namespace icon {

// An RGBA PNG, 8 bits a channel, every row unfiltered.
bool WritePng(const Image& image, const std::string& path) {
  std::vector<uint8_t> rows;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  rows.reserve((stride + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(0);
    const auto row = image.rgba.begin() + static_cast<ptrdiff_t>(stride * y);
    rows.insert(rows.end(), row, row + static_cast<ptrdiff_t>(stride));
  }
  std::vector<uint8_t> packed(rows.size() + rows.size() / 100 + 64);
  const int length =
      page_icons_deflate(rows.data(), static_cast<int>(rows.size()),
                         packed.data(), static_cast<int>(packed.size()));
  if (length < 0) {
    std::cerr << "page_icons: " << path << ": cannot be compressed\n";
    return false;
  }
  std::string header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // RGBA, 8 bits
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", std::string(packed.begin(), packed.begin() + length));
  Chunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << png;
  out.close();
  if (!out) {
    std::cerr << "page_icons: " << path << ": cannot be written\n";
    return false;
  }
  return true;
}

}  // namespace icon

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: page_icons DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  uint32_t rgb[16];
  const icon::Image master = icon::RenderMaster(rgb);
  if (master.rgba.empty()) return 1;
  // The maskable icon's safe zone is the circle of 80 % of its width: the
  // cube at 5/4 of the screen's size has its corners inside it.
  constexpr int MaskableSize = 512;
  const icon::Image larger = icon::Downscale(
      icon::Enlarge(master, 5), master.width * 5 / 4, master.height * 5 / 4);
  const struct {
    const char* name;
    icon::Image image;
  } icons[] = {
      {"icon-16.png", icon::DrawIcon(rgb)},
      {"icon-192.png", icon::Downscale(master, 192, 192)},
      {"icon-512.png", icon::Enlarge(master, 2)},
      {"icon-maskable-512.png",
       icon::OnGround(larger, rgb[icon::GroundColour], MaskableSize)},
  };
  for (const auto& i : icons) {
    if (!icon::WritePng(i.image, dir + "/" + i.name)) return 1;
  }
  return 0;
}
