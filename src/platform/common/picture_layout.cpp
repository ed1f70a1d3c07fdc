#include "platform/common/picture_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// Room left for the window's title bar and frame when the scale is chosen.
constexpr int FrameAllowance = 40;

// Rounds a quotient of non-negative numbers up.
int DivideUp(int64_t a, int64_t b) {
  return static_cast<int>((a + b - 1) / b);
}

// The largest 4:3 size that fits width x height, at least one pixel.
void FitPicture(int width, int height, int& w, int& h) {
  if (static_cast<int64_t>(width) * ScreenHeight <=
      static_cast<int64_t>(height) * ScreenWidth) {
    w = width;
    h = static_cast<int>(static_cast<int64_t>(width) * ScreenHeight /
                         ScreenWidth);
  } else {
    h = height;
    w = static_cast<int>(static_cast<int64_t>(height) * ScreenWidth /
                         ScreenHeight);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
}

// One logical row's pixels, each `scale` window pixels wide; the common
// scales get loops of their own, which the compiler unrolls.
template <int Scale>
void WidenBy(const uint8_t* source, int count, const uint32_t lut[16],
             uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    const uint32_t colour = lut[source[i] & 0x0F];
    for (int k = 0; k < Scale; ++k) out[i * Scale + k] = colour;
  }
}

void Widen(const uint8_t* source, int count, const uint32_t lut[16], int scale,
           uint32_t* out) {
  switch (scale) {
    case 1:
      return WidenBy<1>(source, count, lut, out);
    case 2:
      return WidenBy<2>(source, count, lut, out);
    case 3:
      return WidenBy<3>(source, count, lut, out);
    case 4:
      return WidenBy<4>(source, count, lut, out);
    default:
      for (int i = 0; i < count; ++i) {
        const uint32_t colour = lut[source[i] & 0x0F];
        for (int k = 0; k < scale; ++k) *out++ = colour;
      }
  }
}

}  // namespace

PictureLayout PictureLayout::ForWindow(int windowWidth, int windowHeight) {
  PictureLayout layout;
  int scale = std::min(windowWidth / ScreenWidth, windowHeight / ScreenHeight);
  if (scale >= 1) {
    layout.width = ScreenWidth * scale;
    layout.height = ScreenHeight * scale;
  } else {
    FitPicture(std::max(windowWidth, 1), std::max(windowHeight, 1),
               layout.width, layout.height);
  }
  layout.x = std::max(windowWidth - layout.width, 0) / 2;
  layout.y = std::max(windowHeight - layout.height, 0) / 2;
  return layout;
}

int PictureLayout::Scale() const {
  if (width % ScreenWidth != 0 || width / ScreenWidth * ScreenHeight != height)
    return 0;
  return width / ScreenWidth;
}

int PictureLayout::LogicalX(int windowX) const {
  int64_t inside = std::clamp(windowX - x, 0, width - 1);
  return static_cast<int>(inside * ScreenWidth / width);
}

int PictureLayout::LogicalY(int windowY) const {
  int64_t inside = std::clamp(windowY - y, 0, height - 1);
  return static_cast<int>(inside * ScreenHeight / height);
}

// Window pixel d (from the picture's edge) shows logical pixel
// d * 640 / width, rounded down; the first that shows n is therefore
// n * width / 640, rounded up.
int PictureLayout::WindowX(int n) const {
  return x + DivideUp(static_cast<int64_t>(n) * width, ScreenWidth);
}

int PictureLayout::WindowY(int n) const {
  return y + DivideUp(static_cast<int64_t>(n) * height, ScreenHeight);
}

PixelRect PictureLayout::InWindow(const PixelRect& logical) const {
  int left = WindowX(logical.x), top = WindowY(logical.y);
  return PixelRect{left, top, WindowX(logical.x + logical.w) - left,
                   WindowY(logical.y + logical.h) - top};
}

WindowPlacement PlaceWindow(const PixelRect& usable, int scale) {
  WindowPlacement place;
  if (scale > 0 &&
      (ScreenWidth * scale > usable.w || ScreenHeight * scale > usable.h)) {
    place.tooLarge = true;
    scale = 0;
  }
  if (scale <= 0) {
    scale = std::min(usable.w / ScreenWidth,
                     (usable.h - FrameAllowance) / ScreenHeight);
  }
  if (scale >= 1) {
    place.width = ScreenWidth * scale;
    place.height = ScreenHeight * scale;
  } else {
    FitPicture(std::max(usable.w, 1), std::max(usable.h, 1), place.width,
               place.height);
  }
  place.x = usable.x + std::max(usable.w - place.width, 0) / 2;
  place.y = usable.y + std::max(usable.h - place.height, 0) / 2;
  return place;
}

PixelRect ConvertArea(const uint8_t* pixels, const uint32_t lut[16],
                      const PictureLayout& layout, const PixelRect& logical,
                      uint8_t* window, int pitch) {
  const PixelRect out = layout.InWindow(logical);
  const int scale = layout.Scale();
  int lastRow = -1;
  const uint32_t* previous = nullptr;
  for (int wy = out.y; wy < out.y + out.h; ++wy) {
    uint32_t* row = reinterpret_cast<uint32_t*>(
                        window + static_cast<ptrdiff_t>(wy) * pitch) +
                    out.x;
    const int ly = layout.LogicalY(wy);
    if (ly == lastRow) {
      // The next window row of the same logical row: a copy.
      std::memcpy(row, previous, static_cast<size_t>(out.w) * sizeof *row);
      continue;
    }
    const uint8_t* source = pixels + static_cast<ptrdiff_t>(ly) * ScreenWidth;
    if (scale >= 1) {
      Widen(source + logical.x, logical.w, lut, scale, row);
    } else {
      for (int i = 0; i < out.w; ++i) {
        row[i] = lut[source[layout.LogicalX(out.x + i)] & 0x0F];
      }
    }
    lastRow = ly;
    previous = row;
  }
  return out;
}

void ChangedAreas::Forget() {
  shown_.clear();
}

const std::vector<PixelRect>& ChangedAreas::Take(const uint8_t* pixels) {
  constexpr int Columns = ScreenWidth / Tile, Rows = ScreenHeight / Tile;
  constexpr size_t Size = static_cast<size_t>(ScreenWidth) * ScreenHeight;
  changed_.clear();
  if (shown_.size() != Size) {
    shown_.assign(pixels, pixels + Size);
    changed_.push_back(PixelRect{0, 0, ScreenWidth, ScreenHeight});
    return changed_;
  }
  // Which tiles differ, a band of tile rows at a time; runs of them in a
  // band become a rectangle, which grows downwards while the band below
  // has the same run.
  size_t open = 0;  // rectangles from here on may still grow
  for (int band = 0; band < Rows; ++band) {
    bool dirty[Columns] = {};
    for (int y = band * Tile; y < (band + 1) * Tile; ++y) {
      const size_t at = static_cast<size_t>(y) * ScreenWidth;
      const uint8_t* now = pixels + at;
      const uint8_t* was = shown_.data() + at;
      for (int c = 0; c < Columns; ++c) {
        if (!dirty[c] && std::memcmp(now + c * Tile, was + c * Tile, Tile) != 0)
          dirty[c] = true;
      }
    }
    const size_t grown = changed_.size();
    for (int c = 0; c < Columns;) {
      if (!dirty[c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < Columns && dirty[end]) ++end;
      PixelRect run{c * Tile, band * Tile, (end - c) * Tile, Tile};
      auto above = std::find_if(
          changed_.begin() + static_cast<ptrdiff_t>(open),
          changed_.begin() + static_cast<ptrdiff_t>(grown),
          [&](const PixelRect& r) {
            return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
          });
      if (above != changed_.begin() + static_cast<ptrdiff_t>(grown)) {
        above->h += Tile;
      } else {
        changed_.push_back(run);
      }
      c = end;
    }
    // Only rectangles that reach this band can grow into the next.
    while (open < changed_.size() &&
           changed_[open].y + changed_[open].h < (band + 1) * Tile) {
      ++open;
    }
  }
  if (!changed_.empty()) std::memcpy(shown_.data(), pixels, Size);
  return changed_;
}

}  // namespace platform
