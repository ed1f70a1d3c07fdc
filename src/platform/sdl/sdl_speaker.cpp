#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>
#include <malloc.h>

#include <cstring>
#include <string_view>

#include "platform/sdl/sdl_system.h"

namespace platform {

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int length) {
  auto* output = static_cast<SdlAudioOutput*>(self);
  output->fill_(reinterpret_cast<int16_t*>(stream),
                static_cast<size_t>(length) / sizeof(int16_t));
}

bool SdlAudioOutput::Open(int sampleRate, int periodSamples, Fill fill) {
  if (device_ != 0) return true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  fill_ = std::move(fill);
  SDL_AudioSpec want = {};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(periodSamples);
  want.callback = Callback;
  want.userdata = this;
  SDL_AudioSpec have = {};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    QuitAudio();
    return false;
  }
  // SDL's disk and dummy drivers take each period as it is made; a sound
  // card plays it after the one it is playing (SDL asks ALSA and the
  // sound servers for a buffer of two periods).
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  bufferMicros_ =
      name == "disk" || name == "dummy"
          ? 0
          : uint64_t{have.samples} * 1000000 / static_cast<uint64_t>(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Close() {
  if (device_ == 0) return;
  QuietStderr quiet;
  // Returns once the device's thread is done with its last fill.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  fill_ = nullptr;
  QuitAudio();
}

void SdlAudioOutput::QuitAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The sound library read its configuration into the heap (about a
  // megabyte with ALSA); freed now, it goes back to the system.
  malloc_trim(0);
}

}  // namespace platform
