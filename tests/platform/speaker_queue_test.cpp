// The speaker on a sound device: the device opens at the first tone and
// goes after a quiet while, and the tones keep their lengths even when the
// device takes long to open.
#include "platform/common/speaker_queue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/scripted/sound_analysis.h"

namespace {

using platform::SpeakerQueue;

constexpr uint64_t Ms = 1000;

// A device on a clock of the test's: opening takes a given time, and once
// samples come it plays them at the sample rate. Each opening's samples
// are kept apart.
class SlowDevice : public platform::AudioOutput {
 public:
  SlowDevice(uint64_t& clock, uint64_t openMs, bool works = true)
      : clock_(clock), openMs_(openMs), works_(works) {}

  bool Open(int rate, int /*periodSamples*/) override {
    ++opens;
    clock_ += openMs_ * Ms;
    if (!works_) return false;
    rate_ = rate;
    sessions.emplace_back();
    started_ = false;
    return true;
  }
  void Close() override { ++closes; }
  void Queue(const int16_t* samples, size_t count) override {
    if (!started_) {
      started_ = true;
      start_ = clock_;
    }
    sessions.back().insert(sessions.back().end(), samples, samples + count);
  }
  size_t Queued() const override {
    if (!started_) return 0;
    const size_t played = (clock_ - start_) * rate_ / 1000000;
    const size_t total = sessions.back().size();
    return played >= total ? 0 : total - played;
  }

  int opens = 0, closes = 0;
  std::vector<std::vector<int16_t>> sessions;

 private:
  uint64_t& clock_;
  uint64_t openMs_;
  bool works_;
  int rate_ = 0;
  bool started_ = false;
  uint64_t start_ = 0;
};

// The program's miss cue: four tones of 30 ms, each a Sound and a Delay
// that starts once Sound has returned, then NoSound.
void PlayMissCue(SpeakerQueue& speaker, uint64_t& clock) {
  constexpr uint16_t MissHz[] = {400, 300, 200, 100};
  for (uint16_t hz : MissHz) {
    speaker.Tone(hz, clock);
    const uint64_t until = clock + 30 * Ms;
    speaker.Hold(until);
    clock = until;
    speaker.Pump(clock);
  }
  speaker.Tone(0, clock);
}

// Waits as the program's idle loop does, until the time is up.
void Idle(SpeakerQueue& speaker, uint64_t& clock, uint64_t micros) {
  const uint64_t end = clock + micros;
  while (clock < end) {
    const uint64_t wake = speaker.WakeTime(clock);
    clock = wake == 0 ? end : std::min(std::max(wake, clock + 1), end);
    speaker.Pump(clock);
  }
}

std::vector<e2e::Tone> TonesOf(const std::vector<int16_t>& samples,
                               std::string& described) {
  e2e::Audio audio;
  audio.rate = SpeakerQueue::SampleRate;
  for (int16_t s : samples) audio.samples.push_back(s / 32768.0f);
  std::vector<e2e::Tone> tones;
  for (const e2e::Span& span : e2e::FindSounds(audio)) {
    for (const e2e::Tone& t : e2e::SplitTones(audio, span)) tones.push_back(t);
  }
  std::ostringstream out;
  for (const e2e::Tone& t : tones) out << t.hz << " Hz " << t.ms << " ms; ";
  described = out.str();
  return tones;
}

TEST(SpeakerQueue, TheFirstCueAfterAReopenKeepsItsToneLengths) {
  for (uint64_t openMs : {0, 40, 150}) {
    SCOPED_TRACE("the device takes " + std::to_string(openMs) + " ms to open");
    uint64_t clock = 1000 * Ms;
    SlowDevice device(clock, openMs);
    SpeakerQueue speaker(device, [&clock] { return clock; });
    PlayMissCue(speaker, clock);
    Idle(speaker, clock, 6000 * Ms);
    ASSERT_EQ(device.closes, 1) << "the device stays open while quiet";
    PlayMissCue(speaker, clock);
    Idle(speaker, clock, 200 * Ms);
    ASSERT_EQ(device.opens, 2);
    for (size_t session = 0; session < 2; ++session) {
      std::string described;
      const std::vector<e2e::Tone> tones =
          TonesOf(device.sessions[session], described);
      ASSERT_EQ(tones.size(), 4u)
          << "opening " << session + 1 << ": " << described;
      const double hz[] = {400, 300, 200, 100};
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(tones[i].hz, hz[i], hz[i] * 0.03) << described;
        // Whole half periods only: up to one period of the tone goes
        // uncounted, and none is added.
        EXPECT_GT(tones[i].ms, 30 - 1000 / hz[i] - 0.5)
            << "opening " << session + 1 << ": " << described;
        EXPECT_LT(tones[i].ms, 30.5)
            << "opening " << session + 1 << ": " << described;
      }
    }
  }
}

TEST(SpeakerQueue, QuietLetsTheDeviceGoAndNothingWakesAfterwards) {
  uint64_t clock = 1000 * Ms;
  SlowDevice device(clock, 0);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  EXPECT_EQ(speaker.WakeTime(clock), 0u) << "awake before any tone";
  EXPECT_EQ(device.opens, 0) << "opened before any tone";
  PlayMissCue(speaker, clock);
  EXPECT_EQ(device.opens, 1);
  EXPECT_NE(speaker.WakeTime(clock), 0u);
  Idle(speaker, clock, 4000 * Ms);
  EXPECT_EQ(device.closes, 0) << "let go after less than 5 s of quiet";
  Idle(speaker, clock, 2000 * Ms);
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(speaker.WakeTime(clock), 0u) << "awake with the device gone";
}

TEST(SpeakerQueue, WithoutADeviceSilenceAndOneTryPerQuietWhile) {
  uint64_t clock = 1000 * Ms;
  SlowDevice device(clock, 1, /*works=*/false);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  // A sweep: many tones, 2 ms apart.
  for (uint16_t hz = 19; hz <= 100; ++hz) {
    speaker.Tone(hz, clock);
    clock += 2 * Ms;
  }
  speaker.Tone(0, clock);
  EXPECT_EQ(device.opens, 1) << "asked again at every step";
  EXPECT_EQ(speaker.WakeTime(clock), 0u);
  Idle(speaker, clock, 6000 * Ms);
  PlayMissCue(speaker, clock);
  EXPECT_EQ(device.opens, 2) << "a device plugged in later is never used";
}

TEST(SpeakerQueue, TheSoundLeadsTheDeviceByTheLeadOnly) {
  // The first samples are the lead of silence, then the tone: the sound
  // trails its time stamp by the lead and the device's own latency.
  uint64_t clock = 1000 * Ms;
  SlowDevice device(clock, 0);
  SpeakerQueue speaker(device, [&clock] { return clock; });
  PlayMissCue(speaker, clock);
  const std::vector<int16_t>& samples = device.sessions.at(0);
  size_t silent = 0;
  while (silent < samples.size() && samples[silent] == 0) ++silent;
  EXPECT_EQ(silent, SpeakerQueue::Lead * SpeakerQueue::SampleRate / 1000000);
}

}  // namespace
