// The PC speaker on a sound device: the square wave, made from the
// time-stamped tone changes and queued a little ahead of the device. The
// device is opened at the first tone and let go after a few seconds of
// quiet, so that a program left alone wakes nothing. No device means
// silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/common/speaker_wave.h"

namespace platform {

// What the speaker needs of a sound device: mono 16-bit samples queued
// for it, played at the device's own pace.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False: no device to be had.
  virtual bool Open(int sampleRate, int periodSamples) = 0;
  virtual void Close() = 0;
  virtual void Queue(const int16_t* samples, size_t count) = 0;
  // Samples queued and not yet taken by the device.
  virtual size_t Queued() const = 0;
};

class SpeakerQueue {
 public:
  static constexpr int SampleRate = 48000;
  // 5 ms a device period: a whole number of milliseconds, which SDL's disk
  // driver (used to record the sound in tests) needs to keep real time.
  static constexpr int PeriodSamples = 240;
  // How far the wave is queued ahead of the device: two periods, as the
  // device takes one at a time, and room for the program to be held up
  // between two feeds. Measured here: a sweep's 2 ms sleep wakes up to
  // about 6 ms late, but on a machine loaded far beyond its cores the
  // present that follows a turn's first tone waited on the X server for
  // up to 40 ms, and a 15 or 25 ms lead let the device run dry (a gap in
  // the sweep) one run in 8 or 24.
  static constexpr uint64_t Lead = 30000;  // microseconds
  // The square wave's height in 16-bit samples: about a sixth of full
  // scale.
  static constexpr int16_t Amplitude = 5000;

  // now: the clock the tone changes are stamped by, in microseconds.
  SpeakerQueue(AudioOutput& output, std::function<uint64_t()> now);
  ~SpeakerQueue();
  SpeakerQueue(const SpeakerQueue&) = delete;
  SpeakerQueue& operator=(const SpeakerQueue&) = delete;

  void Tone(uint16_t hz, uint64_t at);
  void Hold(uint64_t until);
  // Feeds a tone left on while the program waits, and lets the device go
  // when it has been quiet for a while.
  void Pump(uint64_t now);
  // When Pump must run next; 0: not at all.
  uint64_t WakeTime(uint64_t now) const;
  void Close();
  uint64_t Latency() const { return open_ ? Lead : 0; }

 private:
  bool Open(uint64_t now);
  // Queues `lead` microseconds of silence and the wave up to `until`.
  void Queue(uint64_t until, uint64_t lead);
  uint64_t QueuedMicros() const;

  AudioOutput& output_;
  std::function<uint64_t()> now_;
  bool open_ = false;
  uint64_t retryAt_ = 0;  // after a failed open, when to try again
  SpeakerWave wave_;
  std::vector<int16_t> samples_;
  uint64_t quietSince_ = 0;  // time the last sound ends
};

}  // namespace platform
