// Measures what the speaker played, from the raw samples that SDL's disk
// audio driver wrote: where sound is, and its frequencies by zero crossings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

enum class SampleFormat : uint8_t { S16, F32, U8, S8 };

struct AudioLayout {
  SampleFormat format = SampleFormat::S16;
  int channels = 1;
  int rate = 44100;
};

// Mono samples scaled to -1..1 (the first channel of each frame).
struct Audio {
  int rate = 44100;
  std::vector<float> samples;
};

bool ReadRawAudio(const std::string& path, const AudioLayout& layout,
                  Audio& audio, std::string* why);

// Samples [begin, end) in which the speaker sounded.
struct Span {
  size_t begin = 0, end = 0;
  double Ms(int rate) const {
    return 1000.0 * static_cast<double>(end - begin) / rate;
  }
};

// Stretches louder than threshold; quieter gaps shorter than mergeMs are
// taken as part of the sound around them.
std::vector<Span> FindSounds(const Audio& audio, float threshold = 0.01f,
                             double mergeMs = 10.0);

// The lengths, in samples, of the half periods between successive sign
// changes within the span (the partial ones at its ends left out).
std::vector<size_t> HalfPeriods(const Audio& audio, const Span& span);

// Runs of half periods of about the same length (each within tolerance of
// the one before), as tones; runs of a single half period, which straddle a
// change of frequency, are dropped.
struct Tone {
  double hz = 0;
  double ms = 0;
  size_t halfPeriods = 0;
};
std::vector<Tone> SplitTones(const Audio& audio, const Span& span,
                             double tolerance = 0.1);

}  // namespace e2e
