// One input at a time, to the command bar and then to face selection.
#pragma once

#include <cstdint>

constexpr int16_t ClickCode = -1;
constexpr int16_t QuitCode = 27;

extern int16_t InputCode;

void WaitForInput();
void MainLoop();
