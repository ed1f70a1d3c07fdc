// The PC speaker's square wave as samples. Each frequency change is stamped
// with the time it was made and takes effect at the sample that time falls
// in; the phase runs on across changes, so a sweep of short steps has no
// clicks. Samples are made only up to a time the caller knows the tone
// will not change before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class SpeakerWave {
 public:
  SpeakerWave(int sampleRate, int16_t amplitude);

  // The next sample is the one at this time; changes stamped up to it are
  // taken as made, later ones wait.
  void Start(uint64_t at);
  // The tone becomes hz (0: off) at that time (microseconds); a time
  // before the samples already made counts as the next sample's.
  void Change(uint16_t hz, uint64_t at);
  // Appends the samples from the next one up to the one that `until` falls
  // in, that one excluded.
  void Render(uint64_t until, std::vector<int16_t>& out);
  // Makes the next `count` samples.
  void Render(size_t count, int16_t* out);
  // Makes `count` more samples of the tone at the next sample while time
  // stands still: every change not yet taken comes that much later.
  void Stretch(size_t count, int16_t* out);
  // How many samples lie before the one that `time` falls in.
  uint64_t SamplesBefore(uint64_t time) const;
  // The time of the first change not yet taken; false: none.
  bool NextChange(uint64_t& at) const;

  // Time of the next sample.
  uint64_t Time() const;
  // True when the wave is off from the next sample on, and stays off.
  bool Silent() const;
  // The tone at the next sample.
  uint16_t Tone() const { return hz_; }

 private:
  struct ToneChange {
    uint64_t at;
    uint16_t hz;
  };
  uint64_t SampleAt(uint64_t time) const;
  void Apply(uint16_t hz);
  void Emit(size_t count, int16_t* out);
  void TakeDueChanges();

  int rate_;
  int16_t amplitude_;
  uint64_t origin_ = 0;     // time of sample 0
  uint64_t next_ = 0;       // index of the next sample
  uint64_t stretched_ = 0;  // samples made while time stood still
  uint16_t hz_ = 0;
  uint32_t phase_ = 0;  // a full period is 2^32
  uint32_t step_ = 0;   // phase advance per sample
  std::deque<ToneChange> changes_;
};

}  // namespace platform
