#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>

#include "platform/sdl/sdl_system.h"

namespace platform {

namespace {

constexpr int SampleRate = 44100;
constexpr int16_t Amplitude = 5000;  // about a sixth of full scale
// 10 ms a device period: a whole number of milliseconds, which SDL's disk
// driver (used to record the sound in tests) needs to keep real time.
constexpr Uint16 DeviceSamples = 441;
// How far the wave is queued ahead of the device: enough that the queue
// does not run dry when a busy machine wakes the program late from one of
// a sweep's 2 ms steps (the device takes a whole 10 ms period at a time,
// so only the rest is slack), little enough that a tone still sounds with
// the picture it goes with.
constexpr uint64_t Lead = 50000;  // microseconds
constexpr uint64_t DryQueue = 1000;
constexpr uint64_t FeedInterval = 5000;   // a tone left on while waiting
constexpr uint64_t QuietClose = 5000000;  // device let go after 5 s quiet
constexpr uint64_t MicrosPerSecond = 1000000;

}  // namespace

SdlSpeaker::SdlSpeaker() : wave_(SampleRate, Amplitude) {}

SdlSpeaker::~SdlSpeaker() {
  Close();
}

void SdlSpeaker::Prepare() {
  if (failed_ || SDL_WasInit(SDL_INIT_AUDIO) != 0) return;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) failed_ = true;
}

bool SdlSpeaker::Open() {
  if (device_ != 0) return true;
  if (failed_) return false;
  Prepare();
  if (failed_) return false;
  QuietStderr quiet;
  SDL_AudioSpec want = {};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = DeviceSamples;
  SDL_AudioSpec have = {};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    failed_ = true;  // no device: silence from now on
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::Close() {
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

uint64_t SdlSpeaker::QueuedMicros() const {
  uint64_t bytes = SDL_GetQueuedAudioSize(device_);
  return bytes / sizeof(int16_t) * MicrosPerSecond / SampleRate;
}

void SdlSpeaker::Queue(uint64_t until, uint64_t lead) {
  // A device that has run dry (the program was held up) gets a lead of
  // silence first, so that the wave plays on unbroken from there.
  if (lead == 0 && !wave_.Silent() && QueuedMicros() < DryQueue) lead = Lead;
  samples_.assign(lead * SampleRate / MicrosPerSecond, 0);
  wave_.Render(until, samples_);
  if (samples_.empty()) return;
  SDL_QueueAudio(device_, samples_.data(),
                 static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
}

void SdlSpeaker::Tone(uint16_t hz, uint64_t at) {
  if (hz != 0 && !Open()) return;
  if (device_ == 0) return;
  uint64_t lead = 0;
  if (hz != 0 && wave_.Silent()) {
    uint64_t queued = QueuedMicros();
    if (queued < Lead) {
      // The device is close to what was queued before: the wave begins
      // again at this tone, the lead ahead of the device, instead of
      // making up the quiet time.
      wave_.Start(at);
      lead = Lead - queued;
    }
  }
  wave_.Change(hz, at);
  Queue(at, lead);
  if (hz == 0) quietSince_ = at;
}

void SdlSpeaker::Hold(uint64_t until) {
  if (device_ == 0 || wave_.Silent()) return;
  Queue(until, 0);
}

void SdlSpeaker::Pump(uint64_t now) {
  if (device_ == 0) return;
  if (!wave_.Silent()) {
    Queue(now, 0);
    return;
  }
  if (now >= quietSince_ + Lead + QuietClose) Close();
}

uint64_t SdlSpeaker::WakeTime(uint64_t now) const {
  if (device_ == 0) return 0;
  if (!wave_.Silent()) return now + FeedInterval;
  return quietSince_ + Lead + QuietClose;
}

}  // namespace platform
