/*
 * Turns queued, time-stamped frequency changes into square-wave samples. Rendering alternates
 * between taking the changes that are due and emitting samples up to the next one. Times map to
 * sample numbers through the origin, the rate and the count of stretched samples, so changes wait
 * in the queue as times and move later when the wave is stretched.
 */
#include "platform/common/speaker_wave.h"

#include <algorithm>

#include "platform/backend.h"

namespace platform {

namespace {
constexpr uint32_t HalfPeriod = 0x80000000u;
}  // namespace

SpeakerWave::SpeakerWave(int sampleRate, int16_t amplitude)
    : rate_(sampleRate), amplitude_(amplitude) {}

uint64_t SpeakerWave::SampleAt(uint64_t time) const {
  if (time <= origin_) return stretched_;
  // At 32000 samples a second, 1000 microseconds after the origin is sample 32, or 544 once 512
  // samples were stretched.
  return (time - origin_) * static_cast<uint64_t>(rate_) / MicrosPerSecond +
         stretched_;
}

uint64_t SpeakerWave::Time() const {
  // The first microsecond that falls in the next sample.
  uint64_t rate = static_cast<uint64_t>(rate_);
  // Rounded up so that SampleAt gives next_ back: at 32000, sample 1 begins at 31.25, and 31 would
  // still fall in sample 0.
  return origin_ + ((next_ - stretched_) * MicrosPerSecond + rate - 1) / rate;
}

uint64_t SpeakerWave::SamplesBefore(uint64_t time) const {
  const uint64_t at = SampleAt(time);
  return at > next_ ? at - next_ : 0;
}

bool SpeakerWave::NextChange(uint64_t& at) const {
  if (changes_.empty()) return false;
  at = changes_.front().at;
  return true;
}

bool SpeakerWave::Silent() const {
  if (hz_ != 0) return false;
  return std::none_of(changes_.begin(), changes_.end(),
                      [](const ToneChange& c) { return c.hz != 0; });
}

void SpeakerWave::Apply(uint16_t hz) {
  // Switched on, the wave starts a fresh period; changed while on, it goes
  // on from where it is.
  if (hz_ == 0 && hz != 0) phase_ = 0;
  hz_ = hz;
  // 500 Hz at 32000 gives 2^32 / 64, a period of 64 samples; phase_ wraps by itself at its end.
  step_ = static_cast<uint32_t>((uint64_t{hz} << 32) /
                                static_cast<uint64_t>(rate_));
}

void SpeakerWave::TakeDueChanges() {
  while (!changes_.empty() && SampleAt(changes_.front().at) <= next_) {
    Apply(changes_.front().hz);
    changes_.pop_front();
  }
}

void SpeakerWave::Start(uint64_t at) {
  origin_ = at;
  next_ = 0;
  stretched_ = 0;
  while (!changes_.empty() && changes_.front().at <= at) {
    Apply(changes_.front().hz);
    changes_.pop_front();
  }
}

void SpeakerWave::Change(uint16_t hz, uint64_t at) {
  // Changes stay in time order, and none reaches back before what is made.
  at = std::max(at, Time());
  if (!changes_.empty()) at = std::max(at, changes_.back().at);
  changes_.push_back(ToneChange{at, hz});
  TakeDueChanges();
}

void SpeakerWave::Emit(size_t count, int16_t* out) {
  if (hz_ == 0) {
    std::fill(out, out + count, int16_t{0});
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    out[i] =
        phase_ < HalfPeriod ? amplitude_ : static_cast<int16_t>(-amplitude_);
    phase_ += step_;
  }
}

void SpeakerWave::Render(size_t count, int16_t* out) {
  const uint64_t end = next_ + count;
  while (next_ < end) {
    // With due changes gone, the front one lies beyond next_, so each pass makes at least one
    // sample.
    TakeDueChanges();
    uint64_t stop = end;
    if (!changes_.empty()) stop = std::min(stop, SampleAt(changes_.front().at));
    Emit(static_cast<size_t>(stop - next_), out);
    out += stop - next_;
    next_ = stop;
  }
  // A change due right at the end is taken now, so Tone() is already right for the next sample
  // when SpeakerQueue::Fill asks.
  TakeDueChanges();
}

void SpeakerWave::Render(uint64_t until, std::vector<int16_t>& out) {
  const size_t count = static_cast<size_t>(SamplesBefore(until));
  const size_t at = out.size();
  out.resize(at + count);
  Render(count, out.data() + at);
}

void SpeakerWave::Stretch(size_t count, int16_t* out) {
  Emit(count, out);
  // Both counts grow together, which leaves Time() where it was.
  next_ += count;
  stretched_ += count;
}

}  // namespace platform
