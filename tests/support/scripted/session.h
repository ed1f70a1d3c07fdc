// Running the whole program on a scripted backend.
#pragma once

#include "platform/scripted/scripted_backend.h"

// Runs the program to its end; returns its exit code, or -1 when it was
// still waiting for input after the script's last event. Releases the move
// history a session leaves behind.
int RunSession(platform::ScriptedBackend& backend);
