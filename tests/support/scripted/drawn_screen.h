// The graphics screen as play finds it, for tests that call the program's
// procedures directly instead of running a whole session.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/scripted/observing_backend.h"

// Does on the backend in use what start-up does before the main loop
// (graphics mode, start values of play, layout, scene) and shows the mouse
// cursor as the main loop does first, from the program's globals as a
// fresh process has them. False when graphics mode did not start.
bool SetUpDrawnScreen();

// Leaves graphics mode and releases what play left in the globals.
void TearDownDrawnScreen();

// The colour a sticker shows at its seed point in the big views and in
// the net.
int BigViewColour(int face, int slot);
int NetColour(int face, int slot);

// The colour numbers of a rectangle of the screen, bounds inclusive.
std::vector<uint8_t> ScreenRegion(int left, int top, int right, int bottom);
// How many pixels of a rectangle show the colour, bounds inclusive.
int CountColour(int left, int top, int right, int bottom, uint8_t colour);

// A drawn screen on an observing backend of its own, for as long as it
// lives: every one starts blank. Throws std::runtime_error when graphics
// mode does not start.
class DrawnScreen {
 public:
  explicit DrawnScreen(ObservingBackend::Options options = {});
  ~DrawnScreen();
  DrawnScreen(const DrawnScreen&) = delete;
  DrawnScreen& operator=(const DrawnScreen&) = delete;
  ObservingBackend& Backend() { return backend_; }

 private:
  ObservingBackend backend_;
};

// A test on a freshly drawn screen.
class DrawnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetUpDrawnScreen()) << "graphics mode did not start";
  }
  void TearDown() override {
    backend.StopObserving();
    TearDownDrawnScreen();
  }

  ObservingBackend backend;
};
