// Program time on the scripted backend's clock: Delays cost no sleep until
// something can be seen or read, program time keeps within its bound of
// the real clock, a late wake-up does not stretch the program, and a
// picture that follows a sound waits for the sound to leave the device.
#include "platform/program_time.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"

namespace {

using platform::ProgramNow;

constexpr uint64_t Ms = 1000;

// A scripted machine whose sleeps end late and whose sound device has a
// latency; it counts its sleeps.
class SlowBackend : public platform::ScriptedBackend {
 public:
  uint64_t lateBy = 0;
  uint64_t latency = 0;
  std::vector<uint64_t> sleeps;  // the deadline of each
  std::vector<uint64_t> presentedAt;

  void SleepUntil(uint64_t micros) override {
    sleeps.push_back(micros);
    ScriptedBackend::SleepUntil(micros + lateBy);
  }
  uint64_t SpeakerLatency() override { return latency; }
  void Present(const uint8_t* pixels, const uint32_t* rgb) override {
    presentedAt.push_back(Now());
    ScriptedBackend::Present(pixels, rgb);
  }
};

void OpenGraphics() {
  ASSERT_GE(RegisterBGIdriver(&EgaVgaDriver), 0);
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
}

void ReadClock() {
  uint16_t h, m, s, c;
  GetTime(h, m, s, c);
}

TEST(ProgramTime, ACueCostsNoSleepUntilTheClockIsRead) {
  SlowBackend backend;
  const uint64_t t0 = backend.Now();
  for (uint16_t hz = 10; hz <= 100; ++hz) {
    Sound(hz);
    Delay(2);
  }
  NoSound();
  EXPECT_TRUE(backend.sleeps.empty()) << "a Delay of the sweep slept";
  EXPECT_EQ(ProgramNow(), t0 + 182 * Ms);
  EXPECT_EQ(backend.SpeakerLog().back().at, t0 + 182 * Ms);
  ReadClock();
  EXPECT_EQ(backend.sleeps, std::vector<uint64_t>{t0 + 182 * Ms});
  EXPECT_EQ(backend.Now(), t0 + 182 * Ms);
}

TEST(ProgramTime, NeverRunsFurtherAheadThanItsBound) {
  struct Case {
    const char* name;
    uint16_t ms;
    int count;
  };
  const Case cases[] = {
      {"many short Delays", 1, 2000},
      {"Delays of the bound's length", 250, 8},
      {"one long Delay", 5000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlowBackend backend;
    const uint64_t t0 = backend.Now();
    for (int i = 0; i < c.count; ++i) {
      Delay(c.ms);
      ASSERT_LE(ProgramNow(), backend.Now() + platform::AheadBound)
          << "after Delay " << i + 1;
    }
    EXPECT_EQ(ProgramNow() - t0,
              uint64_t{c.ms} * Ms * static_cast<uint64_t>(c.count));
    // Past the bound a sleep takes it back to half the bound ahead: one
    // sleep each half bound at most, not one per Delay.
    const uint64_t total = uint64_t{c.ms} * Ms * static_cast<uint64_t>(c.count);
    EXPECT_LE(backend.sleeps.size(), total / (platform::AheadBound / 2) + 1);
  }
}

TEST(ProgramTime, ALateWakeUpShortensTheNextWaitInsteadOfStretching) {
  SlowBackend backend;
  backend.lateBy = 3 * Ms;
  const uint64_t t0 = backend.Now();
  OpenGraphics();
  for (int i = 1; i <= 10; ++i) {
    Line(0, 0, 9, static_cast<int16_t>(i));  // a picture each 10 ms
    Delay(10);
  }
  ReadClock();
  // Every present waited for its own time, never for a late one's.
  EXPECT_EQ(ProgramNow(), t0 + 100 * Ms);
  for (size_t i = 0; i < backend.sleeps.size(); ++i) {
    EXPECT_EQ((backend.sleeps[i] - t0) % (10 * Ms), 0u) << "sleep " << i;
  }
  EXPECT_EQ(backend.Now(), t0 + 103 * Ms) << "late once, at the end";
  CloseGraph();
}

TEST(ProgramTime, InputIsReadAtItsRealTime) {
  SlowBackend backend;
  backend.KeyAt(400, 'a');
  Delay(100);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(backend.Now(), 400 * Ms);
  EXPECT_EQ(ProgramNow(), 400 * Ms) << "program time caught up with the key";
  Sound(440);
  EXPECT_EQ(backend.SpeakerLog().back().at, 400 * Ms);
}

TEST(ProgramTime, OnlyAPictureThatFollowsASoundWaitsForItsLatency) {
  struct Case {
    const char* name;
    bool sound;
    uint16_t quietMs;  // after the tone ended, before the picture
    uint64_t shownAt;  // ms
  };
  // The tone sounds from 0 to 30 ms; the device's latency is 40 ms.
  const Case cases[] = {
      {"no sound made", false, 0, 30},
      {"right after the tone", true, 0, 70},
      {"while it still leaves the device", true, 20, 70},
      {"long after the tone", true, 200, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlowBackend backend;
    backend.latency = 40 * Ms;
    const uint64_t t0 = backend.Now();
    OpenGraphics();
    Delay(0);  // shows the first picture
    if (c.sound) Sound(400);
    Delay(30);
    NoSound();
    if (c.quietMs != 0) Delay(c.quietMs);
    Line(0, 0, 9, 9);
    ReadClock();
    Delay(0);
    ASSERT_EQ(backend.presentedAt.size(), 2u);
    EXPECT_EQ(backend.presentedAt[1], t0 + c.shownAt * Ms);
    CloseGraph();
  }
}

TEST(ProgramTime, APictureShownDuringAToneIsShownAtItsTime) {
  SlowBackend backend;
  backend.latency = 40 * Ms;
  const uint64_t t0 = backend.Now();
  OpenGraphics();
  Delay(0);
  Sound(400);
  Delay(30);
  Line(0, 0, 9, 9);
  Delay(30);  // shows the line, not holding up the tone's next change
  ASSERT_EQ(backend.presentedAt.size(), 2u);
  EXPECT_EQ(backend.presentedAt[1], t0 + 30 * Ms);
  NoSound();
  CloseGraph();
}

}  // namespace
