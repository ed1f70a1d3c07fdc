#include "platform/common/speaker_queue.h"

#include <utility>

#include "platform/backend.h"

namespace platform {

namespace {

constexpr uint64_t DryQueue = 1000;
constexpr uint64_t FeedInterval = 5000;   // a tone left on while waiting
constexpr uint64_t QuietClose = 5000000;  // device let go after 5 s quiet

}  // namespace

SpeakerQueue::SpeakerQueue(AudioOutput& output, std::function<uint64_t()> now)
    : output_(output), now_(std::move(now)), wave_(SampleRate, Amplitude) {}

SpeakerQueue::~SpeakerQueue() {
  Close();
}

bool SpeakerQueue::Open(uint64_t now) {
  if (open_) return true;
  // A machine without sound is asked again only after a quiet while, not
  // at every step of a sweep.
  if (now < retryAt_) return false;
  open_ = output_.Open(SampleRate, PeriodSamples);
  if (!open_) retryAt_ = now + QuietClose;
  return open_;
}

void SpeakerQueue::Close() {
  if (!open_) return;
  output_.Close();
  open_ = false;
  wave_ = SpeakerWave(SampleRate, Amplitude);
}

uint64_t SpeakerQueue::QueuedMicros() const {
  return output_.Queued() * MicrosPerSecond / SampleRate;
}

void SpeakerQueue::Queue(uint64_t until, uint64_t lead) {
  // A device that has run dry (the program was held up) gets a lead of
  // silence first, so that the wave plays on unbroken from there.
  if (lead == 0 && !wave_.Silent() && QueuedMicros() < DryQueue) lead = Lead;
  samples_.assign(static_cast<size_t>(lead * SampleRate / MicrosPerSecond), 0);
  wave_.Render(until, samples_);
  if (samples_.empty()) return;
  output_.Queue(samples_.data(), samples_.size());
}

void SpeakerQueue::Tone(uint16_t hz, uint64_t at) {
  if (hz != 0 && !open_) {
    if (!Open(at)) return;
    // Opening a device takes time (tens of milliseconds with a sound
    // server): the tone starts when the device is there, or it would
    // sound longer by the opening time.
    at = std::max(at, now_());
  }
  if (!open_) return;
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

void SpeakerQueue::Hold(uint64_t until) {
  if (!open_ || wave_.Silent()) return;
  Queue(until, 0);
}

void SpeakerQueue::Pump(uint64_t now) {
  if (!open_) return;
  if (!wave_.Silent()) {
    Queue(now, 0);
    return;
  }
  if (now >= quietSince_ + Lead + QuietClose) Close();
}

uint64_t SpeakerQueue::WakeTime(uint64_t now) const {
  if (!open_) return 0;
  if (!wave_.Silent()) return now + FeedInterval;
  return quietSince_ + Lead + QuietClose;
}

}  // namespace platform
