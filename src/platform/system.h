// Run-time services: random numbers, number formatting and the exit.
#pragma once

#include <cstdint>
#include <string>

void Randomize();
uint16_t Random(uint16_t range);

// Decimal text of value, blank-padded on the left to width, never cut.
std::string Str(int32_t value, int width);

// Unwinds to the program's entry, which ends the process with the code.
[[noreturn]] void Halt(uint8_t code);

struct HaltRequest {
  uint8_t code;
};
