// The main program: start-up checks, graphics mode, play and shut-down.
#pragma once

#include <string>

void CheckMouseDriver();
void StartGraphics();
[[noreturn]] void AbortOnGraphError(const std::string& name);

// Runs the whole program on the backend that is set; returns the exit code.
int RunMirolaz();
