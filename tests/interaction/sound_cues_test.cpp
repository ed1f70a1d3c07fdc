// The turn sweep and the miss tones as the speaker receives them.
#include "interaction/sound_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/program_time.h"
#include "platform/scripted/scripted_backend.h"

namespace {

struct Tone {
  uint64_t afterMicros;  // from the start of the cue
  uint16_t hz;
};

std::vector<Tone> TurnSweepTones() {
  // Sound leaves the speaker alone at 18 Hz and below, so the first nine
  // 2 ms steps (10 to 18 Hz) leave no trace.
  std::vector<Tone> tones;
  for (uint16_t hz = 19; hz <= 100; ++hz) {
    tones.push_back({uint64_t{hz - 10u} * 2000, hz});
  }
  tones.push_back({182000, 0});
  return tones;
}

struct CueCase {
  SoundCue cue;
  bool toneRunning;  // a tone of 440 Hz sounds before the cue
  std::vector<Tone> tones;
  uint64_t lengthMicros;
};

TEST(SoundCueTest, EachCuePlaysItsTonesAtTheirTimes) {
  const std::vector<Tone> missTones = {
      {0, 400}, {30000, 300}, {60000, 200}, {90000, 100}, {120000, 0}};
  const CueCase cases[] = {
      {1, false, TurnSweepTones(), 182000},
      {1, true, TurnSweepTones(), 182000},
      {2, false, missTones, 120000},
      {2, true, missTones, 120000},
      {0, true, {{0, 0}}, 0},
      {3, true, {}, 0},
      {-1, true, {}, 0},
      {255, true, {}, 0},
      {32767, false, {}, 0},
      {-32768, true, {}, 0},
  };
  for (const CueCase& c : cases) {
    platform::ScriptedBackend backend;
    Delay(5);
    if (c.toneRunning) Sound(440);
    const size_t before = backend.SpeakerLog().size();
    const uint64_t start = platform::ProgramNow();
    PlaySoundCue(c.cue);
    const std::string name =
        "cue " + std::to_string(c.cue) + (c.toneRunning ? " over a tone" : "");

    const std::vector<platform::ScriptedBackend::ToneChange> log(
        backend.SpeakerLog().begin() + static_cast<std::ptrdiff_t>(before),
        backend.SpeakerLog().end());
    ASSERT_EQ(log.size(), c.tones.size()) << name;
    for (size_t k = 0; k < log.size(); ++k) {
      EXPECT_EQ(log[k].hz, c.tones[k].hz) << name << ", change " << k;
      EXPECT_EQ(log[k].at - start, c.tones[k].afterMicros)
          << name << ", change " << k;
    }
    EXPECT_EQ(platform::ProgramNow() - start, c.lengthMicros) << name;
  }
}

}  // namespace
