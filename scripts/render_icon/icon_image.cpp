#include "icon_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"

namespace icon {

namespace {

constexpr int Channels = 4;

size_t Offset(int width, int x, int y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(width) +
          static_cast<size_t>(x)) *
         Channels;
}

// An image of the size, every pixel transparent black.
Image Transparent(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(Offset(width, 0, height), 0);
  return image;
}

uint8_t ToByte(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// How much of the source pixel [index, index + 1) lies in [start, end).
double Coverage(int index, double start, double end) {
  return std::max(0.0,
                  std::min(end, index + 1.0) - std::max(start, 1.0 * index));
}

}  // namespace

bool DrawStartScreen() {
  if (RegisterBGIdriver(&EgaVgaDriver) < 0) {
    std::cerr << "render_icon: EGA/VGA: " << GraphErrorMsg(GraphResult())
              << '\n';
    return false;
  }
  if (RegisterBGIfont(&TriplexFontData) < 0) {
    std::cerr << "render_icon: Triplex: " << GraphErrorMsg(GraphResult())
              << '\n';
    return false;
  }
  int16_t driver = VGA;
  int16_t mode = VGAHi;
  InitGraph(driver, mode, "");
  const int16_t code = GraphResult();
  if (code != grOk) {
    std::cerr << "render_icon: graphics error: " << GraphErrorMsg(code) << '\n';
    return false;
  }
  MaxX = GetMaxX();
  MaxY = GetMaxY();
  ComputeLayout();
  DrawScene();
  return true;
}

Image CutOut(const uint8_t* pixels, const uint32_t rgb[16], ScreenRect area,
             int size) {
  Image image = Transparent(size, size);
  const int width = area.right - area.left + 1;
  const int height = area.bottom - area.top + 1;
  const int left = (size - width) / 2;
  const int top = (size - height) / 2;
  for (int y = 0; y < height; ++y) {
    const int screenY = area.top + y;
    if (top + y < 0 || top + y >= size || screenY < 0 ||
        screenY >= platform::ScreenHeight) {
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const int screenX = area.left + x;
      if (left + x < 0 || left + x >= size || screenX < 0 ||
          screenX >= platform::ScreenWidth) {
        continue;
      }
      const uint8_t colour =
          pixels[screenY * platform::ScreenWidth + screenX] & 0x0F;
      if (colour == GroundColour) continue;
      uint8_t* out = &image.rgba[Offset(size, left + x, top + y)];
      out[0] = static_cast<uint8_t>(rgb[colour] >> 16);
      out[1] = static_cast<uint8_t>(rgb[colour] >> 8);
      out[2] = static_cast<uint8_t>(rgb[colour]);
      out[3] = 255;
    }
  }
  return image;
}

Image Downscale(const Image& source, int width, int height) {
  Image target = Transparent(width, height);
  const double scaleX = 1.0 * source.width / width;
  const double scaleY = 1.0 * source.height / height;
  for (int ty = 0; ty < height; ++ty) {
    const double top = ty * scaleY;
    const double bottom = (ty + 1) * scaleY;
    for (int tx = 0; tx < width; ++tx) {
      const double left = tx * scaleX;
      const double right = (tx + 1) * scaleX;
      double area = 0;
      double alpha = 0;
      double colour[3] = {0, 0, 0};
      for (int sy = static_cast<int>(top); sy < source.height && sy < bottom;
           ++sy) {
        const double coverY = Coverage(sy, top, bottom);
        for (int sx = static_cast<int>(left); sx < source.width && sx < right;
             ++sx) {
          const double weight = coverY * Coverage(sx, left, right);
          const uint8_t* in = &source.rgba[Offset(source.width, sx, sy)];
          const double opaque = weight * in[3];
          area += weight;
          alpha += opaque;
          for (int c = 0; c < 3; ++c) colour[c] += opaque * in[c];
        }
      }
      uint8_t* out = &target.rgba[Offset(width, tx, ty)];
      if (area <= 0 || alpha <= 0) continue;
      for (int c = 0; c < 3; ++c) out[c] = ToByte(colour[c] / alpha);
      out[3] = ToByte(alpha / area);
    }
  }
  return target;
}

int DrawnColour(char letter) {
  switch (letter) {
    case '#':
      return 13;
    case 'r':
      return 4;
    case 'y':
      return 14;
    case 'w':
      return 15;
    default:
      return -1;
  }
}

Image DrawIcon(const uint32_t rgb[16]) {
  Image image = Transparent(DrawnSize, DrawnSize);
  for (int y = 0; y < DrawnSize; ++y) {
    for (int x = 0; x < DrawnSize; ++x) {
      const int colour = DrawnColour(DrawnIcon[y][x]);
      if (colour < 0) continue;
      uint8_t* out = &image.rgba[Offset(DrawnSize, x, y)];
      out[0] = static_cast<uint8_t>(rgb[colour] >> 16);
      out[1] = static_cast<uint8_t>(rgb[colour] >> 8);
      out[2] = static_cast<uint8_t>(rgb[colour]);
      out[3] = 255;
    }
  }
  return image;
}

Image RenderMaster(uint32_t rgb[16]) {
  platform::ScriptedBackend backend;
  if (!DrawStartScreen()) return Image{};
  platform::PaletteRgb(rgb);
  Image master = CutOut(platform::Pixels(), rgb, CubeViewArea, MasterSize);
  CloseGraph();
  return master;
}

Image Enlarge(const Image& source, int factor) {
  Image target = Transparent(source.width * factor, source.height * factor);
  for (int y = 0; y < target.height; ++y) {
    for (int x = 0; x < target.width; ++x) {
      const uint8_t* in =
          &source.rgba[Offset(source.width, x / factor, y / factor)];
      std::copy(in, in + Channels, &target.rgba[Offset(target.width, x, y)]);
    }
  }
  return target;
}

Image OnGround(const Image& source, uint32_t ground, int size) {
  Image target = Transparent(size, size);
  const int left = (size - source.width) / 2;
  const int top = (size - source.height) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint8_t* out = &target.rgba[Offset(size, x, y)];
      const int sx = x - left, sy = y - top;
      const uint8_t* in =
          sx >= 0 && sx < source.width && sy >= 0 && sy < source.height
              ? &source.rgba[Offset(source.width, sx, sy)]
              : nullptr;
      const int alpha = in ? in[3] : 0;
      for (int c = 0; c < 3; ++c) {
        const int under = static_cast<int>(ground >> (16 - 8 * c) & 0xFF);
        out[c] = static_cast<uint8_t>(
            (under * (255 - alpha) + (in ? in[c] : 0) * alpha + 127) / 255);
      }
      out[3] = 255;
    }
  }
  return target;
}

bool RenderIcons(const std::string& dir) {
  uint32_t rgb[16];
  const Image master = RenderMaster(rgb);
  if (master.rgba.empty()) return false;

  for (int size : IconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(dir) / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::cerr << "render_icon: " << folder.string() << ": " << error.message()
                << '\n';
      return false;
    }
    const Image picture = size == DrawnSize ? DrawIcon(rgb)
                          : size == master.width
                              ? master
                              : Downscale(master, size, size);
    if (!WritePng(picture, (folder / "mirolaz.png").string())) return false;
  }
  return true;
}

}  // namespace icon

namespace icon {

Image RenderIcon(int size) {
  uint32_t rgb[16];
  const Image master = RenderMaster(rgb);
  if (master.rgba.empty()) return Image{};
  if (size == DrawnSize) return DrawIcon(rgb);
  return size == master.width ? master : Downscale(master, size, size);
}

bool WriteIconSource(const Image& image, const std::string& path) {
  std::ofstream out(path);
  out << "// Made by render_icon from the start-up screen; do not edit.\n"
      << "#include \"platform/sdl/window_icon.h\"\n\n"
      << "namespace platform {\n\nnamespace {\n"
      << "constexpr uint8_t Pixels[] = {";
  for (size_t i = 0; i < image.rgba.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(image.rgba[i])
        << ',';
  }
  out << "\n};\n}  // namespace\n\n"
      << "WindowIcon TheWindowIcon() {\n"
      << "  return WindowIcon{" << image.width << ", Pixels};\n}\n\n"
      << "}  // namespace platform\n";
  out.close();
  if (!out) {
    std::cerr << "render_icon: " << path << ": cannot be written\n";
    return false;
  }
  return true;
}

}  // namespace icon
