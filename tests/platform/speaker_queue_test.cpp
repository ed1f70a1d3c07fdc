// The speaker on a sound device whose thread asks for the samples: a cue
// queued ahead comes out exactly as stamped, wherever the device's periods
// fall; a device slow to open or a program held up mid-cue leaves no gap
// and cuts no step short; the device opens at the first tone and goes
// after a quiet while.
#include "platform/common/speaker_queue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::SpeakerQueue;
using platform::SpeakerWave;

constexpr uint64_t Ms = 1000;
constexpr int16_t Amplitude = 5000;

// A device on a clock of the test's: opening takes a given time, and then
// it asks for a period of samples each period, its wake-ups up to `jitter`
// late. Each opening's samples are kept apart.
class PullDevice : public platform::AudioOutput {
 public:
  PullDevice(uint64_t& clock, uint64_t openMs, bool works = true,
             uint64_t jitter = 0)
      : clock_(clock), openMs_(openMs), works_(works), jitter_(jitter) {}

  bool Open(int rate, int periodSamples, Fill fill) override {
    ++opens;
    clock_ += openMs_ * Ms;
    if (!works_) return false;
    period_ = static_cast<uint64_t>(periodSamples) * 1000000 /
              static_cast<uint64_t>(rate);
    count_ = static_cast<size_t>(periodSamples);
    fill_ = std::move(fill);
    due_ = clock_;
    sessions.emplace_back();
    return true;
  }
  void Close() override {
    ++closes;
    fill_ = nullptr;
  }
  uint64_t BufferMicros() const override { return 0; }

  // The device's thread up to the test's clock.
  void RunUntilNow() {
    while (fill_ && due_ <= clock_) {
      const uint64_t was = clock_;
      clock_ = due_ + (jitter_ == 0 ? 0 : random_() % jitter_);
      std::vector<int16_t>& out = sessions.back();
      out.resize(out.size() + count_);
      fill_(out.data() + out.size() - count_, count_);
      clock_ = std::max(was, clock_);
      due_ += period_;
    }
  }

  int opens = 0, closes = 0;
  std::vector<std::vector<int16_t>> sessions;

 private:
  uint64_t& clock_;
  uint64_t openMs_;
  bool works_;
  uint64_t jitter_;
  uint64_t period_ = 0, due_ = 0;
  size_t count_ = 0;
  Fill fill_;
  std::mt19937 random_{7};
};

struct Change {
  uint16_t hz;
  uint64_t after;  // microseconds after the cue's first change
};

// The program's cues: a tone and a hold for each step, then off.
std::vector<Change> Sweep() {
  std::vector<Change> cue;
  for (uint16_t hz = 19; hz <= 100; ++hz) {
    cue.push_back({hz, (hz - 19) * 2 * Ms});
  }
  cue.push_back({0, 82 * 2 * Ms});
  return cue;
}

std::vector<Change> Miss() {
  return {
      {400, 0}, {300, 30 * Ms}, {200, 60 * Ms}, {100, 90 * Ms}, {0, 120 * Ms}};
}

// The cue as one wave made at once from its stamps: what the device must
// play, from the cue's first sample to its last.
std::vector<int16_t> Ideal(const std::vector<Change>& cue) {
  SpeakerWave wave(SpeakerQueue::SampleRate, Amplitude);
  wave.Start(0);
  for (const Change& c : cue) wave.Change(c.hz, c.after);
  std::vector<int16_t> samples;
  wave.Render(cue.back().after, samples);
  return samples;
}

// The samples from the first that sounds to the last, and how many there
// were around them.
std::vector<int16_t> Sounded(const std::vector<int16_t>& samples,
                             size_t* firstSound = nullptr) {
  size_t first = 0, last = samples.size();
  while (first < last && samples[first] == 0) ++first;
  while (last > first && samples[last - 1] == 0) --last;
  if (firstSound != nullptr) *firstSound = first;
  return {samples.begin() + static_cast<std::ptrdiff_t>(first),
          samples.begin() + static_cast<std::ptrdiff_t>(last)};
}

// The program makes a cue as program time lets it: every change and hold
// at once, stamped from `start`, then the real clock goes on.
void QueueCue(SpeakerQueue& speaker, const std::vector<Change>& cue,
              uint64_t start) {
  for (const Change& c : cue) {
    speaker.Tone(c.hz, start + c.after);
    if (c.hz != 0) speaker.Hold(start + c.after + 1);
  }
}

void Wait(PullDevice& device, SpeakerQueue& speaker, uint64_t& clock,
          uint64_t micros) {
  const uint64_t end = clock + micros;
  speaker.Waiting(true);
  while (clock < end) {
    clock = std::min(end, clock + Ms);
    device.RunUntilNow();
    speaker.Pump(clock);
  }
  speaker.Waiting(false);
}

TEST(SpeakerQueue, ACueQueuedAheadPlaysExactlyAsStamped) {
  struct Case {
    const char* name;
    std::vector<Change> cue;
    uint64_t openMs, jitter;
  };
  const Case cases[] = {
      {"the sweep", Sweep(), 0, 0},
      {"the sweep, a device slow to open and late to wake", Sweep(), 150,
       4 * Ms},
      {"the miss", Miss(), 0, 0},
      {"the miss, a device slow to open and late to wake", Miss(), 40, 3 * Ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t clock = 1000 * Ms;
    PullDevice device(clock, c.openMs, true, c.jitter);
    SpeakerQueue speaker(device, [&clock] { return clock; });
    std::vector<uint64_t> stamps, sounded;
    for (int cue = 0; cue < 3; ++cue) {
      SCOPED_TRACE("cue " + std::to_string(cue + 1));
      const size_t before =
          device.sessions.empty() ? 0 : device.sessions.back().size();
      stamps.push_back(clock + 1234);  // stamped a little ahead
      QueueCue(speaker, c.cue, stamps.back());
      Wait(device, speaker, clock, 400 * Ms);
      ASSERT_EQ(device.sessions.size(), 1u);
      const std::vector<int16_t> all(
          device.sessions[0].begin() + static_cast<std::ptrdiff_t>(before),
          device.sessions[0].end());
      size_t first = 0;
      EXPECT_EQ(Sounded(all, &first), Sounded(Ideal(c.cue)));
      sounded.push_back(before + first);
    }
    if (c.openMs == 0 && c.jitter == 0) {
      // A device on time plays each cue at its stamp.
      for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_EQ(sounded[i] - sounded[0],
                  (stamps[i] - stamps[0]) * SpeakerQueue::SampleRate / 1000000)
            << "cue " << i + 1;
      }
    }
  }
}

TEST(SpeakerQueue, AProgramHeldUpMidCueHoldsTheToneInsteadOfCuttingASteps) {
  // The miss cue made just in time, each change at its stamp (the worst a
  // program on time can do), and after the second tone's hold the program
  // is held up 25 ms past the next change's time, the device running on.
  // Its stamps stay its own time.
  uint64_t clock = 1000 * Ms;
  PullDevice device(clock, 0);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  const std::vector<Change> cue = Miss();
  const uint64_t start = clock;
  auto runTo = [&](uint64_t at) {
    while (clock < at) {
      clock += 100;
      device.RunUntilNow();
    }
  };
  for (size_t i = 0; i < cue.size(); ++i) {
    const uint64_t at = start + cue[i].after;
    runTo(at);
    speaker.Tone(cue[i].hz, at);
    if (cue[i].hz == 0) break;
    const uint64_t until = start + cue[i + 1].after;
    if (i == 1) runTo(until + 25 * Ms);
    speaker.Hold(until);
  }
  Wait(device, speaker, clock, 300 * Ms);
  const std::vector<int16_t> played = Sounded(device.sessions.at(0));
  // The second tone lasts longer by the hold-up, the others as stamped,
  // and the wave runs on through it: the whole is the cue with the
  // second tone's hold that much longer.
  std::vector<Change> longer = cue;
  const uint64_t extra =
      played.size() * 1000000 / SpeakerQueue::SampleRate -
      Sounded(Ideal(cue)).size() * 1000000 / SpeakerQueue::SampleRate;
  EXPECT_GT(extra, 10 * Ms) << "the hold-up did not show";
  for (size_t i = 2; i < longer.size(); ++i) longer[i].after += extra;
  const std::vector<int16_t> want = Sounded(Ideal(longer));
  ASSERT_NEAR(static_cast<double>(played.size()),
              static_cast<double>(want.size()), 48);
  const size_t common = std::min(played.size(), want.size());
  size_t differ = 0;
  for (size_t i = 0; i < common; ++i) differ += played[i] != want[i] ? 1 : 0;
  EXPECT_LT(differ, 100u) << "of " << common << " samples";
  for (int16_t s : played) {
    ASSERT_NE(s, 0) << "a gap in the cue";
  }
}

TEST(SpeakerQueue, QuietLetsTheDeviceGoAndNothingWakesAfterwards) {
  uint64_t clock = 1000 * Ms;
  PullDevice device(clock, 0);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  EXPECT_EQ(speaker.WakeTime(clock), 0u) << "awake before any tone";
  EXPECT_EQ(speaker.Latency(), 0u) << "a latency without a device";
  EXPECT_EQ(device.opens, 0) << "opened before any tone";
  QueueCue(speaker, Miss(), clock);
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(speaker.Latency(),
            SpeakerQueue::Lead - SpeakerQueue::PeriodMicros / 2);
  EXPECT_NE(speaker.WakeTime(clock), 0u);
  Wait(device, speaker, clock, 4000 * Ms);
  EXPECT_EQ(device.closes, 0) << "let go after less than 5 s of quiet";
  Wait(device, speaker, clock, 2000 * Ms);
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(speaker.WakeTime(clock), 0u) << "awake with the device gone";
  EXPECT_EQ(speaker.Latency(), 0u) << "a latency with the device gone";
  // Opened again, the next cue plays whole.
  QueueCue(speaker, Miss(), clock);
  Wait(device, speaker, clock, 300 * Ms);
  ASSERT_EQ(device.opens, 2);
  EXPECT_EQ(Sounded(device.sessions.at(1)), Sounded(Ideal(Miss())));
}

// Each failed try doubles the wait before the next: 5 s, 10 s, 20 s.
TEST(SpeakerQueue, WithoutADeviceSilenceAndTriesEverRarer) {
  uint64_t clock = 1000 * Ms;
  PullDevice device(clock, 1, /*works=*/false);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  QueueCue(speaker, Sweep(), clock);
  EXPECT_EQ(device.opens, 1) << "asked again at every step";
  EXPECT_EQ(speaker.WakeTime(clock), 0u);
  EXPECT_EQ(speaker.Latency(), 0u) << "a picture would wait for no sound";
  const struct {
    uint64_t afterMs;
    int opens;
  } cues[] = {{6000, 2}, {6000, 2}, {5000, 3}, {15000, 3}, {6000, 4}};
  for (const auto& cue : cues) {
    Wait(device, speaker, clock, cue.afterMs * Ms);
    QueueCue(speaker, Miss(), clock);
    EXPECT_EQ(device.opens, cue.opens) << "a cue " << cue.afterMs << " ms on";
  }
}

}  // namespace
