// The picture in a window of any size: where it stands, which logical
// pixel each window pixel shows (and so where a click lands), where the
// window goes on a screen, the conversion of changed parts, and which
// parts changed.
#include "platform/common/picture_layout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/sdl/sdl_input.h"
#include "platform/sdl/window_keys.h"

namespace {

using platform::ChangedAreas;
using platform::PictureLayout;
using platform::PixelRect;
using platform::ScreenHeight;
using platform::ScreenWidth;

// The scale is the smaller of width / 640 and height / 480, rounded down: 1920x1080 gives min(3,
// 2) = 2, a picture of 1280x960 at (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. Below 1 the
// scale reads 0 and the picture keeps its 4:3 shape, rounded down but at least one pixel each way:
// 300x400 shows 300x225, with (400 - 225) / 2 = 87 rows above it.
TEST(PictureLayout, TheLargestWholeScaleCentredElseScaledDownWhole) {
  const struct {
    int width, height;
    PixelRect picture;
    int scale;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}, 1},
      {1280, 960, {0, 0, 1280, 960}, 2},
      {1000, 700, {180, 110, 640, 480}, 1},
      {1920, 1080, {320, 60, 1280, 960}, 2},
      {3840, 2160, {640, 120, 2560, 1920}, 4},
      {1279, 2000, {319, 760, 640, 480}, 1},
      {400, 300, {0, 0, 400, 300}, 0},
      {500, 300, {50, 0, 400, 300}, 0},
      {300, 400, {0, 87, 300, 225}, 0},
      {639, 480, {0, 0, 639, 479}, 0},
      {1, 1, {0, 0, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    const PictureLayout layout = PictureLayout::ForWindow(c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ((PixelRect{layout.x, layout.y, layout.width, layout.height}),
              c.picture);
    EXPECT_EQ(layout.Scale(), c.scale);
  }
}

TEST(PictureLayout, EveryWindowPixelShowsTheLogicalPixelAClickThereGets) {
  // At every size, the window pixels that show logical column n are the
  // run from WindowX(n) to WindowX(n + 1), and LogicalX gives n for each:
  // what is drawn there is what a click there hits.
  for (int width : {640, 1280, 1920, 400, 333, 639, 1}) {
    // Width 1 would give 3 / 4 = 0 rows, so the height is held at 1.
    const int height = width * 3 / 4 > 0 ? width * 3 / 4 : 1;
    // The 7 spare columns leave bars beside the picture. The height can make it narrower than the
    // listed width: 333 gives 249 rows, which hold a picture 332 wide, so the trace names the
    // layout's own width.
    const PictureLayout layout = PictureLayout::ForWindow(width + 7, height);
    SCOPED_TRACE("picture width " + std::to_string(layout.width));
    int covered = 0;
    for (int n = 0; n < ScreenWidth; ++n) {
      // In a scaled-down picture many logical columns have no window pixel: WindowX(n) equals
      // WindowX(n + 1) and the run is empty.
      for (int w = layout.WindowX(n); w < layout.WindowX(n + 1); ++w) {
        ASSERT_EQ(layout.LogicalX(w), n) << "window column " << w;
        ++covered;
      }
    }
    // The check inside the loop sees just the columns that the runs reach, so the count is needed
    // to show that the runs leave no gap.
    EXPECT_EQ(covered, layout.width) << "window columns shown twice or never";
    // Outside the picture: its nearest edge.
    const int right = layout.x + layout.width - 1;
    const int bottom = layout.y + layout.height - 1;
    EXPECT_EQ(layout.LogicalX(-5), 0) << "left of the picture";
    // Compared with the edge pixel's own answer, not with 639, because a scaled-down picture may
    // not show the last logical column: one that is a single pixel wide shows column 0 alone.
    EXPECT_EQ(layout.LogicalX(right + 100), layout.LogicalX(right));
    EXPECT_EQ(layout.LogicalY(-1), 0);
    EXPECT_EQ(layout.LogicalY(bottom + 100), layout.LogicalY(bottom));
    if (layout.Scale() >= 1) {
      EXPECT_EQ(layout.LogicalX(right), ScreenWidth - 1);
      EXPECT_EQ(layout.LogicalY(bottom), ScreenHeight - 1);
    }
  }
}

// Scale 0 lets PlaceWindow choose, and it then leaves room for a title bar: on 1280x980 scale 2
// would leave 20 rows, so it takes 1. A fixed scale needs only the picture to fit, so 2 is granted
// there, at y = (980 - 960) / 2 = 10. One that does not fit falls back and sets tooLarge: 3 on
// 1900x2000 needs 1920 columns and becomes 2. Positions count from the usable area's corner: with
// a panel of 30 rows, y = 30 + (738 - 480) / 2 = 159.
TEST(PlaceWindow, OnTheScreenCentredWhereItFitsAtItsTopLeftWhereNot) {
  const struct {
    const char* name;
    PixelRect usable;
    int scale;
    platform::WindowPlacement place;  // tooLarge: the scale was not taken
  } cases[] = {
      {"scale 1 on 1024x768", {0, 0, 1024, 768}, 0, {192, 144, 640, 480}},
      {"scale 2 on 1920x1080", {0, 0, 1920, 1080}, 0, {320, 60, 1280, 960}},
      {"1280x980 keeps room for a title bar",
       {0, 0, 1280, 980},
       0,
       {320, 250, 640, 480}},
      {"a panel at the top", {0, 30, 1024, 738}, 0, {192, 159, 640, 480}},
      {"a second screen", {1920, 0, 1024, 768}, 0, {2112, 144, 640, 480}},
      {"320x240: as big as fits", {0, 0, 320, 240}, 0, {0, 0, 320, 240}},
      {"640x480 exactly", {0, 0, 640, 480}, 0, {0, 0, 640, 480}},
      {"a fixed scale too big for the screen gets the largest that fits",
       {0, 0, 1024, 768},
       2,
       {192, 144, 640, 480, true}},
      {"scale 8 on 1024x768", {0, 0, 1024, 768}, 8, {192, 144, 640, 480, true}},
      {"a fixed scale too big for a small screen",
       {0, 0, 320, 240},
       1,
       {0, 0, 320, 240, true}},
      {"a fixed scale too wide for the screen",
       {0, 0, 1900, 2000},
       3,
       {310, 520, 1280, 960, true}},
      {"a fixed scale that fits",
       {0, 0, 3840, 2160},
       3,
       {960, 360, 1920, 1440}},
      {"a fixed scale that fits the screen but for the title bar",
       {0, 0, 1280, 980},
       2,
       {0, 10, 1280, 960}},
  };
  for (const auto& c : cases) {
    const platform::WindowPlacement got =
        platform::PlaceWindow(c.usable, c.scale);
    EXPECT_EQ((PixelRect{got.x, got.y, got.width, got.height}),
              (PixelRect{c.place.x, c.place.y, c.place.width, c.place.height}))
        << c.name;
    EXPECT_EQ(got.tooLarge, c.place.tooLarge) << c.name;
  }
}

// A picture whose every pixel differs from its neighbours, so that a pixel
// out of place shows.
std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> pixels(static_cast<size_t>(ScreenWidth) * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // A step right adds 7 and a step down adds 3, neither a multiple of 16, so neighbours
      // differ; the remainder keeps each value a valid index into the 16 colours.
      pixels[static_cast<size_t>(y) * ScreenWidth + x] =
          static_cast<uint8_t>((x * 7 + y * 3) % 16);
    }
  }
  return pixels;
}

TEST(ConvertArea, EachWindowPixelGetsTheColourOfTheLogicalPixelItShows) {
  const std::vector<uint8_t> pixels = Pattern();
  uint32_t lut[16];
  // The top byte runs from 1 to 16, so no colour is 0 and a converted pixel can be told from an
  // untouched one.
  for (uint32_t i = 0; i < 16; ++i) lut[i] = 0x01000000u * (i + 1);
  // The whole screen, a part inside it, and a part that ends exactly at the bottom right corner
  // (624 + 16 = 640, 464 + 16 = 480).
  const PixelRect areas[] = {
      {0, 0, ScreenWidth, ScreenHeight}, {16, 32, 48, 16}, {624, 464, 16, 16}};
  for (int width : {640, 1280, 1920, 400, 301}) {
    const int height = width * 3 / 4;
    // The spare 3 columns and 5 rows move the picture off the window's corner: in 643x485 it
    // stands at 1,2, so a conversion that ignored the layout's offset would fail.
    const PictureLayout layout =
        PictureLayout::ForWindow(width + 3, height + 5);
    // The pitch is in bytes, 4 a pixel and 8 more at the end of each row; stepping rows by the
    // window's width alone would slant the picture.
    const int pitch = (width + 3) * 4 + 8;  // rows may be padded
    for (const PixelRect& area : areas) {
      SCOPED_TRACE("picture width " + std::to_string(width) + ", area at " +
                   std::to_string(area.x) + "," + std::to_string(area.y));
      std::vector<uint8_t> window(static_cast<size_t>(pitch) * (height + 5), 0);
      // The area goes in as logical pixels; what comes back is the part of the window that was
      // written.
      const PixelRect out = platform::ConvertArea(pixels.data(), lut, layout,
                                                  area, window.data(), pitch);
      EXPECT_EQ(out, layout.InWindow(area));
      for (int wy = 0; wy < height + 5; ++wy) {
        for (int wx = 0; wx < width + 3; ++wx) {
          uint32_t got;
          // Copied out because the buffer holds bytes: reading it through a uint32_t pointer would
          // break C++'s aliasing rules.
          std::memcpy(&got, &window[static_cast<size_t>(wy) * pitch + wx * 4],
                      4);
          const bool inside = wx >= out.x && wx < out.x + out.w &&
                              wy >= out.y && wy < out.y + out.h;
          // Worked backwards from the window pixel with the same LogicalX and LogicalY that place
          // a click. Outside the returned rectangle the buffer must still hold its initial 0.
          const uint32_t want =
              inside ? lut[pixels[static_cast<size_t>(layout.LogicalY(wy)) *
                                      ScreenWidth +
                                  layout.LogicalX(wx)]]
                     : 0;
          ASSERT_EQ(got, want) << "window pixel " << wx << "," << wy;
        }
      }
    }
  }
}

// Take compares the picture with the one it was last given, so each expectation below covers only
// the pixels changed since the Take before it, and the order of the steps matters.
TEST(ChangedAreas, OnlyTheTilesThatChangedInFewRectangles) {
  std::vector<uint8_t> pixels = Pattern();
  ChangedAreas changes;
  ASSERT_EQ(changes.Take(pixels.data()),
            (std::vector<PixelRect>{{0, 0, ScreenWidth, ScreenHeight}}))
      << "the first picture is all new";
  EXPECT_TRUE(changes.Take(pixels.data()).empty()) << "nothing changed";

  auto set = [&](int x, int y) {
    // The exclusive or changes any value and keeps 0 to 15 within that range, but a second call on
    // the same pixel puts it back.
    pixels[static_cast<size_t>(y) * ScreenWidth + x] ^= 0x0F;
  };
  // The tiles from (left, top) to (right, bottom), inclusive.
  constexpr int T = ChangedAreas::Tile;
  // Rounds the first corner down and the last one up to whole tiles. If T were 16, tiles(20, 30,
  // 59, 69) would start at 16,16 and be (3 + 1 - 1) * 16 = 48 wide and (4 + 1 - 1) * 16 = 64 high.
  auto tiles = [](int left, int top, int right, int bottom) {
    return PixelRect{left / T * T, top / T * T, (right / T + 1 - left / T) * T,
                     (bottom / T + 1 - top / T) * T};
  };
  // One pixel: its tile.
  set(100, 50);
  EXPECT_EQ(changes.Take(pixels.data()),
            (std::vector<PixelRect>{tiles(100, 50, 100, 50)}));
  // A block across tile borders: one rectangle of whole tiles.
  for (int y = 30; y < 70; ++y) {
    for (int x = 20; x < 60; ++x) set(x, y);
  }
  EXPECT_EQ(changes.Take(pixels.data()),
            (std::vector<PixelRect>{tiles(20, 30, 59, 69)}));
  // Two apart on a row, and the last pixel of the screen.
  set(0, 0);
  set(639, 0);
  set(639, 479);
  // The vectors are compared in order, so the rectangles must come from top to bottom and, within
  // a row, from left to right.
  EXPECT_EQ(changes.Take(pixels.data()),
            (std::vector<PixelRect>{tiles(0, 0, 0, 0), tiles(639, 0, 639, 0),
                                    tiles(639, 479, 639, 479)}));
  // An L shape: the column below a wider run stays apart.
  for (int x = 0; x < 64; ++x) set(x, 100);
  // This flips the corner pixel (0, 100) back, but its neighbours still mark that tile. The tile
  // row holding y = 100 belongs to the wide rectangle, so the narrow one starts one tile lower.
  for (int y = 100; y < 160; ++y) set(0, y);
  EXPECT_EQ(changes.Take(pixels.data()),
            (std::vector<PixelRect>{tiles(0, 100, 63, 100),
                                    tiles(0, 100 / T * T + T, 0, 159)}));
  changes.Forget();
  EXPECT_EQ(changes.Take(pixels.data()).size(), 1u) << "forgotten: all new";
}

// SDL's points are multiplied by the pixels per point and then mapped by the layout, rounding down
// at the end: 685 * 1.5 = 1027.5, and at scale 3 that is 342.5, so 342. In the bar, x = 10 lies
// left of the picture's 320 and gives 0, while y is (500 - 60) / 2 = 220.
TEST(SdlInputPointer, PositionsMapThroughThePicturesPlaceAndTheHighDpiRatio) {
  const struct {
    const char* name;
    int windowWidth, windowHeight;  // pixels
    double pixelsPerPoint;
    int pointX, pointY;  // where SDL reports the press
    int x, y;            // the logical pixel
  } cases[] = {
      {"scale 1", 640, 480, 1, 514, 304, 514, 304},
      {"scale 2 in 1920x1080", 1920, 1080, 1, 320 + 1028, 60 + 608, 514, 304},
      {"the bar left of the picture", 1920, 1080, 1, 10, 500, 0, 220},
      {"HiDPI: 2 pixels a point", 1280, 960, 2, 514, 304, 514, 304},
      {"HiDPI, 1.5 pixels a point", 1920, 1440, 1.5, 685, 405, 342, 202},
      {"scaled down to 400x300", 400, 300, 1, 322, 190, 515, 304},
  };
  for (const auto& c : cases) {
    platform::SdlInput input;
    input.SetPictureLayout(
        PictureLayout::ForWindow(c.windowWidth, c.windowHeight),
        c.pixelsPerPoint, c.pixelsPerPoint);
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = c.pointX;
    event.button.y = c.pointY;
    std::deque<platform::InputEvent> out;
    input.Translate(event, out);
    // Stops the test here if nothing came out, since out[0] on an empty deque is undefined.
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].x, c.x) << c.name;
    EXPECT_EQ(out[0].y, c.y) << c.name;
  }
}

// Num Lock is ignored and either Alt will do, but a further Ctrl or Shift leaves the key to the
// program: Ctrl+Alt+Enter contains Alt+Enter and still must not match.
TEST(WindowKeys, F11AndAltEnterAreTheWindowsOwnOtherKeysAreNot) {
  const struct {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    bool own;
  } cases[] = {
      {"F11", SDLK_F11, KMOD_NONE, true},
      {"F11 with Num Lock", SDLK_F11, KMOD_NUM, true},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, true},
      {"AltGr+Enter", SDLK_RETURN, KMOD_RALT, true},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, true},
      {"Enter", SDLK_RETURN, KMOD_NONE, false},
      {"Ctrl+Alt+Enter", SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false},
      {"Shift+F11", SDLK_F11, KMOD_LSHIFT, false},
      {"Alt+F11", SDLK_F11, KMOD_LALT, false},
      {"F10", SDLK_F10, KMOD_NONE, false},
      {"F12", SDLK_F12, KMOD_NONE, false},
      {"Alt+A", SDLK_a, KMOD_LALT, false},
  };
  for (const auto& c : cases) {
    SDL_Keysym key = {};
    key.sym = c.key;
    key.mod = c.modifiers;
    EXPECT_EQ(platform::IsFullScreenKey(key), c.own) << c.name;
  }
}

}  // namespace
