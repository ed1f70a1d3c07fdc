// The page's layout in headless Chromium on emulated phones, tablets and
// desktops: how much of the screen the picture takes, whole multiples where
// they lose little, targets big enough for a finger, the line for the
// pointer in hand, and every logical pixel reached by the pointer where
// the browser shows it.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "web/web_page.h"

namespace web {
namespace {

// What each device must get. A share is of the viewport's width or height
// (0: no goal); whole: every logical pixel an exact block of device pixels,
// the largest such that fits.
struct Case {
  Device device;
  bool fullScreen;
  double widthShare, heightShare;
  bool whole;
};

// clang-format off
const std::vector<Case> Cases = {
    {{"phone, portrait", 390, 844, 3, true}, false, 0.95, 0, false},
    {{"phone, landscape", 844, 390, 3, true}, false, 0, 0.75, false},
    {{"phone, landscape, full screen", 844, 390, 3, true}, true, 0, 0.90, false},
    {{"small phone, portrait", 360, 640, 2, true}, false, 0.95, 0, false},
    {{"small phone, landscape", 640, 360, 2, true}, false, 0, 0.75, false},
    {{"tablet, portrait", 820, 1180, 2, true}, false, 0.95, 0, false},
    {{"tablet, landscape", 1180, 820, 2, true}, false, 0, 0.85, true},
    {{"laptop", 1280, 800, 1, false}, false, 0, 0, true},
    {{"desktop, ratio 2", 1920, 1080, 2, false}, false, 0, 0, true},
    {{"desktop", 1024, 768, 1, false}, false, 0, 0, true},
    {{"desktop, tall", 1400, 1100, 1, false}, false, 0, 0, true},
    {{"desktop, ratio 1.5", 700, 560, 1.5, false}, false, 0, 0, true},
    {{"desktop, wide", 2000, 1100, 1, false}, false, 0, 0, true},
};
// clang-format on

BrowserOptions On(const Device& device) {
  BrowserOptions options;
  options.device = device;
  return options;
}

// The canvas, its room and the controls, in CSS pixels; the controls that
// show are listed with their boxes.
constexpr const char* Measure = R"((() => {
  const box = (e) => { const r = e.getBoundingClientRect();
                       return [r.left, r.top, r.width, r.height]; };
  const shown = (e) => e.offsetParent !== null;
  const canvas = document.getElementById('screen');
  return {
    canvas: box(canvas), pixels: [canvas.width, canvas.height],
    room: box(document.getElementById('room')),
    viewport: [innerWidth, innerHeight], ratio: devicePixelRatio,
    rendering: getComputedStyle(canvas).imageRendering,
    buttons: [...document.querySelectorAll('#commands button')]
                 .filter(shown).map(box),
    fullScreenButton: shown(document.getElementById('fullscreen'))
        ? box(document.getElementById('fullscreen')) : null,
    turn: shown(document.getElementById('turn')),
    line: document.getElementById('line').textContent,
    fullScreen: !!document.fullscreenElement,
  };
})())";

bool Overlap(const Json& a, const Json& b) {
  const double ax = a[0], ay = a[1], aw = a[2], ah = a[3];
  const double bx = b[0], by = b[1], bw = b[2], bh = b[3];
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

void TapAt(Browser& page, const Json& box) {
  const double x = box[0].get<double>() + box[2].get<double>() / 2;
  const double y = box[1].get<double>() + box[3].get<double>() / 2;
  page.Touch("touchStart", x, y);
  page.Touch("touchEnd", x, y);
}

void CheckLayout(const Case& c, const Json& got, bool scene) {
  const double ratio = got["ratio"];
  const double left = got["canvas"][0], top = got["canvas"][1];
  const double w = got["canvas"][2], h = got["canvas"][3];
  const double viewW = got["viewport"][0], viewH = got["viewport"][1];
  const int pixelsW = got["pixels"][0], pixelsH = got["pixels"][1];
  EXPECT_EQ(pixelsH, scene ? 480 : 400) << got.dump();
  // On whole device pixels, so that each shows one logical pixel whole.
  // (The layout keeps sizes in 64ths of a CSS pixel.)
  for (double v : {left, top, w, h}) {
    EXPECT_NEAR(v * ratio, std::round(v * ratio), 0.05) << got.dump();
  }
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + w, viewW + 1e-6);
  EXPECT_LE(top + h, viewH + 1e-6);
  EXPECT_TRUE(got["rendering"] == "pixelated" ||
              got["rendering"] == "crisp-edges")
      << got["rendering"];
  const double scale = w * ratio / pixelsW;
  // (Sizes may be cut to whole CSS pixels.)
  EXPECT_NEAR(h * ratio / pixelsH, scale, (ratio + 1) / pixelsH) << "not 4:3";
  if (c.whole) {
    const double roomW = got["room"][2].get<double>() * ratio;
    const double roomH = got["room"][3].get<double>() * ratio;
    EXPECT_NEAR(scale, std::round(scale), 1e-4) << got.dump();
    EXPECT_GE(std::round(scale), 1) << got.dump();
    EXPECT_TRUE((std::round(scale) + 1) * pixelsW > roomW + 1e-6 ||
                (std::round(scale) + 1) * pixelsH > roomH + 1e-6)
        << "a larger whole scale would fit: " << got.dump();
  }
  if (scene) {
    EXPECT_GE(w / viewW, c.widthShare) << got.dump();
    EXPECT_GE(h / viewH, c.heightShare) << got.dump();
  }
  // The controls: for a finger, five command buttons of at least 24x24
  // beside or under the picture, never over it.
  const Json& buttons = got["buttons"];
  EXPECT_EQ(buttons.size(), c.device.touch ? 5u : 0u) << got.dump();
  for (const Json& b : buttons) {
    EXPECT_GE(b[2].get<double>(), 24) << b.dump();
    EXPECT_GE(b[3].get<double>(), 24) << b.dump();
    EXPECT_FALSE(Overlap(b, got["canvas"])) << b.dump();
    EXPECT_LE(b[1].get<double>() + b[3].get<double>(), viewH + 1e-6)
        << "off the screen: " << b.dump();
  }
  if (!c.fullScreen && got["fullScreenButton"].is_array()) {
    EXPECT_FALSE(Overlap(got["fullScreenButton"], got["canvas"]));
    EXPECT_LE(got["fullScreenButton"][1].get<double>() +
                  got["fullScreenButton"][3].get<double>(),
              viewH + 1e-6);
  }
  const bool portraitPhone = c.device.touch && viewH > viewW;
  EXPECT_EQ(got["turn"].get<bool>(), portraitPhone) << got.dump();
  const std::string line = got["line"];
  if (c.device.touch) {
    EXPECT_NE(line.find("Tap"), std::string::npos) << line;
    EXPECT_NE(line.find("second finger"), std::string::npos) << line;
  } else {
    for (const char* word : {"Click", "left button", "ESC", "F11"}) {
      EXPECT_NE(line.find(word), std::string::npos) << word << ": " << line;
    }
  }
}

TEST(WebLayout, ThePictureFillsEachDeviceAndFingersGetButtonsBesideIt) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.device.name);
    PageRun run(On(c.device));
    std::string why;
    ASSERT_TRUE(run.Open(&why)) << why;
    if (c.fullScreen) {
      const Json shown = run.Page().Evaluate(Measure);
      ASSERT_TRUE(shown["fullScreenButton"].is_array()) << shown.dump();
      TapAt(run.Page(), shown["fullScreenButton"]);
      ASSERT_TRUE(run.Page().WaitFor("document.fullscreenElement"));
    }
    const Json front = run.Page().Evaluate(Measure);
    CheckLayout(c, front, false);
    // As its user would leave the front page.
    if (c.device.touch) {
      TapAt(run.Page(), front["canvas"]);
    } else {
      run.Key(' ');
    }
    ASSERT_TRUE(
        run.Page().WaitFor("document.getElementById('screen').height === 480"));
    const Json got = run.Page().Evaluate(Measure);
    CheckLayout(c, got, true);
    EXPECT_EQ(got["fullScreen"].get<bool>(), c.fullScreen);
    // The figures, for the notes.
    const double w = got["canvas"][2], h = got["canvas"][3];
    std::cout << "[layout] " << c.device.name << " " << c.device.width << "x"
              << c.device.height << " ratio " << c.device.ratio << ": scene "
              << w << "x" << h << " CSS px, " << w * c.device.ratio / 640
              << " device px a pixel, " << std::lround(100 * w / c.device.width)
              << "% of the width, " << std::lround(100 * h / c.device.height)
              << "% of the height\n";
    for (const Json& b : got["buttons"]) {
      std::cout << "[layout]   a command button " << b[2] << "x" << b[3]
                << " CSS px\n";
    }
    // The README's pictures of a phone.
    const char* dir = std::getenv("MIROLAZ_WEB_PHONE_SCREENSHOTS");
    if (dir && !c.fullScreen && c.device.width * c.device.height == 390 * 844) {
      const std::string name = c.device.width < c.device.height
                                   ? "/web_phone_portrait.png"
                                   : "/web_phone_landscape.png";
      std::ofstream(dir + name, std::ios::binary) << run.Page().Screenshot();
    }
  }
}

// A PNG's pixels as 0xRRGGBB.
std::vector<uint32_t> DecodePng(const std::string& data, int* width,
                                int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    throw std::runtime_error("not a PNG");
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("a broken PNG");
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  std::vector<uint32_t> rgb(bytes.size() / 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = uint32_t{bytes[i * 3]} << 16 | uint32_t{bytes[i * 3 + 1]} << 8 |
             bytes[i * 3 + 2];
  }
  return rgb;
}

// At a scale of 1.83 device pixels a logical pixel, some logical pixels are
// one device pixel wide and some two. The canvas shows a pattern that names
// each pixel's column and row in its colour; each device pixel of the
// screenshot names the logical pixel it shows, and a pointer at the middle
// of the device pixels that show a column (a row) must reach the program as
// that column (row).
TEST(WebLayout, EveryLogicalColumnAndRowIsReachedWhereItIsShown) {
  const Device phone{"phone, portrait, with a mouse", 390, 844, 3, false};
  PageRun run(On(phone));
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');
  ASSERT_TRUE(
      run.Page().WaitFor("document.getElementById('screen').height === 480"));
  // Drawn once the program waits, with the pointer's position kept where
  // the page hands it over.
  usleep(300000);
  run.Page().Evaluate(R"((() => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const image = context.createImageData(640, 480);
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        const at = (y * 640 + x) * 4;
        image.data[at] = x & 0xFF;
        image.data[at + 1] = (x >> 8) << 4 | (y >> 8);
        image.data[at + 2] = y & 0xFF;
        image.data[at + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    window.reached = [];
    const send = MirolazInput.send;
    MirolazInput.send = function (kind, button, x, y) {
      window.reached.push([x, y]);
      return send.call(this, kind, button, x, y);
    };
  })())");
  const Json layout = run.Page().Evaluate(Measure);
  const double ratio = layout["ratio"];
  const int left =
      static_cast<int>(std::lround(layout["canvas"][0].get<double>() * ratio));
  const int top =
      static_cast<int>(std::lround(layout["canvas"][1].get<double>() * ratio));
  const int w =
      static_cast<int>(std::lround(layout["canvas"][2].get<double>() * ratio));
  const int h =
      static_cast<int>(std::lround(layout["canvas"][3].get<double>() * ratio));
  const double scale = w / 640.0;
  ASSERT_GT(std::abs(scale - std::round(scale)), 0.05)
      << "not a fractional scale: " << scale;

  int shotW = 0, shotH = 0;
  const std::vector<uint32_t> shot =
      DecodePng(run.Page().Screenshot(), &shotW, &shotH);
  ASSERT_GE(shotW, left + w);
  ASSERT_GE(shotH, top + h);
  // Which device columns (rows) show each logical column (row), along the
  // middle row (column): the pattern's own colours only, no blend of two,
  // each logical pixel after the one before.
  const int middleRow = top + h / 2, middleColumn = left + w / 2;
  const auto columnOf = [](uint32_t rgb) {
    return int(rgb >> 16) | int(rgb >> 12 & 0xF) << 8;
  };
  const auto rowOf = [](uint32_t rgb) {
    return int(rgb & 0xFF) | int(rgb >> 8 & 0xF) << 8;
  };
  std::map<int, std::vector<int>> columns, rows;
  for (int d = 0; d < w; ++d) {
    const uint32_t rgb =
        shot[size_t(middleRow) * size_t(shotW) + size_t(left + d)];
    ASSERT_EQ(rowOf(rgb),
              rowOf(shot[size_t(middleRow) * size_t(shotW) + size_t(left)]))
        << "device column " << d << " shows 0x" << std::hex << rgb;
    const int last = columns.empty() ? 0 : columns.rbegin()->first;
    ASSERT_TRUE(columnOf(rgb) == last || columnOf(rgb) == last + 1)
        << "device column " << d << " shows 0x" << std::hex << rgb;
    columns[columnOf(rgb)].push_back(d);
  }
  for (int d = 0; d < h; ++d) {
    const uint32_t rgb =
        shot[size_t(top + d) * size_t(shotW) + size_t(middleColumn)];
    ASSERT_EQ(
        columnOf(rgb),
        columnOf(shot[size_t(top) * size_t(shotW) + size_t(middleColumn)]))
        << "device row " << d << " shows 0x" << std::hex << rgb;
    const int last = rows.empty() ? 0 : rows.rbegin()->first;
    ASSERT_TRUE(rowOf(rgb) == last || rowOf(rgb) == last + 1)
        << "device row " << d << " shows 0x" << std::hex << rgb;
    rows[rowOf(rgb)].push_back(d);
  }
  ASSERT_EQ(columns.size(), 640u) << "columns not shown";
  ASSERT_EQ(rows.size(), 480u) << "rows not shown";

  // Moves are delivered with the next frame, and those that come faster
  // than frames as one: each is awaited.
  size_t sent = 0;
  const auto move = [&](double x, double y) {
    run.Page().MouseMove(x, y);
    run.Page().Evaluate("new Promise((done) => requestAnimationFrame(done))");
    ++sent;
    return run.Page().WaitFor("window.reached.length >= " +
                              std::to_string(sent));
  };
  const double middleY = (middleRow + 0.5) / ratio;
  const double middleX = (middleColumn + 0.5) / ratio;
  for (const auto& [x, shownBy] : columns) {
    const int d = shownBy[shownBy.size() / 2];
    ASSERT_TRUE(move((left + d + 0.5) / ratio, middleY)) << "column " << x;
  }
  for (const auto& [y, shownBy] : rows) {
    const int d = shownBy[shownBy.size() / 2];
    ASSERT_TRUE(move(middleX, (top + d + 0.5) / ratio)) << "row " << y;
  }
  const Json reached = run.Page().Evaluate("window.reached");
  ASSERT_EQ(reached.size(), 640u + 480u);
  int wrong = 0;
  for (int x = 0; x < 640; ++x) {
    if (reached[size_t(x)][0] != x && ++wrong <= 5) {
      ADD_FAILURE() << "column " << x << " reached as " << reached[size_t(x)];
    }
  }
  for (int y = 0; y < 480; ++y) {
    if (reached[640 + size_t(y)][1] != y && ++wrong <= 10) {
      ADD_FAILURE() << "row " << y << " reached as "
                    << reached[640 + size_t(y)];
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace web
