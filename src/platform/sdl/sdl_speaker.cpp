#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>
#include <malloc.h>

#include "platform/sdl/sdl_system.h"

namespace platform {

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

bool SdlAudioOutput::Open(int sampleRate, int periodSamples) {
  if (device_ != 0) return true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(periodSamples);
  SDL_AudioSpec have = {};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    QuitAudio();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Close() {
  if (device_ == 0) return;
  QuietStderr quiet;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  QuitAudio();
}

void SdlAudioOutput::QuitAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The sound library read its configuration into the heap (about a
  // megabyte with ALSA); freed now, it goes back to the system.
  malloc_trim(0);
}

void SdlAudioOutput::Queue(const int16_t* samples, size_t count) {
  if (device_ == 0) return;
  SDL_QueueAudio(device_, samples,
                 static_cast<Uint32>(count * sizeof *samples));
}

size_t SdlAudioOutput::Queued() const {
  if (device_ == 0) return 0;
  return SDL_GetQueuedAudioSize(device_) / sizeof(int16_t);
}

}  // namespace platform
