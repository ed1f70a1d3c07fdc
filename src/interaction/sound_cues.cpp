#include "interaction/sound_cues.h"

#include "platform/crt.h"

bool SoundEnabled = true;

namespace {

// A cue is a run of tones from one frequency to another, each held for a
// few milliseconds, and then silence.
struct ToneRun {
  int16_t firstHz;
  int16_t lastHz;
  int16_t stepHz;
  uint16_t holdMs;
};

constexpr ToneRun TurnSweep = {10, 100, 1, 2};
constexpr ToneRun MissTones = {400, 100, -100, 30};

void PlayToneRun(const ToneRun& run) {
  for (int hz = run.firstHz;
       run.stepHz > 0 ? hz <= run.lastHz : hz >= run.lastHz; hz += run.stepHz) {
    Sound(static_cast<uint16_t>(hz));
    Delay(run.holdMs);
  }
  NoSound();
}

}  // namespace

void PlaySoundCue(SoundCue cue) {
  switch (cue) {
    case 0:
      NoSound();
      break;
    case 1:
      PlayToneRun(TurnSweep);
      break;
    case 2:
      PlayToneRun(MissTones);
      break;
    default:
      // Unknown cues are accepted and leave the speaker as it is.
      break;
  }
}
