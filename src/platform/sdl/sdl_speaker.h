// The sound device for the speaker: SDL audio, brought up only while the
// device is open, whose thread asks for each period of samples. With
// SDL's audio system up, its ALSA driver looks for new devices ten times
// a second; down, nothing of it wakes.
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

  bool Open(int sampleRate, int periodSamples, Fill fill) override;
  void Close() override;
  uint64_t BufferMicros() const override { return bufferMicros_; }

 private:
  static void Callback(void* self, uint8_t* stream, int length);
  void QuitAudio();

  uint32_t device_ = 0;
  Fill fill_;
  uint64_t bufferMicros_ = 0;
};

}  // namespace platform
