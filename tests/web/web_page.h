// The page served and open in headless Chromium, with what the tests ask
// of it: its pictures compared with the scripted backend's, and input
// given at points of the program's screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "web/web_browser.h"

namespace web {

// The front page as the scripted run shows it, drawn as the page draws the
// text screen (640x400, 0xRRGGBB).
std::vector<uint32_t> ExpectedFrontPage();

// The start-up scene as the scripted run draws it.
e2e::Picture StartUpPicture();

class PageRun;
// A key on the front page, and the start-up scene it opens.
bool KeyOpensTheScene(PageRun& run, std::string* why);

class PageRun {
 public:
  explicit PageRun(const BrowserOptions& options = {});

  Browser& Page() { return *browser_; }
  PageServer& Server() { return *server_; }
  // Navigates and waits for the front page; false (why says it) when the
  // page does not show it.
  bool Open(std::string* why);

  // Waits until the canvas shows the text screen rgb (640x400).
  bool WaitForText(const std::vector<uint32_t>& rgb, std::string* why);
  // Waits until the canvas shows the picture (640x480), outside ignore.
  bool WaitForPicture(const e2e::Picture& expected,
                      const std::vector<e2e::Rect>& ignore, std::string* why,
                      const std::string& name = "picture",
                      milliseconds limit = e2e::DefaultWait);
  // The canvas now, in the colours of the palette; false when it is not
  // the 640x480 scene.
  bool GrabPicture(const e2e::Palette& palette, e2e::Picture& picture);

  // A press and release of the buttons (bit 0 left, 1 right) at a point of
  // the 640x480 screen, and a key, as the user gives them.
  void Click(int x, int y, uint8_t buttons);
  // A click whose buttons all go down in the same instant and up in the
  // next, so that one read of the mouse sees them together (a mouse's
  // chord is presses that the program reads apart).
  void ClickTogether(int x, int y, uint8_t buttons);
  void Key(uint8_t code);
  void Send(const e2e::Input& input);

  // The tones handed to Web Audio since the page was opened.
  struct Tone {
    double hz, atMs, when;
  };
  std::vector<Tone> Schedule();
  int Frames();

 private:
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<Browser> browser_;
};

// Gives the inputs to the page one at a time, each once the page shows what
// a freshly started scripted run shows before it, and waits for the picture
// after the last; give(i) hands inputs[i] to the page, and first names the
// moment before the first input; ignore is left out of the pictures. A failure
// of the test when a picture does not show.
void PlayAlong(PageRun& run, const std::vector<e2e::Input>& inputs,
               const std::function<void(size_t)>& give,
               const std::string& first = "start-up",
               const std::vector<e2e::Rect>& ignore = {e2e::ElapsedTimeField});

}  // namespace web
