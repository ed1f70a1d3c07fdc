// The layer over the mouse driver, called directly on the virtual clock.
#include "interaction/mouse_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/screen_probe.h"
#include "platform/crt.h"

namespace {

using probe::BothPress;
using probe::LeftPress;
using probe::MiddlePress;
using probe::RightPress;

// The layer as start-up leaves it, on the backend just constructed.
void StartLayer() {
  // MouseState is global and keeps the values of the previous case, so it is cleared before the
  // layer is set up; ResetMouse then finds out whether a driver answers.
  ResetToFreshProcess();
  InitMouseLayer();
  ResetMouse();
}

// One scripted button change.
struct ButtonChange {
  uint64_t ms;
  bool press;
  // A bit mask: 1 is left, 2 right and 4 middle, so one change can press or release several
  // buttons at once.
  uint8_t button;
};

// Both halves matter: a right answer at the wrong time means that a wait was skipped or added.
struct Answer {
  uint64_t ms;  // virtual time when MouseClicked returned
  bool clicked;
};

struct ClickCase {
  const char* name;
  std::vector<ButtonChange> script;
  uint16_t callerPause;  // ms the caller spends between two calls
  // The length of this list also sets how many times MouseClicked is called.
  std::vector<Answer> answers;
};

// Writes out the whole run of answers, since one late answer shifts those after it and a single
// number would not show where that began.
std::string Describe(const std::vector<Answer>& answers) {
  std::string text;
  for (const Answer& answer : answers) {
    text +=
        std::to_string(answer.ms) + (answer.clicked ? " click, " : " none, ");
  }
  return text;
}

// With no button down a call lasts until the next scripted change: begun at 0, it returns at 100.
// After a click the next call first waits 250 ms, so with a caller's pause of 100 the answers come
// at 100, 450 and 800. A call that finds the button released after that wait answers none, as at
// 1100 in the first row. The middle button rows follow from the poll keeping the old state while
// it is held: a left click stays a click, and no click stays none.
const ClickCase ClickCases[] = {
    {"a press held about a second clicks at once, then every 250 ms; the "
     "call after the release does not wait",
     {{100, true, LeftPress},
      {1090, false, LeftPress},
      {1200, true, LeftPress},
      {1210, false, LeftPress}},
     0,
     {{100, true},
      {350, true},
      {600, true},
      {850, true},
      {1100, false},
      {1200, true},
      {1450, false}}},
    {"a release and a new press within one wait read as held",
     {{100, true, LeftPress},
      {200, false, LeftPress},
      {300, true, LeftPress},
      {700, false, LeftPress}},
     0,
     {{100, true}, {350, true}, {600, true}, {850, false}}},
    {"time the caller spends between calls adds to the 250 ms",
     {{100, true, RightPress}, {1000, false, RightPress}},
     100,
     {{100, true}, {450, true}, {800, true}, {1150, false}}},
    {"both buttons together are one click",
     {{100, true, BothPress}, {200, false, BothPress}},
     0,
     {{100, true}, {350, false}}},
    {"the middle button alone never starts a click",
     {{100, true, MiddlePress}, {400, false, MiddlePress}},
     50,
     {{100, false},
      {150, false},
      {200, false},
      {250, false},
      {300, false},
      {350, false},
      {400, false}}},
    {"the middle button pressed during a held left click keeps the clicks "
     "coming after the left release until it too is released",
     {{100, true, LeftPress},
      {300, true, MiddlePress},
      {500, false, LeftPress},
      {1200, false, MiddlePress}},
     0,
     {{100, true},
      {350, true},
      {600, true},
      {850, true},
      {1100, true},
      {1350, false}}},
    {"the middle button held first blocks a later left press",
     {{100, true, MiddlePress},
      {200, true, LeftPress},
      {300, false, LeftPress},
      {400, false, MiddlePress}},
     50,
     {{100, false},
      {150, false},
      {200, false},
      {250, false},
      {300, false},
      {350, false},
      {400, false}}},
};

TEST(MouseLayer, ClicksFollowTheButtonsOnTheVirtualClock) {
  for (const ClickCase& c : ClickCases) {
    SCOPED_TRACE(c.name);
    ObservingBackend session;
    StartLayer();
    // The whole script is queued before the first call, because the virtual clock runs on inside
    // the calls and a change added later could already be past.
    for (const ButtonChange& change : c.script) {
      if (change.press) {
        session.PressAt(change.ms, change.button);
      } else {
        session.ReleaseAt(change.ms, change.button);
      }
    }
    std::vector<Answer> answers;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      // No pause comes before the first call, so its answer counts from time 0.
      if (i > 0 && c.callerPause > 0) Delay(c.callerPause);
      bool clicked = MouseClicked();
      answers.push_back({session.NowMs(), clicked});
    }
    // Checked only after all calls are made, so that each failure message can list the complete
    // run.
    for (size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_EQ(answers[i].ms, c.answers[i].ms)
          << "call " << i << "; got " << Describe(answers);
      EXPECT_EQ(answers[i].clicked, c.answers[i].clicked)
          << "call " << i << "; got " << Describe(answers);
    }
  }
}

struct MappingCase {
  ButtonStateType before;
  uint8_t buttons;  // held at the poll
  ButtonStateType after;
};

// Without the middle bit the word decides alone: 0, 1, 2 and 3 give none, left, right and both,
// whatever came before. With it (4 to 7) the earlier state stays: 5 after RightButton is still
// RightButton, although the left button is the one held.
constexpr MappingCase MappingCases[] = {
    {LeftButton, 0, NoButton},     {NoButton, 1, LeftButton},
    {NoButton, 2, RightButton},    {LeftButton, 3, BothButtons},
    {NoButton, 4, NoButton},       {LeftButton, 4, LeftButton},
    {RightButton, 5, RightButton}, {BothButtons, 6, BothButtons},
    {NoButton, 7, NoButton},       {RightButton, 1, LeftButton},
    {BothButtons, 2, RightButton},
};

TEST(MouseLayer, PollMapsTheButtonWordAndKeepsTheStateForTheMiddleButton) {
  for (const MappingCase& c : MappingCases) {
    SCOPED_TRACE("buttons " + std::to_string(c.buttons) + " after state " +
                 std::to_string(c.before));
    ObservingBackend session;
    StartLayer();
    // The two coordinates differ, so a swap of x and y would show.
    session.MoveAt(0, 321, 123);
    if (c.buttons != 0) session.PressAt(0, c.buttons);
    // Set after StartLayer, which would wipe it, and before the poll that has to keep or replace
    // it.
    MouseState.ButtonState = c.before;
    PollMouse();
    EXPECT_EQ(MouseState.ButtonState, c.after);
    // The raw word keeps the middle bit even where ButtonState ignores it.
    EXPECT_EQ(MouseState.RawButtons, c.buttons);
    EXPECT_EQ(MouseState.MouseX, 321);
    EXPECT_EQ(MouseState.MouseY, 123);
  }
}

TEST(MouseLayer, ResetTellsWhetherADriverAnswersAndForgetsTheCursor) {
  {
    ObservingBackend backend;
    StartLayer();
    // Without a shown cursor first, the check that a reset forgets it would pass even if the reset
    // did nothing.
    ShowMouse();
    ASSERT_TRUE(MouseState.CursorShown);
    ResetMouse();
    EXPECT_TRUE(MouseState.DriverPresent);
    EXPECT_FALSE(MouseState.CursorShown);
  }
  {
    ObservingBackend noPointer(ObservingBackend::Options{.pointer = false});
    StartLayer();
    EXPECT_FALSE(MouseState.DriverPresent);
  }
}

struct CursorCase {
  const char* calls;  // S ShowMouse, H HideMouse
  int driverCalls;
  bool shown;
};

// Only a change of state counts as a driver call: in "SSSHHH" the first S and the first H make 2,
// and that one hide is enough after three shows. A leading H makes none, as the cursor starts
// hidden.
constexpr CursorCase CursorCases[] = {
    {"SSH", 2, false}, {"H", 0, false},      {"HH", 0, false},
    {"S", 1, true},    {"SS", 1, true},      {"SHSH", 4, false},
    {"HHSS", 1, true}, {"SSSHHH", 2, false},
};

// Every show or hide call reaches the backend's cursor through the
// driver, so the backend counts exactly the driver calls the layer makes.
TEST(MouseLayer, ShowAndHideNeverNestAndCallTheDriverOnlyOnAChange) {
  ObservingBackend backend;
  int cursorCalls = 0;
  backend.onCursor = [&cursorCalls](bool) { ++cursorCalls; };
  StartLayer();
  for (const CursorCase& c : CursorCases) {
    SCOPED_TRACE(c.calls);
    // The same backend serves all rows, so the layer goes back to hidden here; the counter is
    // cleared afterwards to leave out any call made by the reset itself.
    ResetMouse();
    cursorCalls = 0;
    for (const char* call = c.calls; *call != '\0'; ++call) {
      if (*call == 'S') ShowMouse();
      if (*call == 'H') HideMouse();
    }
    EXPECT_EQ(cursorCalls, c.driverCalls);
    EXPECT_EQ(MouseState.CursorShown, c.shown);
    // The layer's own flag and the real cursor are checked separately, as a skipped driver call
    // would let them drift apart.
    EXPECT_EQ(backend.CursorVisible(), c.shown);
  }
}

struct RectCase {
  int16_t left, top, right, bottom, x, y;
  bool inside;
};

// A point is inside when left <= x <= right and top <= y <= bottom, so reversed edges hold
// nothing: 7 fails against left 10. The full-range row needs signed comparison, since -32768 read
// as unsigned is 32768 and lies beyond the right edge 32767. Its width, 65535, does not fit in
// int16_t either, so a test based on a 16-bit width would fail there.
constexpr RectCase RectCases[] = {
    {46, 4, 61, 19, 46, 19, true},   // corner
    {46, 4, 61, 19, 46, 4, true},    // corner
    {46, 4, 61, 19, 61, 19, true},   // corner
    {46, 4, 61, 19, 61, 4, true},    // corner
    {46, 4, 61, 19, 53, 11, true},   // middle
    {46, 4, 61, 19, 62, 10, false},  // right of it
    {46, 4, 61, 19, 45, 10, false},  // left of it
    {46, 4, 61, 19, 50, 3, false},   // above
    {46, 4, 61, 19, 50, 20, false},  // below
    {10, 0, 5, 10, 7, 5, false},     // left beyond right: empty
    {10, 0, 5, 10, 10, 5, false},
    {10, 0, 5, 10, 5, 5, false},
    {0, 10, 10, 0, 5, 5, false},       // top below bottom: empty
    {5, 5, 5, 5, 5, 5, true},          // a single pixel
    {-10, -10, -1, -1, -5, -5, true},  // signed comparisons
    {-10, -10, -1, -1, 0, 0, false},
    {-32768, -32768, 32767, 32767, 32767, -32768, true},
    {0, 0, 32767, 32767, -1, 0, false},
};

TEST(PointInRect, BoundsAreInclusiveAndSigned) {
  for (const RectCase& c : RectCases) {
    EXPECT_EQ(PointInRect(c.left, c.top, c.right, c.bottom, c.x, c.y), c.inside)
        << "(" << c.x << ", " << c.y << ") in (" << c.left << ", " << c.top
        << ")-(" << c.right << ", " << c.bottom << ")";
  }
}

}  // namespace
