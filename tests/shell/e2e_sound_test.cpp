// The built program, for real, with SDL's disk audio driver: what the
// speaker played, measured from the samples.
#include <gtest/gtest.h>

#include <cstdio>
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

// The speaker opens SDL audio as signed 16-bit mono samples at 32000 Hz,
// allowing no changes, and the disk driver writes them just so, with no
// header.
constexpr AudioLayout SpeakerLayout = {SampleFormat::S16, 1, SpeakerRate};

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

  // Each cue exactly as stamped: the wave made at once from the program's
  // changes, sample for sample. The sweep's 91 steps of 2 ms are 64
  // samples each; those up to 18 Hz leave the speaker silent, so the 82
  // heard last 164 ms, and the 100 Hz step ends 182 ms after the first.
  const std::vector<int16_t> sweep = StampedSamples(SweepStamps());
  EXPECT_EQ(sweep.size(), 82u * 64);
  EXPECT_EQ(DifferenceFrom(audio, sounds[0], sweep), "")
      << "the sweep is not as stamped; " << found.str()
      << KeepSamples(run.AudioFile());
  // The miss is four tones of 30 ms, 960 samples each. The status line is
  // shown cleared during its first tone: a display busy for longer than
  // the speaker has queued (on a loaded machine) holds the program up,
  // and the speaker holds that tone on until the next change comes.
  const size_t missSamples = 4 * 960;
  const size_t heard = sounds[1].end - sounds[1].begin;
  const size_t held = heard > missSamples ? heard - missSamples : 0;
  EXPECT_LT(held, 32u * 50) << "the first miss tone held over 50 ms longer";
  EXPECT_EQ(
      DifferenceFrom(audio, sounds[1], StampedSamples(MissStamps(), held)), "")
      << "the miss is not as stamped, its first tone held " << held
      << " samples longer; " << found.str() << KeepSamples(run.AudioFile());
  if (held > 0) {
    std::printf("the first miss tone was held %zu samples longer\n", held);
  }
}

}  // namespace
}  // namespace e2e
