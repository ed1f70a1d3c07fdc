// The real window on an X server of its own: a click is never lost, not
// even the one that gives the window the focus, and the event wait wakes
// for events that were read off the connection before it sleeps; pictures
// go out without waiting on the server, and none is drawn into memory the
// server has still to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_video.h"
#include "support/real_run/e2e_process.h"
#include "support/real_run/e2e_x11.h"

namespace {

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

class SdlWindow : public testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<e2e::Xvfb>();
    x_ = std::make_unique<e2e::XClient>(xvfb_->Display());
    setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    video_ = std::make_unique<platform::SdlVideo>();
    ASSERT_TRUE(video_->PointerAvailable());
    ASSERT_TRUE(video_->Open());
    window_ = x_->FindWindow("Mirolaz");
    ASSERT_NE(window_, 0u);
    ASSERT_TRUE(x_->GetGeometry(window_, geometry_));
    Settle();
  }

  void TearDown() override {
    video_.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
  }

  // Takes what the window brings (mapping, exposure, focus) until it has
  // been quiet for a while; bounded.
  void Settle() {
    std::deque<InputEvent> ignored;
    for (int i = 0; i < 50; ++i) {
      video_->TakeEvents(ignored);
      x_->Sync();
      video_->Wait(20);
    }
    video_->TakeEvents(ignored);
  }

  // What the window gives, waiting (bounded) until a button comes up.
  std::string ButtonsUntilRelease() {
    std::deque<InputEvent> events;
    std::string buttons;
    for (int i = 0; i < 100 && buttons.find("up") == std::string::npos; ++i) {
      video_->Wait(50);
      video_->TakeEvents(events);
      for (const InputEvent& e : events) {
        if (e.kind == Kind::ButtonDown) buttons += "down ";
        if (e.kind == Kind::ButtonUp) buttons += "up ";
      }
      events.clear();
    }
    return buttons;
  }

  void Click() {
    x_->MovePointer(geometry_.rootX + 100, geometry_.rootY + 100);
    x_->Button(1, true);
    x_->Button(1, false);
    x_->Sync();
  }

  std::unique_ptr<e2e::Xvfb> xvfb_;
  std::unique_ptr<e2e::XClient> x_;
  std::unique_ptr<platform::SdlVideo> video_;
  e2e::XClient::WindowId window_ = 0;
  e2e::XClient::Geometry geometry_;
};

TEST_F(SdlWindow, AClickTakenInWithTheFocusIsAClick) {
  // The focus goes elsewhere and comes back with a click, all before the
  // program looks: it takes the focus and the click in one go.
  x_->Focus(0);
  x_->Sync();
  Settle();
  x_->Focus(window_);
  Click();
  EXPECT_EQ(ButtonsUntilRelease(), "down up ");
}

TEST_F(SdlWindow, AClickOnTheFocusedWindowIsAClick) {
  x_->Focus(window_);
  x_->Sync();
  Settle();
  Click();
  EXPECT_EQ(ButtonsUntilRelease(), "down up ");
}

// The X server held by another client serves no one else meanwhile. Two
// small pictures (a strip each, as a status line or the elapsed time)
// still go out at once, with no round trip; the third has no segment the
// server is known to have read, so it waits until the server is let go;
// and the window then shows all three as drawn.
TEST_F(SdlWindow, PicturesGoOutAtOnceAndNoneOverwritesOneTheServerHasNotRead) {
  using namespace std::chrono_literals;
  constexpr int Width = 640, Strip = 16;
  std::vector<uint8_t> pixels(static_cast<size_t>(Width) * 480, 1);
  const uint32_t rgb[16] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
  video_->Present(pixels.data(), rgb);
  // Any event the window takes after that shows that the server has read
  // it, as the next click does in play.
  x_->MovePointer(geometry_.rootX + 10, geometry_.rootY + 10);
  x_->Sync();
  Settle();
  // The test's own connection, used by the releaser alone until it ends.
  x_->HoldServer();
  std::atomic<bool> letGo{false};
  std::promise<void> third;
  std::thread releaser([&, asked = third.get_future()] {
    // Bounded: a picture that waits on the server before the third is
    // asked for would wait for ever otherwise.
    asked.wait_for(10s);
    std::this_thread::sleep_for(100ms);
    letGo = true;
    x_->LetServerGo();
  });
  // Strip i (rows 16 i to 16 i + 15) in colour 2, 3, 2.
  auto present = [&](int strip) {
    std::fill_n(pixels.begin() + strip * Strip * Width, Strip * Width,
                static_cast<uint8_t>(2 + strip % 2));
    video_->Present(pixels.data(), rgb);
  };
  present(0);
  present(1);
  const bool firstTwoAtOnce = !letGo;
  third.set_value();
  present(2);
  const bool thirdWaited = letGo;
  releaser.join();
  EXPECT_TRUE(firstTwoAtOnce) << "a picture waited on the held X server";
  EXPECT_TRUE(thirdWaited)
      << "the third picture was drawn while the server had read neither "
         "segment";
  std::vector<uint32_t> shown;
  ASSERT_TRUE(x_->Grab(window_, geometry_.width, geometry_.height, shown));
  ASSERT_EQ(geometry_.width, Width);
  size_t wrong = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    wrong += shown[i] != rgb[pixels[i]] ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0u) << "window pixels not as last presented";
}

}  // namespace
