/*
 * Turns recorded speaker output into numbers a test can check, along two paths. ReadRawAudio
 * decodes the file, FindSounds cuts it into spans, and SplitTones measures frequencies from the
 * half periods in a span. For an exact check, StampedSamples renders a cue's stamps through the
 * speaker's own wave code and DifferenceFrom compares the result with a span, sample by sample.
 */
#include "support/scripted/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/common/speaker_wave.h"

namespace e2e {

namespace {

size_t BytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::S16:
      return 2;
    case SampleFormat::F32:
      return 4;
    case SampleFormat::U8:
    case SampleFormat::S8:
      return 1;
  }
  return 1;
}

float Decode(SampleFormat format, const unsigned char* bytes) {
  switch (format) {
    case SampleFormat::S16: {
      // Low byte first: 0x00 0x80 gives 0x8000, which is -32768 as int16_t and decodes to -1.0.
      const auto value = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
      return static_cast<float>(value) / 32768.0f;
    }
    case SampleFormat::F32: {
      float value;
      std::memcpy(&value, bytes, sizeof value);  // little-endian machine
      return value;
    }
    case SampleFormat::U8:
      // Unsigned samples rest at 128: 0 decodes to -1.0 and 192 to 0.5.
      return (static_cast<float>(bytes[0]) - 128.0f) / 128.0f;
    case SampleFormat::S8:
      return static_cast<float>(static_cast<int8_t>(bytes[0])) / 128.0f;
  }
  return 0;
}

}  // namespace

bool ReadRawAudio(const std::string& path, const AudioLayout& layout,
                  Audio& audio, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *why = "no audio file at " + path;
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  const size_t sample = BytesPerSample(layout.format);
  const size_t frame = sample * static_cast<size_t>(layout.channels);
  audio.rate = layout.rate;
  audio.samples.clear();
  audio.samples.reserve(bytes.size() / frame);
  // Steps by whole frames but decodes only the first channel. An incomplete frame at the end is
  // dropped: 10 bytes of 16-bit stereo give two samples.
  for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
    audio.samples.push_back(Decode(layout.format, &bytes[at]));
  }
  return true;
}

std::vector<Span> FindSounds(const Audio& audio, float threshold,
                             double mergeMs) {
  const auto mergeGap =
      static_cast<size_t>(mergeMs * static_cast<double>(audio.rate) / 1000.0);
  std::vector<Span> spans;
  const size_t n = audio.samples.size();
  for (size_t i = 0; i < n; ++i) {
    if (std::fabs(audio.samples[i]) < threshold) continue;
    // The end is exclusive, so the difference is the number of quiet samples between. At 32000 Hz,
    // 10 ms allows a gap of up to 320 samples.
    if (!spans.empty() && i - spans.back().end <= mergeGap) {
      spans.back().end = i + 1;
    } else {
      spans.push_back({i, i + 1});
    }
  }
  return spans;
}

std::vector<size_t> HalfPeriods(const Audio& audio, const Span& span) {
  // Samples near zero keep the sign before them, so that a wave that
  // passes through zero slowly counts one change, not several.
  std::vector<size_t> changes;
  int sign = 0;
  for (size_t i = span.begin; i < span.end; ++i) {
    const float s = audio.samples[i];
    const int now = s > 0.005f ? 1 : (s < -0.005f ? -1 : sign);
    // The sign stays 0 until the first sample beyond the dead band, so the start of the sound is
    // not counted as a change.
    if (sign != 0 && now != sign) changes.push_back(i);
    sign = now;
  }
  std::vector<size_t> lengths;
  for (size_t i = 1; i < changes.size(); ++i) {
    lengths.push_back(changes[i] - changes[i - 1]);
  }
  return lengths;
}

std::vector<Tone> SplitTones(const Audio& audio, const Span& span,
                             double tolerance) {
  const std::vector<size_t> lengths = HalfPeriods(audio, span);
  std::vector<Tone> tones;
  size_t sum = 0, count = 0;
  auto close = [&] {
    if (count >= 2) {
      Tone tone;
      // Two half periods make one cycle, hence the 2: four of 40 samples at 32000 Hz give 32000 *
      // 4 / 320 = 400 Hz, lasting 5 ms.
      tone.hz = static_cast<double>(audio.rate) * static_cast<double>(count) /
                (2.0 * static_cast<double>(sum));
      tone.ms = 1000.0 * static_cast<double>(sum) / audio.rate;
      tone.halfPeriods = count;
      tones.push_back(tone);
    }
    sum = 0;
    count = 0;
  };
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (i > 0) {
      const auto previous = static_cast<double>(lengths[i - 1]);
      const auto difference =
          std::fabs(static_cast<double>(lengths[i]) - previous);
      // Compared with the half period just before, not the run's first, so a slow drift stays in
      // one tone: 100, 109, 118 passes at a tolerance of 0.1.
      if (difference > tolerance * previous) close();
    }
    sum += lengths[i];
    ++count;
  }
  // The last run has no change after it to close it.
  close();
  return tones;
}

Stamps SweepStamps() {
  Stamps changes;
  for (uint16_t hz = 19; hz <= 100; ++hz) {
    changes.emplace_back(hz, (hz - 19) * 2000u);
  }
  // The 100 Hz step begins at 162000, so switching off at 164000 gives it its full 2 ms.
  changes.emplace_back(0, 82 * 2000u);
  return changes;
}

Stamps MissStamps() {
  return {{400, 0}, {300, 30000}, {200, 60000}, {100, 90000}, {0, 120000}};
}

std::vector<int16_t> StampedSamples(const Stamps& cue, size_t heldLonger) {
  platform::SpeakerWave wave(SpeakerRate, SpeakerAmplitude);
  wave.Start(0);
  for (const auto& [hz, at] : cue) wave.Change(hz, at);
  std::vector<int16_t> samples;
  // The first tone is rendered up to the second stamp, so that the extra samples go in before any
  // later change. The cue needs at least one stamp, as its last one is read below.
  if (cue.size() > 1) wave.Render(cue[1].second, samples);
  samples.resize(samples.size() + heldLonger);
  wave.Stretch(heldLonger, samples.data() + samples.size() - heldLonger);
  wave.Render(cue.back().second, samples);
  return samples;
}

std::string DifferenceFrom(const Audio& audio, const Span& span,
                           const std::vector<int16_t>& samples) {
  const size_t played = span.end - span.begin;
  for (size_t i = 0; i < std::min(played, samples.size()); ++i) {
    // Undoes the division by 32768 in Decode, so 16-bit samples come back as the same whole
    // numbers.
    const long got = std::lround(audio.samples[span.begin + i] * 32768);
    if (got != samples[i]) {
      return "sample " + std::to_string(i) + " is " + std::to_string(got) +
             ", not " + std::to_string(samples[i]);
    }
  }
  // Lengths are compared last, so a wrong sample in the shared part is reported before a wrong
  // length.
  if (played != samples.size()) {
    return std::to_string(played) + " samples, not " +
           std::to_string(samples.size());
  }
  return "";
}

}  // namespace e2e
