// Program time: the program's own clock. Each Delay advances it by exactly
// its argument and costs no sleep; the speaker's changes are stamped with
// it. Nothing between two Delays can be seen or heard but through the
// speaker, whose changes carry their times, so the real clock is waited
// for only where the outside world could tell: before a picture is shown,
// before input is read, before the clock is read for what is shown.
//
// Program time never runs more than AheadBound ahead of real time (a
// Delay that would take it further sleeps until it is half that ahead),
// and it does not drift behind:
// a late wake-up shortens the next wait instead of stretching the
// program. Input is read in real time, so reading it brings program time
// up to the real time when that is later.
#pragma once

#include <cstdint>

namespace platform {

// Room for a whole cue (the turn's sweep is 182 ms) without a sleep.
constexpr uint64_t AheadBound = 250000;  // microseconds

uint64_t ProgramNow();

// Program time moves on by micros (Delay, after telling the speaker).
void AdvanceProgramTime(uint64_t micros);

// The speaker changed at program time `at`: on (a tone) or off.
void NoteSpeaker(bool on, uint64_t at);

// Waits until a picture drawn by now may be shown: program time, and when
// the picture follows a sound (one ended within the sound's output
// latency) until that sound has left the device, so that the repaint after
// a cue comes as the cue ends in the speaker. The clock read for what is
// shown waits the same.
void WaitUntilShowable();

// Waits until program time has come, then, as input is read in real
// time, brings program time up to the real time.
void WaitUntilInputTime();
// After a wait for input: program time is the real time when later.
void CatchUpWithRealTime();

// Program time at the backend's clock, no sound heard, as at start.
void ResetProgramTime();

}  // namespace platform
