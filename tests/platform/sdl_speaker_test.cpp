// The real backend's speaker, on SDL's audio thread with its disk driver,
// under a program starved of time: every wake-up of the program comes up
// to 20 ms late at random. The cues still come out exactly as stamped, and
// program time never runs further ahead of the real clock than its bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/program_time.h"
#include "platform/sdl/sdl_backend.h"
#include "support/scripted/sound_analysis.h"

namespace {

class StarvedBackend : public platform::SdlBackend {
 public:
  void SleepUntil(uint64_t micros) override {
    SdlBackend::SleepUntil(micros + Late());
  }
  void WaitForEvent(uint64_t deadline) override {
    SdlBackend::WaitForEvent(deadline == 0 ? 0 : deadline + Late());
  }

 private:
  uint64_t Late() {
    return std::uniform_int_distribution<uint64_t>(0, 20000)(random_);
  }
  std::mt19937 random_{21};
};

// The program's cue: a tone and a Delay a step, then off; after it the
// clock is read for what is shown, which waits for the cue.
void Play(const e2e::Stamps& cue, uint16_t silentSteps, uint16_t stepMs) {
  for (uint16_t i = 0; i < silentSteps; ++i) {
    Sound(static_cast<uint16_t>(10 + i));  // too low to sound
    Delay(stepMs);
  }
  for (const auto& [hz, at] : cue) {
    if (hz == 0) break;
    Sound(hz);
    Delay(stepMs);
    ASSERT_LE(platform::ProgramNow(),
              platform::TheBackend().Now() + platform::AheadBound);
  }
  NoSound();
  uint16_t h, m, s, c;
  GetTime(h, m, s, c);
}

TEST(SdlSpeaker, CuesOfAStarvedProgramComeOutAsStamped) {
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("mirolaz-speaker-" + std::to_string(getpid()) + ".raw"))
          .string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  constexpr int Rounds = 6;
  {
    StarvedBackend backend;
    platform::SetBackend(&backend);
    for (int round = 0; round < Rounds; ++round) {
      Delay(static_cast<uint16_t>(40 + 15 * round));  // slept, late
      Play(e2e::SweepStamps(), 9, 2);
      Delay(60);
      Play(e2e::MissStamps(), 0, 30);
    }
    platform::SetBackend(nullptr);
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  struct Remove {
    std::string path;
    ~Remove() { std::filesystem::remove(path); }
  } remove{file};

  e2e::Audio audio;
  std::string why;
  ASSERT_TRUE(e2e::ReadRawAudio(
      file, {e2e::SampleFormat::S16, 1, e2e::SpeakerRate}, audio, &why))
      << why;
  const std::vector<e2e::Span> sounds = e2e::FindSounds(audio);
  ASSERT_EQ(sounds.size(), 2u * Rounds);
  const std::vector<int16_t> sweep = e2e::StampedSamples(e2e::SweepStamps());
  const std::vector<int16_t> miss = e2e::StampedSamples(e2e::MissStamps());
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(e2e::DifferenceFrom(audio, sounds[i], i % 2 == 0 ? sweep : miss),
              "")
        << (i % 2 == 0 ? "sweep " : "miss ") << i / 2 + 1;
  }
}

}  // namespace
