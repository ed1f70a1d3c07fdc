// The graphics screen as play finds it, for tests that call the program's
// procedures directly instead of running a whole session.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scripted/scripted_backend.h"

// Does on the backend in use what start-up does before the main loop
// (graphics mode, start values of play, layout, scene) and shows the mouse
// cursor as the main loop does first. Also clears what earlier tests in the
// same process left in the model's globals: the history, the counts, the
// current and the last scramble turn.
void SetUpDrawnScreen();

// Releases the move history and leaves graphics mode.
void TearDownDrawnScreen();

// The colour a sticker shows at its seed point in the big views and in
// the net.
int BigViewColour(int face, int slot);
int NetColour(int face, int slot);

// The colour numbers of a rectangle of the screen, bounds inclusive.
std::vector<uint8_t> ScreenRegion(int left, int top, int right, int bottom);

// A scripted backend that also tells the test, at the moment it happens,
// about every speaker change and every show or hide of the mouse cursor.
class ObservingBackend : public platform::ScriptedBackend {
 public:
  std::function<void(uint16_t hz)> onTone;
  std::function<void(bool visible)> onCursor;

  void SpeakerTone(uint16_t hz, uint64_t at) override;
  void SetCursorVisible(bool visible) override;
};

// A test on a freshly drawn screen.
class DrawnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpDrawnScreen(); }
  void TearDown() override { TearDownDrawnScreen(); }

  ObservingBackend backend;
};
