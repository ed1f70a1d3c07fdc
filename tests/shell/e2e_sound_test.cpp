// The built program, for real, with SDL's disk audio driver: what the
// speaker played, measured from the samples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/real_run/e2e_session.h"
#include "support/scripted/sound_analysis.h"

namespace e2e {
namespace {

// The speaker opens SDL audio as signed 16-bit mono samples at 48000 Hz,
// allowing no changes, and the disk driver writes them just so, with no
// header.
constexpr AudioLayout SpeakerLayout = {SampleFormat::S16, 1, 48000};

// Keeps the samples for a look when MIROLAZ_E2E_ARTIFACTS names a
// directory; returns a line saying where, or nothing.
std::string KeepSamples(const std::string& path) {
  const char* dir = std::getenv("MIROLAZ_E2E_ARTIFACTS");
  if (dir == nullptr || *dir == '\0') return "";
  const std::string kept = std::string(dir) + "/speaker.raw";
  std::error_code error;
  std::filesystem::copy_file(
      path, kept, std::filesystem::copy_options::overwrite_existing, error);
  return error ? "" : "\nsamples kept as " + kept;
}

std::string Describe(const std::vector<Tone>& tones) {
  std::ostringstream out;
  for (const Tone& t : tones) {
    out << t.hz << " Hz for " << t.ms << " ms; ";
  }
  return out.str();
}

TEST(E2eSound, ATurnSweepsUpAMissFallsInFourTonesAndSoundOffIsSilent) {
  const std::vector<Input> inputs = {
      ClickInput("a turn of face 3 with sound on", 514, 304, 1),
      ClickInput("a miss with sound on", 320, 420, 1),
      ClickInput("SOUND, now off", 385, 11, 1),
      ClickInput("a turn of face 4 with sound off", 200, 125, 2),
      ClickInput("a miss with sound off", 320, 420, 1),
      KeyInput("ESC", 27),
  };
  RunOptions options;
  options.diskAudio = true;
  RealRun run(MIROLAZ_BINARY, options);
  std::string why;
  ASSERT_TRUE(run.OpenWindow(&why)) << why;
  size_t handled = 0;
  RunScripted([&](const Picture& now) -> std::optional<Input> {
    if (!run.ShowsAfter(now, inputs, handled)) return std::nullopt;
    if (handled == inputs.size()) return std::nullopt;
    const Input& input = inputs[handled++];
    EXPECT_TRUE(run.Send(input)) << input.name;
    return input;
  });
  ASSERT_EQ(handled, inputs.size());
  ASSERT_TRUE(run.WaitForExit(&why)) << why;
  ASSERT_EQ(DescribeStatus(run.Process().Status()), "exit code 0");

  Audio audio;
  ASSERT_TRUE(ReadRawAudio(run.AudioFile(), SpeakerLayout, audio, &why)) << why;
  const std::vector<Span> sounds = FindSounds(audio);
  std::ostringstream found;
  for (const Span& s : sounds) {
    found << "at " << 1000.0 * static_cast<double>(s.begin) / audio.rate
          << " ms for " << s.Ms(audio.rate) << " ms; ";
  }
  // The sweep, the miss tones, and nothing after the sound went off.
  ASSERT_EQ(sounds.size(), 2u)
      << "sounds found: " << found.str() << "in " << audio.samples.size()
      << " samples" << KeepSamples(run.AudioFile());

  // The sweep: 91 steps of at least 2 ms from 10 to 100 Hz, of which those
  // up to 18 Hz leave the speaker silent, so at least 164 ms are heard; a
  // busy machine sleeps a little longer, and the speaker follows the real
  // time of each step.
  const Span& sweep = sounds[0];
  const double sweepMs = sweep.Ms(audio.rate);
  EXPECT_GT(sweepMs, 155);
  EXPECT_LT(sweepMs, 400) << "far longer than 82 steps of 2 ms";
  const std::vector<size_t> half = HalfPeriods(audio, sweep);
  ASSERT_GE(half.size(), 12u) << "too few zero crossings in the sweep";
  const double firstHz = audio.rate / (2.0 * static_cast<double>(half.front()));
  const double lastHz = audio.rate / (2.0 * static_cast<double>(half.back()));
  EXPECT_GT(firstHz, 15);
  EXPECT_LT(firstHz, 45);
  EXPECT_GT(lastHz, 75);
  EXPECT_LT(lastHz, 110);
  for (size_t i = 1; i < half.size(); ++i) {
    EXPECT_LE(half[i], half[i - 1] + half[i - 1] / 20 + 2)
        << "the sweep falls at half period " << i;
  }
  // A square wave rising evenly from 19 to 100 Hz changes its sign
  // 2 x (19 + ... + 100) = 9758 times per second of step length, that is
  // 0.119 times per millisecond of sweep.
  const double changes = static_cast<double>(half.size() + 1);
  EXPECT_NEAR(changes, 0.119 * sweepMs, 3.5)
      << "sign changes for a sweep of " << sweepMs << " ms";

  // The miss: 400, 300, 200 and 100 Hz for 30 ms each.
  const Span& miss = sounds[1];
  EXPECT_GT(miss.Ms(audio.rate), 115);
  EXPECT_LT(miss.Ms(audio.rate), 300) << "far longer than four of 30 ms";
  const std::vector<Tone> tones = SplitTones(audio, miss);
  ASSERT_EQ(tones.size(), 4u) << Describe(tones);
  const double hz[] = {400, 300, 200, 100};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(tones[i].hz, hz[i], hz[i] * 0.05) << Describe(tones);
    // Whole half periods only: up to one period of the tone goes uncounted.
    EXPECT_GT(tones[i].ms, 30 - 1000 / hz[i] - 1) << Describe(tones);
    EXPECT_LT(tones[i].ms, 75) << Describe(tones);
  }
}

}  // namespace
}  // namespace e2e
