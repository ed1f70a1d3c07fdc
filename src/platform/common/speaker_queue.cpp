#include "platform/common/speaker_queue.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/backend.h"

namespace platform {

namespace {

constexpr uint64_t QuietClose = 5000000;  // device let go after 5 s quiet
// A failed open can hold the program up for a tenth of a second (ALSA on
// a machine without a sound card): each failure doubles the wait before
// the next try, up to this.
constexpr uint64_t LongestRetryWait = 80000000;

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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wave_ = SpeakerWave(SampleRate, Amplitude);
    known_ = 0;
  }
  open_ = output_.Open(
      SampleRate, PeriodSamples,
      [this](int16_t* samples, size_t count) { Fill(samples, count); });
  if (open_) {
    retryWait_ = QuietClose;
  } else {
    retryAt_ = now + retryWait_;
    retryWait_ = std::min(2 * retryWait_, LongestRetryWait);
  }
  return open_;
}

void SpeakerQueue::Close() {
  if (!open_) return;
  // A cue's last samples are made up to a lead and a period after its end:
  // a program that lets the device go right after it has waited for the
  // sound's end (for a picture, or to leave) must not cut them off.
  if (!toneOn_) {
    const uint64_t made =
        quietSince_ + Lead + PeriodMicros + output_.BufferMicros();
    const uint64_t now = now_();
    if (now < made) {
      std::this_thread::sleep_for(std::chrono::microseconds(made - now));
    }
  }
  // Not under the lock: closing waits for a fill that may be waiting for
  // it.
  output_.Close();
  open_ = false;
  toneOn_ = false;
}

uint64_t SpeakerQueue::Latency() const {
  if (!open_) return 0;
  // A sample is made between a lead and a lead less a period after its
  // time: half a period less than the lead on average.
  return Lead - PeriodMicros / 2 + output_.BufferMicros();
}

void SpeakerQueue::Tone(uint16_t hz, uint64_t at) {
  // Opening a device takes time (tens of milliseconds with a sound
  // server); the cue's first change then comes late to the device, which
  // starts the wave there and keeps the cue whole.
  if (hz != 0 && !open_ && !Open(at)) return;
  if (!open_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (wave_.Tone() == 0) {
      uint64_t pending = 0;
      // Silence so far and nothing queued: a change stamped before the
      // wave made is where the wave picks up, not cut short at its start.
      if (!wave_.NextChange(pending) && at < wave_.Time()) wave_.Start(at);
    }
    wave_.Change(hz, at);
    known_ = std::max(known_, at);
  }
  toneOn_ = hz != 0;
  if (hz == 0) quietSince_ = at;
}

void SpeakerQueue::Hold(uint64_t until) {
  if (!open_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  known_ = std::max(known_, until);
}

void SpeakerQueue::Waiting(bool waiting) {
  waiting_.store(waiting, std::memory_order_relaxed);
}

void SpeakerQueue::Fill(int16_t* samples, size_t count) {
  const uint64_t now = now_();
  std::lock_guard<std::mutex> lock(mutex_);
  // In silence the wave is free to follow the clock, a lead behind it; a
  // change already due starts it at once.
  if (wave_.Tone() == 0) {
    const uint64_t trailing = now > Lead ? now - Lead : 0;
    uint64_t next = 0;
    wave_.Start(wave_.NextChange(next) && next < trailing ? next : trailing);
  }
  // A tone is played only as far as the program has said it lasts while
  // the program runs: held up between two changes, it holds the tone on
  // instead of letting the next change come late and cut a step short.
  size_t known = count;
  if (!waiting_.load(std::memory_order_relaxed)) {
    known = static_cast<size_t>(
        std::min<uint64_t>(count, wave_.SamplesBefore(known_)));
  }
  wave_.Render(known, samples);
  if (known < count) {
    if (wave_.Tone() != 0) {
      wave_.Stretch(count - known, samples + known);
    } else {
      wave_.Render(count - known, samples + known);
    }
  }
}

void SpeakerQueue::Pump(uint64_t now) {
  if (!open_ || toneOn_) return;
  if (now >= quietSince_ + Lead + QuietClose) Close();
}

uint64_t SpeakerQueue::WakeTime(uint64_t) const {
  if (!open_ || toneOn_) return 0;
  return quietSince_ + Lead + QuietClose;
}

}  // namespace platform
