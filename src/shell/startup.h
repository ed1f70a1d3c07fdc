// The main program: start-up checks, graphics mode, play and shut-down.
#pragma once

#include <string>

// Whether play starts with the sound cues on; the command line's
// --no-sound starts it as a SCRAMBLE leaves it.
extern bool SoundAtStart;

void CheckMouseDriver();
void StartGraphics();
[[noreturn]] void AbortOnGraphError(const std::string& name);

// Runs the whole program on the backend that is set; returns the exit code.
int RunMirolaz();

// Puts every global of the program back as a freshly started process has
// them, and releases the move history: a program run again in the same
// process (the page after ESC, the tests' sessions) starts as the first
// run did.
void ResetToFreshProcess();
