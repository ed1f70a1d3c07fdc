// The PC speaker on SDL audio: the square wave, made from the time-stamped
// tone changes and queued a little ahead of the device. No audio device
// means silence.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/speaker_wave.h"

namespace platform {

class SdlSpeaker {
 public:
  SdlSpeaker();
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Loads the audio system, so that the first tone need not wait for it.
  void Prepare();
  void Tone(uint16_t hz, uint64_t at);
  void Hold(uint64_t until);
  // Feeds a tone left on while the program waits, and lets the device go
  // when it has been quiet for a while.
  void Pump(uint64_t now);
  // When Pump must run next; 0: not at all.
  uint64_t WakeTime(uint64_t now) const;
  void Close();

 private:
  bool Open();
  // Queues `lead` microseconds of silence and the wave up to `until`.
  void Queue(uint64_t until, uint64_t lead);
  uint64_t QueuedMicros() const;

  uint32_t device_ = 0;
  bool failed_ = false;
  SpeakerWave wave_;
  std::vector<int16_t> samples_;
  uint64_t quietSince_ = 0;  // time the last sound ends
};

}  // namespace platform
