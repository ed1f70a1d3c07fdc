// The sound device for the speaker: SDL audio, brought up only while the
// device is open. With SDL's audio system up, its ALSA driver looks for
// new devices ten times a second; down, nothing of it wakes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/speaker_queue.h"

namespace platform {

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Open(int sampleRate, int periodSamples) override;
  void Close() override;
  void Queue(const int16_t* samples, size_t count) override;
  size_t Queued() const override;

 private:
  void QuitAudio();

  uint32_t device_ = 0;
};

}  // namespace platform
