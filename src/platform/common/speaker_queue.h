// The PC speaker on a sound device: the square wave, made on the device's
// own thread from the queue of time-stamped tone changes. The program
// stamps its changes with its own time, which runs ahead of the device
// during a cue, so a whole cue is queued before its first sample plays and
// a program held up between two changes cannot leave a gap in it. The
// device is opened at the first tone and let go after a few seconds of
// quiet, so that a program left alone wakes nothing. No device means
// silence.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/common/speaker_wave.h"

namespace platform {

// What the speaker needs of a sound device: mono 16-bit samples that the
// device asks for, a period at a time, on a thread of its own.
class AudioOutput {
 public:
  using Fill = std::function<void(int16_t* samples, size_t count)>;
  virtual ~AudioOutput() = default;
  // False: no device to be had. Else `fill` is called for each period
  // until Close, which returns only once no call is running.
  virtual bool Open(int sampleRate, int periodSamples, Fill fill) = 0;
  virtual void Close() = 0;
  // How long the samples of a fill take to leave the device once made.
  virtual uint64_t BufferMicros() const = 0;
};

class SpeakerQueue {
 public:
  // 32 samples a millisecond, so every millisecond the program stamps
  // falls on a sample; the speaker's tones are a few hundred hertz at
  // most.
  static constexpr int SampleRate = 32000;
  // 16 ms a device period. A power of two, which SDL rounds a period up to
  // for its disk and dummy drivers, and a whole number of milliseconds,
  // which the disk driver (used to record the sound in tests) sleeps
  // between periods: with 480 samples at 48 kHz it took 512 and slept
  // 10 ms for 10.7 ms of sound, running 7 % fast. The device's thread wakes
  // once a period while it is open (5 s after each cue).
  static constexpr int PeriodSamples = 512;
  static constexpr uint64_t PeriodMicros =
      uint64_t{PeriodSamples} * 1000000 / SampleRate;
  // Room for a stamp to come a little after its time (the drawing between
  // an input and the first tone).
  static constexpr uint64_t StampRoom = 10000;  // microseconds
  // How far the wave trails the clock the changes are stamped by. A fill
  // makes a whole period, so a change must be there a period before its
  // time, and the stamp's room on top.
  static constexpr uint64_t Lead = PeriodMicros + StampRoom;
  // The square wave's height in 16-bit samples: about a sixth of full
  // scale.
  static constexpr int16_t Amplitude = 5000;

  // now: the clock the tone changes are stamped by, in microseconds; it
  // is read on the device's thread too.
  SpeakerQueue(AudioOutput& output, std::function<uint64_t()> now);
  ~SpeakerQueue();
  SpeakerQueue(const SpeakerQueue&) = delete;
  SpeakerQueue& operator=(const SpeakerQueue&) = delete;

  // The program's side.
  void Tone(uint16_t hz, uint64_t at);
  // The tone will not change before `until`.
  void Hold(uint64_t until);
  // The program waits for input: whatever it changes next is stamped after
  // it wakes, so a tone left on plays on. (After a sleep it stamps its own
  // time, which a late wake-up may have left behind.)
  void Waiting(bool waiting);
  // Lets the device go when it has been quiet for a while.
  void Pump(uint64_t now);
  // When Pump must run next; 0: not at all.
  uint64_t WakeTime(uint64_t now) const;
  void Close();
  // From a change's stamp to its sound leaving the device, while open.
  uint64_t Latency() const;

  // The device's side: the next `count` samples.
  void Fill(int16_t* samples, size_t count);

 private:
  bool Open(uint64_t now);

  AudioOutput& output_;
  std::function<uint64_t()> now_;
  bool open_ = false;
  uint64_t retryAt_ = 0;          // after a failed open, when to try again
  uint64_t retryWait_ = 5000000;  // and how long after the next failure
  uint64_t quietSince_ = 0;       // time the last sound ends
  bool toneOn_ = false;           // as the program last set it
  std::atomic<bool> waiting_{false};
  // Shared with the device's thread.
  std::mutex mutex_;
  SpeakerWave wave_;
  uint64_t known_ = 0;  // the tone is known up to this time
};

}  // namespace platform
