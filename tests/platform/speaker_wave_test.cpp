// The speaker's square wave: its frequency, its phase across changes, and
// the sample at which each change takes effect.
#include "platform/common/speaker_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::SpeakerWave;

constexpr int Rate = 44100;
constexpr int16_t Amplitude = 6000;
constexpr uint64_t Ms = 1000;

// Lengths of the runs of equal samples, in order.
std::vector<size_t> Runs(const std::vector<int16_t>& samples) {
  std::vector<size_t> runs;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i == 0 || samples[i] != samples[i - 1]) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

int SignChanges(const std::vector<int16_t>& samples) {
  int changes = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
  }
  return changes;
}

TEST(SpeakerWave, SteadyToneHasItsFrequency) {
  for (int hz : {19, 50, 100, 300, 440, 1000, 2500}) {
    SpeakerWave wave(Rate, Amplitude);
    wave.Start(0);
    wave.Change(static_cast<uint16_t>(hz), 0);
    std::vector<int16_t> samples;
    wave.Render(1000 * Ms, samples);
    ASSERT_EQ(samples.size(), static_cast<size_t>(Rate)) << hz << " Hz";
    // Two sign changes a period; one second holds hz periods.
    EXPECT_NEAR(SignChanges(samples), 2 * hz, 1) << hz << " Hz";
    for (int16_t s : samples) {
      ASSERT_TRUE(s == Amplitude || s == -Amplitude) << hz << " Hz: " << s;
    }
  }
}

TEST(SpeakerWave, ChangeTakesEffectAtItsSample) {
  const struct {
    const char* name;
    uint64_t on, off;  // microseconds
    size_t firstSound, firstSilence;
  } cases[] = {
      {"on at 10 ms, off at 15 ms", 10 * Ms, 15 * Ms, 441, 661},
      {"on at 2 ms, off 2 ms later", 2 * Ms, 4 * Ms, 88, 176},
      {"on inside a sample", 30, 1000 * Ms / 100, 1, 441},
  };
  for (const auto& c : cases) {
    SpeakerWave wave(Rate, Amplitude);
    wave.Start(0);
    wave.Change(400, c.on);
    wave.Change(0, c.off);
    std::vector<int16_t> samples;
    wave.Render(50 * Ms, samples);
    ASSERT_EQ(samples.size(), 2205u) << c.name;
    size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    EXPECT_EQ(first, c.firstSound) << c.name;
    EXPECT_EQ(samples[first], Amplitude) << c.name << ": starts a period";
    size_t last = samples.size();
    while (last > 0 && samples[last - 1] == 0) --last;
    EXPECT_EQ(last, c.firstSilence) << c.name;
  }
}

TEST(SpeakerWave, PhaseRunsOnAcrossFrequencyChanges) {
  // 100 Hz has 5 ms halves. A change to 200 Hz (2.5 ms halves) in the middle
  // of a half finishes that half at the new speed: the half is neither cut
  // short to a new period nor played out at the old length.
  const struct {
    const char* name;
    uint64_t changeAt;
    std::vector<size_t> firstRuns;  // samples
  } cases[] = {
      {"a quarter into the high half", 2500, {165, 110, 110}},
      {"a quarter into the low half", 7500, {220, 165, 110}},
      {"at the end of a period", 10000, {220, 220, 110}},
  };
  for (const auto& c : cases) {
    SpeakerWave wave(Rate, Amplitude);
    wave.Start(0);
    wave.Change(100, 0);
    wave.Change(200, c.changeAt);
    std::vector<int16_t> samples;
    wave.Render(40 * Ms, samples);
    std::vector<size_t> runs = Runs(samples);
    ASSERT_GE(runs.size(), c.firstRuns.size()) << c.name;
    for (size_t i = 0; i < c.firstRuns.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(runs[i]),
                  static_cast<double>(c.firstRuns[i]), 1.0)
          << c.name << ": run " << i;
    }
  }
}

// The turn sweep as the program makes it: a change, then a hold of 2 ms,
// at times that drift a little as real sleeps do.
void Sweep(SpeakerWave& wave, std::vector<int16_t>& out, bool inPieces) {
  uint64_t t = 1000;
  wave.Start(t);
  for (int hz = 19; hz <= 100; ++hz) {
    wave.Change(static_cast<uint16_t>(hz), t);
    if (inPieces) wave.Render(t + 2 * Ms, out);
    t += 2 * Ms + 37;
  }
  wave.Change(0, t);
  wave.Render(t + 5 * Ms, out);
}

TEST(SpeakerWave, RenderingInPiecesGivesTheSameWave) {
  SpeakerWave whole(Rate, Amplitude), pieces(Rate, Amplitude);
  std::vector<int16_t> a, b;
  Sweep(whole, a, false);
  Sweep(pieces, b, true);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a, b);
  // The sweep is 82 steps of about 2 ms at 19 to 100 Hz: it sounds, and
  // never stays on one level longer than the lowest half period.
  std::vector<size_t> runs = Runs(a);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(a.back(), 0) << "ends off";
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    EXPECT_LE(runs[i], static_cast<size_t>(Rate / 19 / 2 + 1)) << "run " << i;
  }
}

TEST(SpeakerWave, SilenceAndTime) {
  SpeakerWave wave(Rate, Amplitude);
  wave.Start(100 * Ms);
  EXPECT_TRUE(wave.Silent()) << "before any tone";
  std::vector<int16_t> samples;
  wave.Render(110 * Ms, samples);
  EXPECT_EQ(samples, std::vector<int16_t>(441, 0)) << "silence is zeros";
  EXPECT_EQ(wave.Time(), 110 * Ms) << "time of the next sample";

  wave.Change(300, 120 * Ms);
  EXPECT_FALSE(wave.Silent()) << "a tone is coming";
  EXPECT_EQ(wave.Tone(), 0) << "not yet";
  wave.Render(125 * Ms, samples);
  EXPECT_EQ(wave.Tone(), 300) << "after its time";
  wave.Change(0, 130 * Ms);
  wave.Render(131 * Ms, samples);
  EXPECT_TRUE(wave.Silent()) << "switched off";

  // A change stamped in the past takes effect at the next sample.
  size_t before = samples.size();
  wave.Change(500, 50 * Ms);
  EXPECT_EQ(wave.Tone(), 500);
  wave.Render(132 * Ms, samples);
  ASSERT_GT(samples.size(), before);
  EXPECT_EQ(samples[before], Amplitude) << "at once, from a fresh period";

  // A new start skips the time in between.
  wave.Change(0, 140 * Ms);
  wave.Start(10000 * Ms);
  EXPECT_EQ(wave.Time(), 10000 * Ms);
  EXPECT_TRUE(wave.Silent());
}

}  // namespace
