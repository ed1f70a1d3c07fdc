// The turn sweep and the miss tones on the speaker.
#pragma once

#include <cstdint>

using SoundCue = int16_t;  // 0 silence, 1 turn sweep, 2 miss tones

extern bool SoundEnabled;

void PlaySoundCue(SoundCue cue);
