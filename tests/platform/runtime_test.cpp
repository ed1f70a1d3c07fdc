// Delay, the speaker, the clock and the run-time services.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/program_time.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/system.h"
#include "support/scripted/observing_backend.h"

namespace {

using platform::ScriptedBackend;

// The width is a minimum, not a limit. 42 in 4 gets two spaces in front, while 10000 in 4 keeps
// its five digits and 0 adds no padding.
TEST(Runtime, StrPadsOnTheLeftAndNeverCuts) {
  struct Case {
    int32_t value;
    int width;
    const char* text;
  } cases[] = {{0, 4, "   0"}, {42, 4, "  42"},     {7, 2, " 7"},
               {35, 2, "35"},  {10000, 4, "10000"}, {5, 0, "5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Str(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

// With even draws a given value is missed 2000 times in a row with a chance of (25/26)^2000, so a
// missing one means a fault in the range, not bad luck. The upper bound is exclusive, and a range
// of 0 gives 0.
TEST(Runtime, RandomStaysInRangeAndReachesEveryValue) {
  ScriptedBackend backend;
  Randomize();
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int value = Random(26);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 26);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 26u);
  EXPECT_EQ(Random(0), 0);
}

TEST(Runtime, RandomizeSeedsFromTheTimeOfDay) {
  // Each call sets up its own backend, so the seed depends on the start time passed in and not on
  // draws made before. The two starts that must differ are one hundredth of a second apart.
  auto draws = [](platform::TimeOfDay start) {
    ScriptedBackend backend(ScriptedBackend::Options{.start = start});
    Randomize();
    std::string out;
    for (int i = 0; i < 16; ++i) out += char('a' + Random(26));
    return out;
  };
  EXPECT_EQ(draws({10, 0, 0, 0}), draws({10, 0, 0, 0}));
  EXPECT_NE(draws({10, 0, 0, 0}), draws({10, 0, 0, 1}));
}

TEST(Runtime, HaltUnwindsWithItsCode) {
  try {
    Halt(1);
    // Reached only when Halt comes back to its caller; the exception otherwise skips it.
    FAIL() << "Halt returned";
  } catch (const HaltRequest& request) {
    EXPECT_EQ(request.code, 1);
  }
}

TEST(Runtime, DelayAdvancesProgramTimeAndTheClockReadWaitsForIt) {
  ScriptedBackend backend(ScriptedBackend::Options{.start = {23, 59, 59, 90}});
  const uint64_t start = backend.Now();
  Delay(250);
  EXPECT_EQ(platform::ProgramNow(), start + 250000);
  // Must be checked before GetTime, which is the call that makes the backend's clock catch up.
  EXPECT_EQ(backend.Now(), start) << "a Delay alone slept";
  uint16_t h, m, s, c;
  // 23:59:59.90 and 250 ms make 24:00:00.15, so the hour wraps to 0 and 15 hundredths are left.
  GetTime(h, m, s, c);
  EXPECT_EQ(backend.NowMs(), 250u);
  EXPECT_EQ(h, 0);  // past midnight
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(c, 15);
}

// No time is 0, which means "no deadline": a backend whose clock reads 0
// is refused as soon as it is set.
TEST(RuntimeDeathTest, ABackendWhoseClockReadsZeroIsRefused) {
  struct StoppedClock : ScriptedBackend {
    uint64_t Now() override { return 0; }
  } backend;
  // The death test makes this call in a child process, so the abort does not end the test run.
  EXPECT_DEATH(platform::SetBackend(&backend), "clock reads 0");
}

TEST(Runtime, SpeakerChangesAreStampedAndLowTonesIgnored) {
  ScriptedBackend backend;
  const uint64_t start = backend.Now();
  Sound(18);
  Sound(19);
  Delay(2);
  Sound(400);
  Delay(30);
  NoSound();
  const auto& log = backend.SpeakerLog();
  // Four changes are asked for and three logged: 18 Hz leaves no entry, and NoSound is logged as 0
  // Hz. The last stamp is 2 ms and 30 ms after the start, 32000 microseconds.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].hz, 19);
  EXPECT_EQ(log[0].at, start);
  EXPECT_EQ(log[1].hz, 400);
  EXPECT_EQ(log[1].at, start + 2000);
  EXPECT_EQ(log[2].hz, 0);
  EXPECT_EQ(log[2].at, start + 32000);
}

}  // namespace

namespace {

TEST(Runtime, ADelayIncludesTheTimeThePictureTakesToShow) {
  // Presents that take time, as a scaled window's do.
  ObservingBackend backend;
  // Each present moves the scripted clock on by 5 ms. If that were added to the Delay, the check
  // at the end would find 35 ms, not 30.
  backend.onPresent = [&backend] { backend.SleepUntil(backend.Now() + 5000); };
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  Line(0, 0, 9, 9);
  uint64_t start = backend.NowMs();
  Delay(30);
  EXPECT_EQ(backend.PresentCount(), 1);
  uint16_t h, m, s, c;
  GetTime(h, m, s, c);  // waits for the program's time
  EXPECT_EQ(backend.NowMs() - start, 30u);
  CloseGraph();
}

}  // namespace
