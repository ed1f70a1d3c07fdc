/*
 * Drives the program's web page in a browser and checks its canvas against the same program run on
 * the scripted backend. PageRun serves the page, opens it, turns inputs into browser events and
 * polls the canvas until it matches or a deadline passes. Text screens are compared pixel by
 * pixel, scenes by a hash worked out on both sides, with the pixels fetched once the time is up.
 * Expected text pictures come from console state that a scripted run leaves behind, so they must
 * be drawn before another run changes it. Open comes before any input or wait.
 */
#include "web/web_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <sstream>

#include "platform/common/console_picture.h"
#include "shell/intro_screen.h"
#include "support/scripted/session.h"
#include "web_about.h"

namespace web {

namespace {

// An empty result means the pictures are equal, which WaitForText relies on. Sizes are compared
// first, so one index is valid in both vectors.
std::string DescribeTextDifference(const std::vector<uint32_t>& got,
                                   const std::vector<uint32_t>& expected) {
  if (got.size() != expected.size()) {
    return "the canvas holds " + std::to_string(got.size()) +
           " pixels, not the text screen's " + std::to_string(expected.size());
  }
  size_t count = 0, first = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      if (count++ == 0) first = i;
    }
  }
  if (count == 0) return "";
  std::ostringstream out;
  // Pixel coordinates count from 0, text rows and columns from 1. In a 640-pixel row, index 1290
  // is pixel (10, 2). The switch to hex comes after the decimal numbers because it stays in force
  // for the rest of the stream.
  out << count << " pixels of the text screen differ; the first at ("
      << first % platform::ConsolePictureWidth << ", "
      << first / platform::ConsolePictureWidth << ") in text row "
      << first / platform::ConsolePictureWidth / platform::TextCellHeight + 1
      << ", column "
      << first % platform::ConsolePictureWidth / platform::TextCellWidth + 1
      << std::hex << ": 0x" << got[first] << " instead of 0x"
      << expected[first];
  return out.str();
}

// A hash of the 640x480 canvas with the ignored rectangles black, made in
// the page: far cheaper than taking the pixels out, which holds up the
// page's main thread for tens of milliseconds. The same hash of an
// expected picture is made below.
constexpr const char* PageHash = R"((rects) => {
  const canvas = document.getElementById('screen');
  if (canvas.width !== 640 || canvas.height !== 480) return -1;
  const image = canvas.getContext('2d').getImageData(0, 0, 640, 480);
  const pixels = new Uint32Array(image.data.buffer);
  for (const r of rects) {
    for (let y = r[1]; y <= r[3]; ++y) {
      pixels.fill(0, y * 640 + r[0], y * 640 + r[2] + 1);
    }
  }
  let hash = 0x811c9dc5;
  for (let i = 0; i < pixels.length; ++i) {
    hash = Math.imul(hash ^ (pixels[i] & 0xFFFFFF), 16777619) >>> 0;
  }
  return hash;
})";

// Must stay in step with PageHash: same start value, multiplier, row order and blackened
// rectangles. A change to one side alone makes equal pictures hash differently, and each wait then
// runs to its deadline.
uint32_t PictureHash(const e2e::Picture& picture,
                     const std::vector<e2e::Rect>& ignore) {
  uint32_t hash = 0x811c9dc5;
  for (int y = 0; y < e2e::PictureHeight; ++y) {
    for (int x = 0; x < e2e::PictureWidth; ++x) {
      uint32_t rgb = picture.palette.rgb[picture.At(x, y) & 15];
      for (const e2e::Rect& r : ignore) {
        // Right and bottom edges belong to the rectangle, as in the page's loops: left 10 and
        // right 12 blacken three pixels in a row.
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
          rgb = 0;
        }
      }
      // As the canvas holds it: red in the lowest byte.
      const uint32_t value =
          (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
      // The product wraps at 32 bits, which Math.imul and >>> 0 reproduce in the page.
      hash = (hash ^ value) * 16777619u;
    }
  }
  return hash;
}

}  // namespace

std::vector<uint32_t> ExpectedFrontPage() {
  UseAboutLines(WebAboutLines);
  platform::ScriptedBackend backend;
  RunSession(backend);  // ends at the front page's wait for a key
  std::vector<uint32_t> rgb(size_t{platform::ConsolePictureWidth} *
                            platform::ConsolePictureHeight);
  // Takes no backend: it draws the console text as the run above left it.
  platform::DrawConsolePicture(rgb.data());
  return rgb;
}

// The callback copies the picture it is handed and answers with no input, so the scene stays as it
// was before any click or key.
e2e::Picture StartUpPicture() {
  e2e::Picture picture;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    picture = now;
    return std::nullopt;
  });
  return picture;
}

// Expects the front page to be waiting already and does not check that. The elapsed time is
// ignored because the two runs do not share a clock.
bool KeyOpensTheScene(PageRun& run, std::string* why) {
  run.Key(' ');
  return run.WaitForPicture(StartUpPicture(), {e2e::ElapsedTimeField}, why,
                            "the key on the front page");
}

// No page is loaded until Open. The browser is declared after the server, so it is destroyed first
// and never outlives the server it loads from.
PageRun::PageRun(const BrowserOptions& options)
    : server_(std::make_unique<PageServer>(PageDir())),
      browser_(std::make_unique<Browser>(options)) {
  // The scripted runs the page is compared with show its front page.
  UseAboutLines(WebAboutLines);
}

bool PageRun::Open(std::string* why) {
  // Checked first so that a page not yet built gives the build command instead of a timeout.
  if (access((PageDir() + "/mirolaz.wasm").c_str(), R_OK) != 0) {
    *why = "no page in " + PageDir() +
           ": build it first (cmake --preset web && cmake --build --preset "
           "web, as scripts/test does)";
    return false;
  }
  browser_->Navigate(server_->Url());
  // Going through window gives undefined, not an exception, while the page's script has yet to
  // define the object. One drawn frame is enough here; its pixels are left to WaitForText.
  if (!browser_->WaitFor("window.MirolazScreen && MirolazScreen.frames > 0")) {
    *why = "the page never drew its first picture";
    return false;
  }
  return true;
}

bool PageRun::WaitForText(const std::vector<uint32_t>& rgb, std::string* why) {
  const auto deadline = e2e::Clock::now() + e2e::DefaultWait;
  std::string difference;
  for (;;) {
    int width = 0, height = 0;
    difference =
        DescribeTextDifference(browser_->CanvasRgb(&width, &height), rgb);
    if (difference.empty()) return true;
    // The deadline is tested after a comparison, so even a late start compares once. A canvas
    // still at 640x480 reports 307200 pixels against 256000.
    if (e2e::Clock::now() >= deadline) break;
    usleep(20000);
  }
  *why = "the canvas never showed the text screen: " + difference;
  return false;
}

// On false, picture is left untouched.
bool PageRun::GrabPicture(const e2e::Palette& palette, e2e::Picture& picture) {
  int width = 0, height = 0;
  const std::vector<uint32_t> rgb = browser_->CanvasRgb(&width, &height);
  if (width != e2e::PictureWidth || height != e2e::PictureHeight) return false;
  picture = e2e::PictureFromRgb(rgb, palette);
  return true;
}

bool PageRun::WaitForPicture(const e2e::Picture& expected,
                             const std::vector<e2e::Rect>& ignore,
                             std::string* why, const std::string& name,
                             milliseconds limit) {
  const auto deadline = e2e::Clock::now() + limit;
  Json rects = Json::array();
  for (const e2e::Rect& r : ignore) {
    rects.push_back({r.left, r.top, r.right, r.bottom});
  }
  // Wraps the function in parentheses and calls it with the rectangles as JSON, in the left, top,
  // right, bottom order that PageHash indexes.
  const std::string check =
      "(" + std::string(PageHash) + ")(" + rects.dump() + ")";
  const uint32_t want = PictureHash(expected, ignore);
  for (;;) {
    const Json hash = browser_->Evaluate(check);
    // Compared in 64 bits, so the -1 for a canvas of another size cannot equal a hash of
    // 0xFFFFFFFF.
    if (hash.is_number() && hash.get<int64_t>() == int64_t{want}) return true;
    if (e2e::Clock::now() >= deadline) break;
    usleep(10000);
  }
  e2e::Picture got;
  const bool grabbed = GrabPicture(expected.palette, got);
  // The canvas may have become right after the last hash, so a match here still succeeds.
  if (grabbed && e2e::SamePicture(got, expected, ignore)) return true;
  *why =
      "after " + name + " the canvas " +
      (grabbed ? "differs: " + e2e::DescribeDifference(got, expected, ignore) +
                     e2e::KeepForInspection("web-" + name, got, expected)
               : std::string("does not show the 640x480 scene"));
  return false;
}

// For buttons 3 the held masks run 1, 3, 2, 0; for 1 they run 1, 0. With 0 the pointer just moves.
void PageRun::Click(int x, int y, uint8_t buttons) {
  double cx = 0, cy = 0;
  browser_->ScreenToViewport(x, y, &cx, &cy);
  browser_->MouseMove(cx, cy);
  // Presses, then releases; the buttons still held after each (the
  // browser's bits: 1 left, 2 right).
  const bool left = (buttons & 1) != 0, right = (buttons & 2) != 0;
  if (left) browser_->MouseButton(true, cx, cy, "left", 1);
  if (right) browser_->MouseButton(true, cx, cy, "right", left ? 3 : 2);
  if (left) browser_->MouseButton(false, cx, cy, "left", right ? 2 : 0);
  if (right) browser_->MouseButton(false, cx, cy, "right", 0);
}

void PageRun::ClickTogether(int x, int y, uint8_t buttons) {
  const std::string at = std::to_string(x) + ", " + std::to_string(y);
  const std::string bits = std::to_string(buttons) + ", ";
  // Hands the events straight to the page's input object in screen coordinates, skipping the
  // browser's mouse. One script makes the three calls, so no other page event comes between them.
  // The closing 1 gives the evaluation a plain result.
  browser_->Evaluate("MirolazInput.send(0, 0, " + at +
                     "); MirolazInput.send(1, " + bits + at +
                     "); MirolazInput.send(2, " + bits + at + "); 1");
}

void PageRun::Key(uint8_t code) {
  if (code == 27) {
    browser_->Key("Escape", "Escape", 27, "");
  } else if (code == ' ') {
    browser_->Key(" ", "Space", 32, " ");
  } else if (code >= 'a' && code <= 'z') {
    const std::string letter(1, static_cast<char>(code));
    const std::string upper(1, static_cast<char>(code - 'a' + 'A'));
    // For 'x' this sends key "x", code "KeyX", key code 88 and text "x": the key code is that of
    // the capital.
    browser_->Key(letter, "Key" + upper, code - 'a' + 'A', letter);
  } else {
    // Throws so that a test does not wait for the effect of a key that was never pressed.
    throw std::runtime_error("the page tests cannot type key " +
                             std::to_string(code));
  }
}

void PageRun::Send(const e2e::Input& input) {
  switch (input.kind) {
    case e2e::Input::Kind::Click:
      Click(input.x, input.y, input.buttons);
      break;
    case e2e::Input::Kind::Key:
      Key(input.key);
      break;
    case e2e::Input::Kind::CloseWindow:
      throw std::runtime_error("a page has no window to close");
    case e2e::Input::Kind::Move: {
      double cx = 0, cy = 0;
      browser_->ScreenToViewport(input.x, input.y, &cx, &cy);
      browser_->MouseMove(cx, cy);
      break;
    }
  }
}

std::vector<PageRun::Tone> PageRun::Schedule() {
  const Json list = browser_->Evaluate("MirolazSpeaker.schedule");
  std::vector<Tone> tones;
  for (const Json& t : list) {
    tones.push_back({t["hz"].get<double>(), t["at"].get<double>(),
                     t["when"].get<double>()});
  }
  return tones;
}

// Needs the page's screen object, which Open waits for.
int PageRun::Frames() {
  return browser_->Evaluate("MirolazScreen.frames").get<int>();
}

void PlayAlong(PageRun& run, const std::vector<e2e::Input>& inputs,
               const std::function<void(size_t)>& give,
               const std::string& first, const std::vector<e2e::Rect>& ignore) {
  size_t handled = 0;
  std::string why;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    const std::string name = handled == 0 ? first : inputs[handled - 1].name;
    if (!run.WaitForPicture(now, ignore, &why, name)) {
      ADD_FAILURE() << why;
      // Ends the inputs early, leaving handled short, so the count check at the end fails as well.
      return std::nullopt;
    }
    // Tested after the wait, so the picture following the last input is compared too.
    if (handled == inputs.size()) return std::nullopt;
    give(handled);
    return inputs[handled++];
  });
  EXPECT_EQ(handled, inputs.size()) << "the inputs given";
}

}  // namespace web
