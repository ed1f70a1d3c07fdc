// Measures what the speaker played, from the raw samples that SDL's disk
// audio driver wrote: where sound is, and its frequencies by zero crossings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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

// The speaker as the program opens it: 16-bit mono at 32000 Hz, its
// square wave at this level.
constexpr int SpeakerRate = 32000;
constexpr int16_t SpeakerAmplitude = 5000;

// A cue's tone changes: frequency (0: off) and microseconds after the
// first. The sweep's steps up to 18 Hz leave the speaker silent: it is
// heard from 19 Hz on, 82 steps of 2 ms.
using Stamps = std::vector<std::pair<uint16_t, uint64_t>>;
Stamps SweepStamps();
Stamps MissStamps();

// A cue's samples as the speaker's wave makes them from its stamps in one
// go, from the first change to the last; its first tone held that many
// samples longer, as the speaker holds a tone while the program that is
// to change it is held up (showing a picture on a busy display, say).
std::vector<int16_t> StampedSamples(const Stamps& cue, size_t heldLonger = 0);

// Empty when the span's samples are exactly those; else where they differ.
std::string DifferenceFrom(const Audio& audio, const Span& span,
                           const std::vector<int16_t>& samples);

}  // namespace e2e
